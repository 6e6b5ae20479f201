/*
 * Builds the table that turns the hash of a hero animator state back into its readable name, using
 * the id and name pairs declared in the header.
 */
#include "foundation/constants.h"

namespace kinfolds::foundation::Constants::Animator::Hero {

// The table is built on the first call, which the language makes thread-safe, and it lives until
// the program ends, so callers may keep the reference. The views point at constexpr arrays of
// static storage and do not dangle. EmptyStateId has no entry, so a lookup must allow for a miss.
// HitGroundStateId finds the entry of FallHitGroundStateId, because both hash the same text.
const std::unordered_map<int, std::string_view>& States::animStatesNameFromHash() {
    static const std::unordered_map<int, std::string_view> names{
        {ReplaceableDashStateId, ReplaceableDashStateName},
        {PunchDownStateId, PunchDownStateName},
        {FlyUpPrepareStateId, FlyUpPrepareStateName},
        {FlyReachGroundStateId, FlyReachGroundStateName},
        {FlyUpPoseStateId, FlyUpPoseStateName},
        {IdleStateId, IdleStateName},
        {LoseStateId, LoseStateName},
        {LoseInstaKillStateId, LoseInstaKillStateName},
        {DeathStateId, DeathStateName},
        {HitStateId, HitStateName},
        {PerformAbilityStateId, PerformAbilityStateName},
        {ReplaceableAbilitySequence1StateId, ReplaceableAbilitySequence1StateName},
        {ReplaceableAbilitySequence2StateId, ReplaceableAbilitySequence2StateName},
        {ReplaceableAbilitySequence3StateId, ReplaceableAbilitySequence3StateName},
        {AttackAId, AttackAName},
        {AttackBId, AttackBName},
        {FallFromPunchStateId, FallFromPunchStateName},
        {RegroupArrivedStateId, RegroupArrivedStateName},
        {RegroupMoveStateId, RegroupMoveStateName},
        {FlyDownPoseStateId, FlyDownPoseStateName},
        {FallPoseStateId, FallPoseStateName},
        {FallHitGroundStateId, FallHitGroundStateName},
        {FallRecoverStateId, FallRecoverStateName},
        {FlyPunchDownFlyDownStateId, FlyPunchDownFlyDownStateName},
        {ReplaceableLandingId, ReplaceableLandingStateName},
    };
    return names;
}

}  // namespace kinfolds::foundation::Constants::Animator::Hero
