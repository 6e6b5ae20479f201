#pragma once

#include "battle/abilities/ability_factory.h"
#include "loops/fwd.h"

namespace kinfolds::presentation {

// Measures areas in hex steps between the tiles that heroes stand on.
struct AoeEffectsClientUtils {
    // Replaces `buffer` by the living targets within range. Being invisible or immune to targeting is no shelter.
    static void FillTargetsBuffer(const battle::HeroBattleInstance* origin, int range, const battle::HeroList& targets,
                                  battle::HeroList& buffer);
};

// An area effect measured on the battlefield.
template <class Effect>
class HexGridEffect : public Effect {
public:
    using Effect::Effect;

protected:
    void FillTargetsBuffer(battle::HeroBattleInstance& origin, const battle::HeroList& targets) override {
        AoeEffectsClientUtils::FillTargetsBuffer(&origin, this->m_area, targets, this->m_targetsBuffer);
    }
};

using DamageAoeEffectClient = HexGridEffect<battle::DamageAoeEffect>;
using DamageOverTimeAoeEffectClient = HexGridEffect<battle::DamageOverTimeAoeEffect>;
using SleepAoeEffectClient = HexGridEffect<battle::SleepAoeEffect>;
using TauntAoeEffectClient = HexGridEffect<battle::TauntAoeEffect>;

// Sends a hero sliding away from the caster.
class PushEffectClient : public battle::PushEffect {
public:
    using PushEffect::Apply;
    using PushEffect::PushEffect;

    void Apply(battle::HeroBattleInstance& caster, battle::HeroBattleInstance& target) override;
    std::string ToDebugString() const override;
};

// Sends the heroes of an area sliding away from its centre, and the hero at the centre away from the caster.
class PushAoeEffectClient : public HexGridEffect<battle::PushAoeEffect> {
public:
    using HexGridEffect::HexGridEffect;

protected:
    void ApplyPush(battle::HeroBattleInstance& hero, battle::HeroBattleInstance& caster) override;
};

// What is seen of an ability comes from its performance, not from its ingredients.
class AbilityIngredientClient : public battle::AbilityIngredient {
public:
    using AbilityIngredient::AbilityIngredient;

    void OnEffectPerformed(battle::IngredientEffect&, const battle::HeroList&) override {}
};

// Builds abilities for the loops that are shown, where heroes stand on the grid and really move.
class AbilityFactoryClient : public battle::AbilityFactory {
public:
    using AbilityFactory::AbilityFactory;

protected:
    std::shared_ptr<battle::AbilityIngredient> ConstructAbilityIngredient(
        std::unique_ptr<battle::IngredientTarget> target, battle::IngredientConditions conditions,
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

}  // namespace kinfolds::presentation
