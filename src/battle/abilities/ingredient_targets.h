#pragma once

#include "base/random.h"
#include "battle/abilities/ability.h"

namespace kinfolds::battle {

// Every hero of the side that can be targeted.
class AllTarget : public IngredientTarget {
public:
    using IngredientTarget::IngredientTarget;

    std::string ToDebugString() const override;

private:
    void Select(HeroBattleInstance& caster, const HeroList& side, HeroList& targets) override;
};

// The living hero with the most stat increases, or the fewest; the last of equals. Where that is the caster or
// nobody, any hero of the side at random.
class BuffTarget : public IngredientTarget {
public:
    BuffTarget(bool ally, bool mostBuffs) : IngredientTarget(ally), m_mode(mostBuffs) {}

    std::string ToDebugString() const override;

private:
    void Select(HeroBattleInstance& caster, const HeroList& side, HeroList& targets) override;

    bool m_mode;
    Random m_random;
};

// Every fallen hero of the side.
class DeadTarget : public IngredientTarget {
public:
    using IngredientTarget::IngredientTarget;

    std::string ToDebugString() const override;

private:
    void Select(HeroBattleInstance& caster, const HeroList& side, HeroList& targets) override;
};

// The living hero with the greatest attack; the first of equals.
class GreatestAttackTarget : public IngredientTarget {
public:
    using IngredientTarget::IngredientTarget;

    std::string ToDebugString() const override;

private:
    void Select(HeroBattleInstance& caster, const HeroList& side, HeroList& targets) override;
};

// The living hero with the smallest share of its hit points left. On the caster's own side the caster wins a tie.
class LessHPTarget : public IngredientTarget {
public:
    using IngredientTarget::IngredientTarget;

    std::string ToDebugString() const override;

private:
    void Select(HeroBattleInstance& caster, const HeroList& side, HeroList& targets) override;
};

// The opponent that the caster is attacking.
class NormalTarget : public IngredientTarget {
public:
    NormalTarget() : IngredientTarget(false) {}

    std::string ToDebugString() const override;

private:
    void Select(HeroBattleInstance& caster, const HeroList& side, HeroList& targets) override;
};

// The heroes that the caster's previous ingredient picked.
class PreviousTarget : public IngredientTarget {
public:
    PreviousTarget() : IngredientTarget(true) {}

    std::string ToDebugString() const override;

private:
    void Select(HeroBattleInstance& caster, const HeroList& side, HeroList& targets) override;
};

// Any one hero of the side, living or not.
class RandomTarget : public IngredientTarget {
public:
    using IngredientTarget::IngredientTarget;

    std::string ToDebugString() const override;

private:
    void Select(HeroBattleInstance& caster, const HeroList& side, HeroList& targets) override;

    Random m_random;
};

// The caster.
class SelfTarget : public IngredientTarget {
public:
    SelfTarget() : IngredientTarget(true) {}

    std::string ToDebugString() const override;

private:
    void Select(HeroBattleInstance& caster, const HeroList& side, HeroList& targets) override;
};

}  // namespace kinfolds::battle
