#pragma once

#include "battle/abilities/ability.h"

// Both conditions look at the caster's current target, and fail when it was not picked.
namespace kinfolds::battle {

// Compares the share of hit points and shield that the target has left with the amount.
class EnemyHPCondition : public IngredientCondition {
public:
    using IngredientCondition::IngredientCondition;

    bool IsConditionMet(const HeroBattleInstance& caster, const HeroList& targets) const override;
    std::string ToDebugString() const override;
};

// Asks for a boss, or with an amount of 0 for anything but a boss.
class TargetIsBossCondition : public IngredientCondition {
public:
    using IngredientCondition::IngredientCondition;

    bool IsConditionMet(const HeroBattleInstance& caster, const HeroList& targets) const override;
    std::string ToDebugString() const override;
};

}  // namespace kinfolds::battle
