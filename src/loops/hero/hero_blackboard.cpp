/*
 * Puts a hero's shared state back to that of a living, grounded hero with nothing under way, so
 * that no action from before its death carries on after a revival.
 */
#include "loops/hero/hero_blackboard.h"

namespace kinfolds::loops {

void HeroBlackboard::SetIsDead(bool dead) {
    m_isDead = dead;
    if (!dead) isDeadByInstaKill = false;
}

void HeroBlackboard::Reset() {
    // Through the setter, which clears the insta-kill mark as well.
    SetIsDead(false);
    causeOfDeath = CauseOfDeath::None;
    shouldRevive = false;

    velocity = 0;
    isGrounded = true;
    isFlying = false;
    flightDown = false;
    isFalling = false;
    fallingStartTime = 0;
    isLanding = false;
    isRegrouping = false;
    isRegroupAnimation = false;
    pointOfInterest = nullptr;

    isAttackAllowed = false;
    isAttacking = false;
    attackId = 0;
    punchdownSequenceId = 0;
    punchdownTarget.reset();
    isStagger = false;
    isPerformingAbility = false;
    abilitySequenceStep = 0;
    standby = false;
}

}  // namespace kinfolds::loops
