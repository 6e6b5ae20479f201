/*
 * Fits area and push effects to battles where heroes have slots but no positions. The factory's
 * overrides hand out effects that gather their targets through FillTargetsBuffer, which turns each
 * hero's slot and side into a grid cell and keeps those within the radius. Pushes move nobody:
 * they cast a sleep whose length grows with the push distance. The area push does both, gathering
 * its targets on the grid and putting them to sleep.
 */
#include "battle/standalone/standalone_abilities.h"

#include "battle/abilities/effect_actions.h"

namespace kinfolds::battle {
namespace {

// The cells of battle slot 0. Allies count up from theirs and enemies down, so the sides overlap.
constexpr std::int64_t FirstAllyCell = 5;
// An ally in slot 1 and an enemy in slot 0 both stand on cell 6, so the distance between them is
// 0.
constexpr std::int64_t FirstEnemyCell = 6;

}  // namespace

// The radius is inclusive, and the origin itself is kept if it is among the targets and can be
// targeted. `targets` must be another list than `buffer`, which is emptied before it is read.
void AoeEffectsUtils::FillTargetsBuffer(const HeroBattleInstance& origin, const HeroList& targets, float radius,
                                        HeroList& buffer) {
    buffer.clear();
    const Int2 center = GetGridPosition(origin.battleSlot, origin.IsAlly());
    std::ranges::copy_if(targets, std::back_inserter(buffer), [&](const HeroPtr& hero) {
        return hero->IsTargetable() && GetDistance(center, GetGridPosition(hero->battleSlot, hero->IsAlly())) <= radius;
    });
}

// Four cells make a column: ally slot 0 is cell 5, so (1, 1), and enemy slot 0 is cell 6, so (1,
// 2). Slots from -5 to 6 fit on the grid for either side.
Int2 AoeEffectsUtils::GetGridPosition(int battleSlot, bool isAlly) {
    const std::int64_t cell = isAlly ? FirstAllyCell + battleSlot : FirstEnemyCell - battleSlot;
    if (cell < 0 || cell >= BattleRows * BattleColumns) return {};
    return {static_cast<int>(cell / BattleRows), static_cast<int>(cell % BattleRows)};
}

// Goes diagonally as far as the shorter offset allows and straight for the rest: from (1, 1) to
// (2, 3) is one diagonal and one straight step, 1.4 + 1 = 2.4.
float AoeEffectsUtils::GetDistance(Int2 a, Int2 b) {
    const int across = std::abs(a.x - b.x);
    const int along = std::abs(a.y - b.y);
    return static_cast<float>(std::min(across, along)) * DiagonalDistanceBetweenCells +
           static_cast<float>(std::abs(across - along)) * DistanceBetweenCells;
}

// At 0.25 seconds a tile, a push of 4 tiles is a sleep of 1 second.
void PushEffectStandalone::Apply(HeroBattleInstance& caster, HeroBattleInstance& target) {
    CastStatusEffect<SleepStatusEffect>(caster, target, GetDuration());
}

// The hero comes before the caster here, the reverse of Apply and of CastStatusEffect.
void PushAoeEffectStandalone::ApplyPush(HeroBattleInstance& hero, HeroBattleInstance& caster) {
    CastStatusEffect<SleepStatusEffect>(caster, hero, GetDuration());
}

std::shared_ptr<AbilityIngredient> AbilityFactoryStandalone::ConstructAbilityIngredient(
    std::unique_ptr<IngredientTarget> target, IngredientConditions conditions, EffectPtr effect) {
    return std::make_shared<AbilityIngredientStandalone>(std::move(target), std::move(conditions), std::move(effect));
}

AbilityFactory::EffectPtr AbilityFactoryStandalone::ConstructDamageAoeEffect(float amount, int area,
                                                                             PositionType positionType) {
    return std::make_shared<DamageAoeEffectStandalone>(amount, area, positionType);
}

AbilityFactory::EffectPtr AbilityFactoryStandalone::ConstructDamageAoeEffect(float percentage,
                                                                             const content::IStatDefinition* statDef,
                                                                             bool statSource, int area,
                                                                             PositionType positionType) {
    return std::make_shared<DamageAoeEffectStandalone>(percentage, statDef, statSource, area, positionType);
}

AbilityFactory::EffectPtr AbilityFactoryStandalone::ConstructSleepAoeEffect(float duration, int area,
                                                                            PositionType positionType) {
    return std::make_shared<SleepAoeEffectStandalone>(duration, area, positionType);
}

AbilityFactory::EffectPtr AbilityFactoryStandalone::ConstructTauntAoeEffect(float duration, int area,
                                                                            PositionType positionType) {
    return std::make_shared<TauntAoeEffectStandalone>(duration, area, positionType);
}

AbilityFactory::EffectPtr AbilityFactoryStandalone::ConstructDamageOverTimeAoeEffect(
    float percentage, const content::IStatDefinition* statDef, bool statSource, float duration, int area,
    PositionType positionType, float interval) {
    return std::make_shared<DamageOverTimeAoeEffectStandalone>(percentage, statDef, statSource, duration, area,
                                                               positionType, interval);
}

// The sleep's length comes from the distance alone.
AbilityFactory::EffectPtr AbilityFactoryStandalone::ConstructPushEffect(int distance) {
    return std::make_shared<PushEffectStandalone>(distance, 0, false);
}

AbilityFactory::EffectPtr AbilityFactoryStandalone::ConstructPushAoeEffect(int distance, int area,
                                                                           PositionType positionType) {
    return std::make_shared<PushAoeEffectStandalone>(distance, 0, false, area, positionType);
}

}  // namespace kinfolds::battle
