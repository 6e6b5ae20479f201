#pragma once

#include "battle/loops/loop_targeting_system.h"
#include "loops/fwd.h"

namespace kinfolds::loops {

// Targeting in a shown loop, where the choice depends on the tiles that heroes stand on and on who can fly.
class LoopClientTargetingSystem : public battle::LoopTargetingSystem {
public:
    using LoopTargetingSystem::LoopTargetingSystem;

    // The nearest valid candidate. A tie goes to the later one only when the earlier one is flying.
    battle::HeroPtr GetNewTarget(battle::HeroBattleInstance& hero, const battle::HeroList& candidates) override;
    // The first targetable opponent on the ground, else the last one in the air. Distance plays no part.
    battle::HeroPtr GetClosestEnemy(battle::HeroBattleInstance& hero) override;
    bool IsTargetValid(battle::HeroBattleInstance& hero) override;
    bool IsTargetOutOfRange(battle::HeroBattleInstance& hero) override;

    // In tiles; the largest int when either stands on none.
    static int DistanceFromTarget(const HeroBattleInstanceClient& hero, const HeroBattleInstanceClient& target);

private:
    static bool IsValid(const HeroBattleInstanceClient& hero, const HeroBattleInstanceClient& target, int& distance);
};

}  // namespace kinfolds::loops
