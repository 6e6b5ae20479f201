/*
 * Turns a caster and one side of the battle into the heroes that an ingredient acts on, appended
 * to the caller's list as shared pointers. Some selections filter the side, some compare its
 * living heroes or draw one at random, and others go by the caster and ignore the side. Where
 * nobody fits, a selection can leave the list as it was.
 */
#include "battle/abilities/ingredient_targets.h"

#include "base/collections.h"
#include "base/format.h"
#include "battle/heroes/hero_battle_instance.h"

namespace kinfolds::battle {
namespace {

// The list must hold at least one hero, since there is no element to return otherwise. The result
// refers into the list itself.
const HeroPtr& AnyOf(const HeroList& heroes, Random& random) {
    return heroes[random.Range(0, Count(heroes))];
}

}  // namespace

void AllTarget::Select(HeroBattleInstance&, const HeroList& side, HeroList& targets) {
    std::ranges::copy_if(side, std::back_inserter(targets), &HeroBattleInstance::IsTargetable);
}

std::string AllTarget::ToDebugString() const {
    return Format("AllTarget - Ally: {0}", m_ally);
}

// The picks of this and of the targets below are kept by their place in the side until the last, which alone is
// shared.
void BuffTarget::Select(HeroBattleInstance& caster, const HeroList& side, HeroList& targets) {
    // The random draw at the end needs a hero to draw, so an empty side has to leave here.
    if (side.empty()) return;
    const HeroPtr* pick = nullptr;
    int best = 0;
    for (const HeroPtr& hero : side) {
        if (hero->isDead) continue;
        const int buffs = hero->CountStatusEffects(true);
        // The first living hero gets in through the null check, so the initial 0 is never
        // compared. With counts of 2, 3 and 3, the most picks the third hero and the fewest the
        // first.
        if (!pick || (m_mode ? buffs >= best : buffs <= best)) {
            pick = &hero;
            best = buffs;
        }
    }
    // The draw covers the whole side, so it can also come up with the caster or a fallen hero.
    targets.push_back(pick && pick->get() != &caster ? *pick : AnyOf(side, m_random));
}

std::string BuffTarget::ToDebugString() const {
    return Format("BuffTarget - Ally: {0} Mode: {1}", m_ally, m_mode);
}

void DeadTarget::Select(HeroBattleInstance&, const HeroList& side, HeroList& targets) {
    std::ranges::copy_if(side, std::back_inserter(targets), &HeroBattleInstance::isDead);
}

std::string DeadTarget::ToDebugString() const {
    return Format("DeadTarget - Ally: {0}", m_ally);
}

void GreatestAttackTarget::Select(HeroBattleInstance&, const HeroList& side, HeroList& targets) {
    const HeroPtr* pick = nullptr;
    // Starts below zero so that a living hero with an attack of 0 can still be picked.
    float greatest = -1;
    for (const HeroPtr& hero : side) {
        if (!hero->isDead && hero->stats.attack > greatest) {
            greatest = hero->stats.attack;
            pick = &hero;
        }
    }
    if (pick) targets.push_back(*pick);
}

std::string GreatestAttackTarget::ToDebugString() const {
    return Format("GreatestAttackTarget - Enemy: {0}", m_ally);
}

// On its own side the caster is the pick until a hero of the side has less.
void LessHPTarget::Select(HeroBattleInstance& caster, const HeroList& side, HeroList& targets) {
    // With no caster to start from, the first living hero of the other side becomes the pick,
    // whatever its share.
    const HeroBattleInstance* pick = m_ally ? &caster : nullptr;
    const HeroPtr* pickInSide = nullptr;
    for (const HeroPtr& hero : side) {
        if (hero->isDead) continue;
        if (!pick || hero->GetCurrentHpAsPercentage() < pick->GetCurrentHpAsPercentage()) {
            pick = hero.get();
            pickInSide = &hero;
        }
    }
    if (pickInSide) {
        targets.push_back(*pickInSide);
    } else if (pick) {
        // No hero of the side had a smaller share. The caster came in as a plain reference, so its
        // shared pointer has to come from the object itself.
        targets.push_back(caster.shared_from_this());
    }
}

std::string LessHPTarget::ToDebugString() const {
    return Format("LessHPTarget - Ally: {0}", m_ally);
}

void NormalTarget::Select(HeroBattleInstance& caster, const HeroList& side, HeroList& targets) {
    if (HeroPtr target = IngredientEffect::GetTargetFrom(caster, side)) targets.push_back(std::move(target));
}

std::string NormalTarget::ToDebugString() const {
    return "NormalTarget";
}

void PreviousTarget::Select(HeroBattleInstance& caster, const HeroList&, HeroList& targets) {
    caster.LastAbilityTargetsInto(targets);
}

std::string PreviousTarget::ToDebugString() const {
    return "PreviousTarget";
}

void RandomTarget::Select(HeroBattleInstance&, const HeroList& side, HeroList& targets) {
    if (!side.empty()) targets.push_back(AnyOf(side, m_random));
}

std::string RandomTarget::ToDebugString() const {
    return Format("RandomTarget - Ally: {0}", m_ally);
}

void SelfTarget::Select(HeroBattleInstance& caster, const HeroList&, HeroList& targets) {
    targets.push_back(caster.shared_from_this());
}

std::string SelfTarget::ToDebugString() const {
    return "SelfTarget";
}

}  // namespace kinfolds::battle
