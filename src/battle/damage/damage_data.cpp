/*
 * Records how a request's damage is spread over time and works out what one event or tick of it
 * deals. The setters store the amount, the timing and the mode together. The health processor
 * scales the damage first and then passes it through the mode, so the spreading works on the
 * scaled value and not on the stored amount.
 */
#include "battle/damage/damage_data.h"

#include "base/format.h"
#include "battle/status_effects/status_effect.h"

namespace kinfolds::battle {

// Its battleId stays at -1, which the health processor compares with to tell whether a hit has
// attacker stats to use.
const SourceData SourceData::Empty;

DamageInputData& DamageInputData::SetPlainDamage(float damage) {
    amount = damage;
    m_damageMode = DamageMode::Plain;
    return *this;
}

DamageInputData& DamageInputData::SetAttackAnimationDamage(float damage, float animationDuration, int eventCount) {
    amount = damage;
    m_damageAnimationDuration = animationDuration;
    m_damageEventCount = eventCount;
    m_damageMode = DamageMode::AttackAnimation;
    return *this;
}

DamageInputData& DamageInputData::SetDoTDamage(float damage, float duration, float interval) {
    amount = damage;
    m_damageDuration = duration;
    m_damageInterval = interval;
    m_damageMode = DamageMode::DoT;
    return *this;
}

DamageInputData& DamageInputData::SetLaserDamage(float damage, float animationDuration, int eventCount,
                                                 float laserDuration, float interval) {
    SetAttackAnimationDamage(damage, animationDuration, eventCount);
    SetDoTDamage(damage, laserDuration, interval);
    // Both setters above leave their own mode behind, so this has to come last for both spreading
    // steps to run.
    m_damageMode = DamageMode::Laser;
    return *this;
}

float DamageInputData::SpreadDamageAmount(float damage) const {
    // In an animation the amount is damage per second, shared among the animation's events.
    if (m_damageMode == DamageMode::AttackAnimation || m_damageMode == DamageMode::Laser) {
        // A damage of 30 over an animation of 2 seconds with 4 events gives 15 for each. The event
        // count must not be 0.
        damage = (m_damageAnimationDuration * damage) / static_cast<float>(m_damageEventCount);
    }
    if (m_damageMode == DamageMode::DoT || m_damageMode == DamageMode::Laser) {
        // For a laser this takes the share of one event from the step above, not the full damage.
        damage = StatusEffect::CalculateAmountPerInterval(damage, m_damageDuration, m_damageInterval);
    }
    return damage;
}

std::string DamageInputData::ToString() const {
    return Format("Amount: {0}.From {1} of type {2}. CanBeCritical: {3}. Multiplier: {4}", amount, damageSource,
                  damageType, canBeCritical, damageMultiplier);
}

std::string DamageOutputData::ToString() const {
    return Format("Amount: {0}. From {1} of type {2}. IsCriticalHit: {3}", amount, damageSource, damageType,
                  isCriticalHit);
}

}  // namespace kinfolds::battle
