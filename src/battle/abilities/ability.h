#pragma once

#include "battle/abilities/ability_constants.h"
#include "battle/fwd.h"

#include <string>
#include <vector>

namespace kinfolds::battle {

// Picks the heroes that an ingredient acts on. The player's and the computer's heroes are always
// passed in that order, whichever side the caster is on.
class IngredientTarget {
public:
    // `ally` is true for the caster's own side.
    explicit IngredientTarget(bool ally) : m_ally(ally) {}
    virtual ~IngredientTarget() = default;

    HeroList FilterTargets(HeroBattleInstance& caster, const HeroList& playerHeroes, const HeroList& computerHeroes);
    // Takes back the storage of a result, so that the next call allocates nothing. The heroes are
    // let go: they own this target through their ability.
    void Recycle(HeroList targets);
    virtual std::string ToDebugString() const = 0;

    const HeroList& GetListToCheck(const HeroBattleInstance& caster, const HeroList& playerHeroes,
                                   const HeroList& computerHeroes) const;
    static const HeroList& GetListToCheck(const HeroBattleInstance& caster, const HeroList& playerHeroes,
                                          const HeroList& computerHeroes, bool ally);

protected:
    // Appends its picks from `side` to the empty `targets`.
    virtual void Select(HeroBattleInstance& caster, const HeroList& side, HeroList& targets) = 0;

    bool m_ally;

private:
    HeroList m_targetsBuffer;
};

// Decides whether an ingredient acts at all on the heroes that were picked.
class IngredientCondition {
public:
    enum class Type { eq = 0, lt = 1, gt = 2, lte = 3, gte = 4, none = 5 };

    IngredientCondition(float amount, Type type) : m_amount(amount), m_type(type) {}
    virtual ~IngredientCondition() = default;

    virtual bool IsConditionMet(const HeroBattleInstance& caster, const HeroList& targets) const = 0;
    virtual std::string ToDebugString() const = 0;

    // Finds the caster's current target in the list.
    static bool GetTargetFrom(const HeroBattleInstance& caster, const HeroList& heroes, HeroPtr& hero);

protected:
    float m_amount;
    Type m_type;
};

// What an ingredient does to the heroes that were picked.
class IngredientEffect {
public:
    virtual ~IngredientEffect() = default;

    // `targets` must not be one of the model's own lists, which a kill changes.
    virtual void Apply(HeroBattleInstance& caster, const HeroList& targets) = 0;
    virtual std::string ToDebugString() const = 0;

    // The caster's current target if the list holds it, or null.
    static HeroPtr GetTargetFrom(const HeroBattleInstance& caster, const HeroList& heroes);
    // The same without a share, for a look at it that deals no damage while the list holds it.
    static HeroBattleInstance* FindTargetIn(const HeroBattleInstance& caster, const HeroList& heroes);
};

using IngredientConditions = std::vector<std::unique_ptr<IngredientCondition>>;

// One step of an ability: pick heroes, test the conditions, apply the effect.
class AbilityIngredient {
public:
    AbilityIngredient(std::unique_ptr<IngredientTarget> target, IngredientConditions conditions,
                      std::shared_ptr<IngredientEffect> effect);
    virtual ~AbilityIngredient() = default;

    IngredientTarget& target() const { return *m_target; }
    const IngredientConditions& conditions() const { return m_conditions; }
    const std::shared_ptr<IngredientEffect>& effect() const { return m_effect; }

    // The result also becomes the caster's last ability targets.
    HeroList GetTargets(HeroBattleInstance& caster, const HeroList& playerHeroes, const HeroList& computerHeroes);
    void Perform(HeroBattleInstance& caster, const HeroList& playerHeroes, const HeroList& computerHeroes);
    void Perform(HeroBattleInstance& caster, const HeroList& targets);
    bool AreConditionsMet(const HeroBattleInstance& caster, const HeroList& targets) const;
    std::string ToDebugString() const;

    virtual void OnEffectPerformed(IngredientEffect& effect, const HeroList& targets) = 0;

private:
    std::unique_ptr<IngredientTarget> m_target;
    IngredientConditions m_conditions;
    std::shared_ptr<IngredientEffect> m_effect;
};

// Without frames there is nothing to show after an effect.
class AbilityIngredientStandalone : public AbilityIngredient {
public:
    using AbilityIngredient::AbilityIngredient;

    void OnEffectPerformed(IngredientEffect&, const HeroList&) override {}
};

// A hero's active ability: a cooldown and the ingredients performed in order. All heroes of one
// kind share it, so it keeps nothing about a caster.
class Ability {
public:
    using Ingredients = std::vector<std::shared_ptr<AbilityIngredient>>;

    Ability(std::string sku, float cooldown, Ingredients ingredients);

    const Ingredients& ingredients() const { return m_ingredients; }
    float cooldown() const { return m_cooldown; }
    // In seconds, with the hero's multiplier.
    float GetCooldown(const HeroBattleInstance& hero) const;

    // Each ingredient picks its targets when its turn comes.
    void Perform(HeroBattleInstance& caster, const HeroList& playerHeroes, const HeroList& computerHeroes);
    // The same for a caster that the caller holds through the whole cast, which then takes no share of its own.
    void PerformByHeldCaster(HeroBattleInstance& caster, const HeroList& playerHeroes, const HeroList& computerHeroes);
    // Performs each ingredient on the group that was picked for it earlier, when an animation began.
    void Perform(HeroBattleInstance& caster, const std::vector<HeroList>& targetGroups);
    std::vector<HeroList> GetTargetGroups(HeroBattleInstance& caster, const HeroList& playerHeroes,
                                          const HeroList& computerHeroes);

    // These find the first ingredient whose effect is an `Effect` or derives from it.
    template <class Effect>
    bool TryGetAbilityIngredient(std::shared_ptr<AbilityIngredient>& ingredient, int& index) const {
        for (index = 0; index < static_cast<int>(m_ingredients.size()); ++index) {
            ingredient = m_ingredients[static_cast<std::size_t>(index)];
            if (dynamic_cast<Effect*>(ingredient->effect().get())) {
                return true;
            }
        }
        ingredient = nullptr;
        index = -1;
        return false;
    }

    template <class Effect>
    bool TryGetIngredientEffect(std::shared_ptr<Effect>& effect, int& index) const {
        std::shared_ptr<AbilityIngredient> ingredient;
        const bool found = TryGetAbilityIngredient<Effect>(ingredient, index);
        effect = found ? std::dynamic_pointer_cast<Effect>(ingredient->effect()) : nullptr;
        return found;
    }

    template <class Effect>
    bool TryGetIngredientEffect(std::shared_ptr<Effect>& effect) const {
        int index = 0;
        return TryGetIngredientEffect(effect, index);
    }

    // Logs an error and gives no targets when there is no such ingredient.
    template <class Effect>
    HeroList GetTargetGroupOfIngredient(HeroBattleInstance& caster, const HeroList& playerHeroes,
                                        const HeroList& computerHeroes) {
        std::shared_ptr<AbilityIngredient> ingredient;
        int index = 0;
        if (!TryGetAbilityIngredient<Effect>(ingredient, index)) {
            LogMissingIngredient();
            return {};
        }
        return ingredient->GetTargets(caster, playerHeroes, computerHeroes);
    }

    std::string ToDebugString() const;

    std::string sku;

private:
    void LogMissingIngredient() const;

    float m_cooldown;
    Ingredients m_ingredients;
};

}  // namespace kinfolds::battle
