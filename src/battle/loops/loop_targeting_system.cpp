/*
 * Tracks who attacks whom by the battle id each hero stores, and picks the nearest target for
 * heroes without frames. A stored id is turned into a hero through the loop model each time it is
 * asked for. No list of attackers is kept, so finding them walks the heroes of the loop.
 */
#include "battle/loops/loop_targeting_system.h"

#include "battle/loops/loop_model.h"
#include "battle/standalone/hero_battle_instance_standalone.h"

namespace kinfolds::battle {
namespace {

using Standalone = HeroBattleInstanceStandalone;

}  // namespace

HeroPtr LoopTargetingSystem::GetCurrentTarget(const HeroBattleInstance& hero) const {
    return m_loopModel->GetHero(hero.GetAttackTargetBattleId());
}

HeroList LoopTargetingSystem::GetAllHeroesTargetingMe(const HeroBattleInstance& hero) const {
    HeroList heroes = m_loopModel->GetHeroesInLoop(false);
    // An id that finds nobody gives null, which never equals the hero, so those without a target
    // drop out too.
    std::erase_if(heroes, [&](const HeroPtr& other) { return GetCurrentTarget(*other).get() != &hero; });
    return heroes;
}

bool LoopTargetingSystem::IsSomeoneTargetingHero(const HeroBattleInstance& hero) const {
    return !GetAllHeroesTargetingMe(hero).empty();
}

bool LoopTargetingSystem::IsTargetValid(HeroBattleInstance& hero) {
    const HeroPtr target = GetCurrentTarget(hero);
    return target && target->IsTargetable();
}

void LoopTargetingSystem::SetHeroTarget(HeroBattleInstance& hero, const HeroPtr& target) {
    hero.SetAttackTargetBattleId(target ? target->battleId : HeroBattleInstance::InvalidHeroBattleId);
}

void LoopTargetingSystem::NotifyHeroDeath(HeroBattleInstance& hero) {
    hero.SetAttackTargetBattleId(HeroBattleInstance::InvalidHeroBattleId);
    // The attackers are found through the model, so it must still find the fallen hero by its id
    // here. The list is a copy, which clearing targets does not disturb.
    for (const HeroPtr& attacker : GetAllHeroesTargetingMe(hero)) {
        attacker->SetAttackTargetBattleId(HeroBattleInstance::InvalidHeroBattleId);
    }
}

ILoopTargetingSystem::Choice ILoopTargetingSystem::ChooseNewTarget(HeroBattleInstance& hero,
                                                                   const HeroList& candidates) {
    const HeroPtr target = GetNewTarget(hero, candidates);
    return target ? Choice{target->battleId, target->hp > 0} : Choice{};
}

HeroPtr LoopStandaloneTargetingSystem::GetNewTarget(HeroBattleInstance& hero, const HeroList& candidates) {
    Standalone* choice = Choose(hero, candidates);
    return choice ? choice->shared_from_this() : nullptr;
}

Standalone* LoopStandaloneTargetingSystem::ChooseNearest(const Standalone& seeker, const HeroList& candidates) {
    Standalone* choice = nullptr;
    float choiceDistance = 0;
    // Only those that it may take are measured.
    for (const HeroPtr& each : candidates) {
        Standalone* candidate = Standalone::From(each.get());
        if (!candidate || !CanTarget(seeker, *candidate)) continue;
        const float distance = seeker.DistanceToSqr(candidate);
        // Only a strictly farther candidate is passed over, so a tie goes to the later one: of
        // squared distances 9, 4 and 4, the last is chosen. Choose relies on this when it takes
        // the last candidate at no distance without measuring the rest.
        if (choice && choiceDistance < distance) continue;
        choice = candidate;
        choiceDistance = distance;
    }
    return choice;
}

}  // namespace kinfolds::battle
