#pragma once

#include "loops/fwd.h"

namespace kinfolds::loops {

// What a hero's tasks, animation events, ability performances and the loop's states tell each other about it. The
// animator's parameters are written from it every frame.
class HeroBlackboard {
public:
    enum class CauseOfDeath { None = 0, NormalHit = 1, InstaKill = 2 };
    enum class TargetFlyingState { NONE = 0, GROUND = 1, AIR = 2 };

    // For a revival. It leaves the fields of the last group below as they are.
    void Reset();

    // Whether the death branch has started; the battle model knows of a death a little earlier.
    bool isDead() const { return m_isDead; }
    // False also clears `isDeadByInstaKill`.
    void SetIsDead(bool dead);

    float velocity = 0;
    CauseOfDeath causeOfDeath = CauseOfDeath::None;
    bool isDeadByInstaKill = false;
    bool shouldRevive = false;
    bool isAttacking = false;
    // 0 for attack A, 1 for attack B.
    float attackId = 0;
    // 0 none, 1 rising, 2 flying at the victim, 3 striking down.
    float punchdownSequenceId = 0;
    // The hero that has set out to punch this one down.
    std::weak_ptr<HeroBattleInstanceClient> punchdownTarget;
    bool flightDown = false;
    bool isGrounded = true;
    bool isFlying = false;
    bool isFalling = false;
    float fallingStartTime = 0;
    bool isRegrouping = false;
    bool isRegroupAnimation = false;
    bool isAttackAllowed = false;
    bool isStagger = false;
    bool isPerformingAbility = false;
    // As a rule 1 for the anticipation, 2 for the main action and 3 for the ending.
    int abilitySequenceStep = 0;
    bool isLanding = false;
    // Pauses the ability timer.
    bool standby = false;
    battle::TilePtr pointOfInterest;

    bool flightUp = false;
    // The layer to fight on, decided each frame by the battle commander.
    TargetFlyingState targetFlyingState = TargetFlyingState::NONE;
    bool isBeingTargetedByPunchDownUser = false;
    std::weak_ptr<HeroBattleInstanceClient> punchDownUserTargetedBy;
    bool isStunStaggerTrigger = false;
    bool isStunStagger = false;
    float stunStaggerElapsedTime = 0;
    bool abilityCustomAnimation = false;
    // The game time of the last move back.
    float timeSinceLastStaggerMoveBack = 0;

private:
    bool m_isDead = false;
};

using TargetFlyingState = HeroBlackboard::TargetFlyingState;

}  // namespace kinfolds::loops
