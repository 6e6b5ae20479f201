#pragma once

#include "battle/abilities/ability_factory.h"
#include "foundation/kernel/value_types.h"

namespace kinfolds::battle {

// Measures areas where there is no battlefield, on a small grid that both sides' battle slots map onto.
struct AoeEffectsUtils {
    static constexpr int BattleRows = 4;
    static constexpr int BattleColumns = 3;
    static constexpr float DistanceBetweenCells = 1;
    static constexpr float DiagonalDistanceBetweenCells = 1.4f;

    // Replaces `buffer` by the targets within the radius that can be targeted.
    static void FillTargetsBuffer(const HeroBattleInstance& origin, const HeroList& targets, float radius,
                                  HeroList& buffer);
    // Column and row; (0, 0) for a slot off the grid.
    static Int2 GetGridPosition(int battleSlot, bool isAlly);
    static float GetDistance(Int2 a, Int2 b);
};

// An area effect measured on the grid of battle slots.
template <class Effect>
class SlotGridEffect : public Effect {
public:
    using Effect::Effect;

protected:
    void FillTargetsBuffer(HeroBattleInstance& origin, const HeroList& targets) override {
        AoeEffectsUtils::FillTargetsBuffer(origin, targets, static_cast<float>(this->m_area), this->m_targetsBuffer);
    }
};

using DamageAoeEffectStandalone = SlotGridEffect<DamageAoeEffect>;
using DamageOverTimeAoeEffectStandalone = SlotGridEffect<DamageOverTimeAoeEffect>;
using SleepAoeEffectStandalone = SlotGridEffect<SleepAoeEffect>;
using TauntAoeEffectStandalone = SlotGridEffect<TauntAoeEffect>;

// Nobody moves without frames, so a push costs the hero the time of walking back: it sleeps.
class PushEffectStandalone : public PushEffect {
public:
    // Seconds for each tile.
    static constexpr float PUSH_TIME_BY_DISTANCE = 0.25f;

    using PushEffect::Apply;
    using PushEffect::PushEffect;

    void Apply(HeroBattleInstance& caster, HeroBattleInstance& target) override;
    float GetDuration() const { return static_cast<float>(distance) * PUSH_TIME_BY_DISTANCE; }
};

// The same for an area.
class PushAoeEffectStandalone : public SlotGridEffect<PushAoeEffect> {
public:
    static constexpr float PUSH_TIME_BY_DISTANCE = PushEffectStandalone::PUSH_TIME_BY_DISTANCE;

    using SlotGridEffect::SlotGridEffect;

    float GetDuration() const { return static_cast<float>(distance) * PUSH_TIME_BY_DISTANCE; }

protected:
    void ApplyPush(HeroBattleInstance& hero, HeroBattleInstance& caster) override;
};

// Builds abilities for battles without frames.
class AbilityFactoryStandalone : public AbilityFactory {
public:
    using AbilityFactory::AbilityFactory;

protected:
    std::shared_ptr<AbilityIngredient> ConstructAbilityIngredient(std::unique_ptr<IngredientTarget> target,
                                                                  IngredientConditions conditions,
                                                                  EffectPtr effect) override;
    EffectPtr ConstructDamageAoeEffect(float amount, int area, PositionType positionType) override;
    EffectPtr ConstructDamageAoeEffect(float percentage, const content::IStatDefinition* statDef, bool statSource,
                                       int area, PositionType positionType) override;
    EffectPtr ConstructSleepAoeEffect(float duration, int area, PositionType positionType) override;
    EffectPtr ConstructTauntAoeEffect(float duration, int area, PositionType positionType) override;
    EffectPtr ConstructDamageOverTimeAoeEffect(float percentage, const content::IStatDefinition* statDef,
                                               bool statSource, float duration, int area, PositionType positionType,
                                               float interval) override;
    EffectPtr ConstructPushEffect(int distance) override;
    EffectPtr ConstructPushAoeEffect(int distance, int area, PositionType positionType) override;
};

}  // namespace kinfolds::battle
