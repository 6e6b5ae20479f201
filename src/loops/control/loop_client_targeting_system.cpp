/*
 * Picks and checks a hero's target by tile distance, range and flight. Choosing a new target and
 * checking the current one both go through IsValid, so a fresh choice passes the later check until
 * something changes. GetClosestEnemy is a looser search that ignores range and tiles. The state it
 * reads belongs to the heroes and the loop model.
 */
#include "loops/control/loop_client_targeting_system.h"

#include "battle/loops/loop_model.h"
#include "loops/control/hero_placement.h"
#include "presentation/config/hero_visuals_config.h"

namespace kinfolds::loops {

using battle::HeroBattleInstance;
using battle::HeroPtr;

namespace {

constexpr int kUnreachable = std::numeric_limits<int>::max();

}  // namespace

HeroPtr LoopClientTargetingSystem::GetNewTarget(HeroBattleInstance& hero, const battle::HeroList& candidates) {
    HeroPtr best;
    int bestDistance = kUnreachable;
    for (const HeroPtr& candidate : candidates) {
        int distance = 0;
        if (!IsValid(ClientOf(hero), ClientOf(*candidate), distance)) continue;
        // With fliers at 3 and 3 and then a grounded hero at 3, the choice moves on to the
        // grounded one, and a further tie leaves it there. Testing best prevents a null
        // dereference when a distance equals kUnreachable.
        if (distance < bestDistance || (distance == bestDistance && best && ClientOf(*best).blackboard.isFlying)) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

HeroPtr LoopClientTargetingSystem::GetClosestEnemy(HeroBattleInstance& hero) {
    HeroPtr found;
    for (const HeroPtr& opponent : hero.IsAlly() ? m_loopModel->GetEnemiesHeroes() : m_loopModel->GetAlliedHeroes()) {
        if (!opponent->IsTargetable()) continue;
        found = opponent;
        if (!ClientOf(*opponent).blackboard.isFlying) break;
    }
    return found;
}

bool LoopClientTargetingSystem::IsTargetValid(HeroBattleInstance& hero) {
    const HeroPtr target = GetCurrentTarget(hero);
    int distance = 0;
    return target && IsValid(ClientOf(hero), ClientOf(*target), distance);
}

bool LoopClientTargetingSystem::IsTargetOutOfRange(HeroBattleInstance& hero) {
    const HeroPtr target = GetCurrentTarget(hero);
    return !target || DistanceFromTarget(ClientOf(hero), ClientOf(*target)) > ClientOf(hero).targetRange;
}

int LoopClientTargetingSystem::DistanceFromTarget(const HeroBattleInstanceClient& hero,
                                                  const HeroBattleInstanceClient& target) {
    const battle::TilePtr& from = hero.navigationSystem.tile();
    const battle::TilePtr& to = target.navigationSystem.tile();
    return from && to ? battle::NavigationGraph::Distance(*from, *to) : kUnreachable;
}

bool LoopClientTargetingSystem::IsValid(const HeroBattleInstanceClient& hero, const HeroBattleInstanceClient& target,
                                        int& distance) {
    // An untargetable hero gets -1, which the next check rejects whatever the range. The distance
    // is written even when the result is false.
    distance = target.IsTargetable() ? DistanceFromTarget(hero, target) : -1;
    if (distance < 0 || distance > hero.targetRange) return false;
    // A melee hero that can fly but is kept from it right now may not take a target in the air.
    // One that can never fly is not restricted here.
    const bool isHeldDown =
        !hero.heroConfig->isRangeAttacker && hero.heroConfig->canFly && !hero.IsCurrentlyAbleToFly();
    return !isHeldDown || target.GetTargetFlyingState() != TargetFlyingState::AIR;
}

}  // namespace kinfolds::loops
