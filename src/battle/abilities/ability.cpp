/*
 * Carries out an ability as a chain of ingredients: a target picks heroes from one side, the
 * conditions judge them, and the effect acts on them. A cast either does this ingredient by
 * ingredient, or picks all groups first through GetTargetGroups and applies them later through the
 * other Perform. Abilities are shared between heroes, so the caster is passed through each step;
 * the only thing a target retains between calls is an emptied buffer for reuse.
 */
#include "battle/abilities/ability.h"

#include "base/format.h"
#include "battle/heroes/hero_battle_instance.h"
#include "foundation/kernel/standalone_log.h"

namespace kinfolds::battle {

// The room changes hands by a swap, which leaves the buffer empty as it was, and costs no more than the pointers.
HeroList IngredientTarget::FilterTargets(HeroBattleInstance& caster, const HeroList& playerHeroes,
                                         const HeroList& computerHeroes) {
    HeroList targets;
    // With the buffer moved into a local, a nested call on the same target fills a list of its own
    // instead of overwriting this one.
    targets.swap(m_targetsBuffer);
    Select(caster, GetListToCheck(caster, playerHeroes, computerHeroes), targets);
    return targets;
}

void IngredientTarget::Recycle(HeroList targets) {
    // Clearing must come before the swap: heroes left in the buffer would keep themselves alive
    // through the ability that owns this target.
    targets.clear();
    m_targetsBuffer.swap(targets);
}

const HeroList& IngredientTarget::GetListToCheck(const HeroBattleInstance& caster, const HeroList& playerHeroes,
                                                 const HeroList& computerHeroes) const {
    return GetListToCheck(caster, playerHeroes, computerHeroes, m_ally);
}

const HeroList& IngredientTarget::GetListToCheck(const HeroBattleInstance& caster, const HeroList& playerHeroes,
                                                 const HeroList& computerHeroes, bool ally) {
    // `ally` is relative to the caster. For a caster on the computer's side, IsAlly() is false, so
    // `ally` true selects computerHeroes and `ally` false selects playerHeroes.
    return caster.IsAlly() == ally ? playerHeroes : computerHeroes;
}

bool IngredientCondition::GetTargetFrom(const HeroBattleInstance& caster, const HeroList& heroes, HeroPtr& hero) {
    // Overwrites `hero` even on failure, leaving it null.
    hero = IngredientEffect::GetTargetFrom(caster, heroes);
    return hero != nullptr;
}

HeroPtr IngredientEffect::GetTargetFrom(const HeroBattleInstance& caster, const HeroList& heroes) {
    // The match is by battle id, so a target that is no longer in the list gives null, even if the
    // caster still points at it.
    const auto found = std::ranges::find(heroes, caster.GetAttackTargetBattleId(), &HeroBattleInstance::battleId);
    return found == heroes.end() ? nullptr : *found;
}

HeroBattleInstance* IngredientEffect::FindTargetIn(const HeroBattleInstance& caster, const HeroList& heroes) {
    const auto found = std::ranges::find(heroes, caster.GetAttackTargetBattleId(), &HeroBattleInstance::battleId);
    return found == heroes.end() ? nullptr : found->get();
}

AbilityIngredient::AbilityIngredient(std::unique_ptr<IngredientTarget> target, IngredientConditions conditions,
                                     std::shared_ptr<IngredientEffect> effect)
    : m_target(std::move(target)), m_conditions(std::move(conditions)), m_effect(std::move(effect)) {}

HeroList AbilityIngredient::GetTargets(HeroBattleInstance& caster, const HeroList& playerHeroes,
                                       const HeroList& computerHeroes) {
    HeroList targets = m_target->FilterTargets(caster, playerHeroes, computerHeroes);
    // Recorded before any condition is tested, so the caster's last targets change even if the
    // effect is then withheld.
    caster.SetLastAbilityTargets(targets);
    return targets;
}

void AbilityIngredient::Perform(HeroBattleInstance& caster, const HeroList& playerHeroes,
                                const HeroList& computerHeroes) {
    // A list of its own lets the effect kill heroes, which changes the model's lists, without
    // disturbing the one it is walking through.
    HeroList targets = GetTargets(caster, playerHeroes, computerHeroes);
    Perform(caster, targets);
    m_target->Recycle(std::move(targets));
}

void AbilityIngredient::Perform(HeroBattleInstance& caster, const HeroList& targets) {
    // A failed condition skips both the effect and the hook after it; the ability's other
    // ingredients still run.
    if (!AreConditionsMet(caster, targets)) return;
    m_effect->Apply(caster, targets);
    OnEffectPerformed(*m_effect, targets);
}

bool AbilityIngredient::AreConditionsMet(const HeroBattleInstance& caster, const HeroList& targets) const {
    // An ingredient without conditions always acts, since all_of is true for an empty range.
    // Testing stops at the first condition that fails.
    return std::ranges::all_of(m_conditions,
                               [&](const auto& condition) { return condition->IsConditionMet(caster, targets); });
}

std::string AbilityIngredient::ToDebugString() const {
    std::string text = m_target->ToDebugString();
    if (!m_conditions.empty()) text += "\n" + m_conditions.front()->ToDebugString();
    return text + "\n" + m_effect->ToDebugString();
}

Ability::Ability(std::string sku, float cooldown, Ingredients ingredients)
    : sku(std::move(sku)), m_cooldown(cooldown), m_ingredients(std::move(ingredients)) {}

float Ability::GetCooldown(const HeroBattleInstance& hero) const {
    // The stored value is the base shared by all users of the ability; the hero adjusts it anew at
    // each call.
    return hero.OnAbilityGetCooldown(m_cooldown);
}

void Ability::Perform(HeroBattleInstance& caster, const HeroList& playerHeroes, const HeroList& computerHeroes) {
    // A bounce-back can kill the caster in mid-cast.
    const HeroPtr keepAlive = caster.shared_from_this();
    PerformByHeldCaster(caster, playerHeroes, computerHeroes);
}

void Ability::PerformByHeldCaster(HeroBattleInstance& caster, const HeroList& playerHeroes,
                                  const HeroList& computerHeroes) {
    // Picking happens inside the loop, so a later ingredient sees the lists as earlier ones left
    // them. The loop does not stop if the caster dies, which is why somebody must hold the caster
    // until it ends.
    for (const auto& ingredient : m_ingredients) {
        ingredient->Perform(caster, playerHeroes, computerHeroes);
    }
}

void Ability::Perform(HeroBattleInstance& caster, const std::vector<HeroList>& targetGroups) {
    const HeroPtr keepAlive = caster.shared_from_this();
    for (std::size_t i = 0; i < m_ingredients.size(); ++i) {
        // Group i belongs to ingredient i, so pass the groups in the order GetTargetGroups gave
        // them. With too few, at() throws after the earlier ingredients have already acted.
        // Conditions are tested now, not when the heroes were picked.
        m_ingredients[i]->Perform(caster, targetGroups.at(i));
    }
}

std::vector<HeroList> Ability::GetTargetGroups(HeroBattleInstance& caster, const HeroList& playerHeroes,
                                               const HeroList& computerHeroes) {
    std::vector<HeroList> groups;
    for (const auto& ingredient : m_ingredients) {
        // Nothing is applied between picks, so every group reflects the same moment before the
        // cast. Each call replaces the caster's last targets, which end up being those of the last
        // ingredient. The lists leave with the result and are not recycled, so the targets' next
        // picks start from empty buffers.
        groups.push_back(ingredient->GetTargets(caster, playerHeroes, computerHeroes));
    }
    return groups;
}

std::string Ability::ToDebugString() const {
    std::string text = Format("Ability with sku {0} and cooldown of {1} seconds:", sku, m_cooldown);
    for (std::size_t i = 0; i < m_ingredients.size(); ++i) {
        text += Format("\nIngredient {0}\n{1}", i + 1, m_ingredients[i]->ToDebugString());
    }
    return text;
}

void Ability::LogMissingIngredient() const {
    foundation::StandaloneLog::LogError("[Ability] Fail to get target group. The ability " + sku +
                                        " does not have a ingredient of type T");
}

}  // namespace kinfolds::battle
