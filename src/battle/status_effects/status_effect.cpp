/*
 * Puts timed effects to work on a hero through the hooks the hero calls. OnAdd sets a flag,
 * target, modifier or stats snapshot, OnRemove undoes what has to be undone, and OnTick sends
 * damage or healing to the hero's health processor. An effect knows its source only by battle id
 * and looks it up in the hero's loop, so each lookup allows for a source that is not there.
 * OnLoopRestored makes up for a lookup that failed in OnAdd.
 */
#include "battle/status_effects/status_effect.h"

#include "base/text.h"
#include "battle/damage/health_processor.h"
#include "battle/heroes/hero_battle_instance.h"
#include "battle/loops/loop_model.h"

namespace kinfolds::battle {

// The first tick is due one interval after creation, not at once: created at 10.0 with interval
// 0.25, it is due at 10.25.
StatusEffect::StatusEffect(float duration, float interval, double creationTimeStamp, int sourceBattleId,
                           std::string sourceSku, int sourceContentId)
    : duration(duration),
      interval(interval),
      creationTimeStamp(creationTimeStamp),
      sourceData{sourceBattleId, std::move(sourceSku), sourceContentId},
      nextTickTimeStamp(creationTimeStamp + interval) {}

std::string StatusEffect::ToLowerFirstChar(std::string text) {
    // Empty text is allowed, since position 0 is then its end and still valid for both substr and
    // replace.
    return text.replace(0, 1, ToLower(text.substr(0, 1)));
}

// Compares end times, not durations. With 10 s held from 100 (ends 110), 5 s from 104 (ends 109)
// changes nothing, while 5 s from 106 (ends 111) takes over. Duration and creation time move
// together because the end is their sum; source, interval and next tick stay those of the held
// effect.
void StatusEffect::Stack(const StatusEffect& other) {
    if (other.expiryTimeStamp() > expiryTimeStamp()) {
        duration = other.duration;
        creationTimeStamp = other.creationTimeStamp;
    }
}

BounceBackStatusEffect::BounceBackStatusEffect(float duration, float interval, double creationTimeStamp,
                                               int sourceBattleId, std::string sourceSku, int sourceContentId,
                                               float percentage)
    : StatusEffect(duration, interval, creationTimeStamp, sourceBattleId, std::move(sourceSku), sourceContentId),
      percentage(percentage) {}

DamageOverTimeStatusEffect::DamageOverTimeStatusEffect(float duration, float interval, double creationTimeStamp,
                                                       int sourceBattleId, std::string sourceSku, int sourceContentId,
                                                       float amount, float damageMultiplier)
    : StatusEffect(duration, interval, creationTimeStamp, sourceBattleId, std::move(sourceSku), sourceContentId),
      amount(amount),
      damageMultiplier(damageMultiplier) {}

// Keeps a copy of the stats, so later changes to the source, or its absence, do not alter the
// ticks. If the source is not found the flag stays false and OnLoopRestored tries again.
void DamageOverTimeStatusEffect::OnAdd(HeroBattleInstance& hero) {
    if (const auto* source = hero.loop().FindHero(sourceData.battleId)) {
        m_sourceStats = source->stats;
        m_hasSourceStats = true;
    }
}

void DamageOverTimeStatusEffect::OnLoopRestored(HeroBattleInstance& hero) {
    // Without the flag, a snapshot already taken would be replaced by the source's present stats.
    if (!m_hasSourceStats) OnAdd(hero);
}

void DamageOverTimeStatusEffect::OnTick(HeroBattleInstance& hero) {
    // The whole amount goes in together with duration and interval; no share per tick is worked
    // out here, unlike in RecoveryStatusEffect.
    hero.loopHealthProcessor->ProcessDamage(
        DamageInputData(amount, false, DamageSource::DamageOverTime, DamageType::Kinetic)
            .SetSourceData({sourceData.battleId, sourceData.contentId, m_sourceStats})
            .SetDamageMultiplier(damageMultiplier)
            .SetDoTDamage(amount, duration, interval),
        hero);
}

StatChangeStatusEffect::StatChangeStatusEffect(float duration, float interval, double creationTimeStamp,
                                               int sourceBattleId, std::string sourceSku, int sourceContentId,
                                               std::string statSku, float multiplier)
    : StatusEffect(duration, interval, creationTimeStamp, sourceBattleId, std::move(sourceSku), sourceContentId),
      statSku(std::move(statSku)),
      multiplier(multiplier) {}

void StatChangeStatusEffect::OnAdd(HeroBattleInstance& hero) {
    // isPositive() is pure virtual in this class, so the direction can be asked for here but not
    // in the constructor.
    m_statModifier = hero.Resolve({isPositive(), statSku, multiplier});
    hero.AddStatModifier(m_statModifier, StatModifier::Source::StatusEffect);
}

void StatChangeStatusEffect::OnRemove(HeroBattleInstance& hero) {
    // Hands back the modifier that OnAdd stored, under the same source, so OnAdd must have run
    // first.
    hero.RemoveStatModifier(m_statModifier, StatModifier::Source::StatusEffect);
}

void InvisibleStatusEffect::OnAdd(HeroBattleInstance& hero) {
    hero.isInvisible = true;
}

void InvisibleStatusEffect::OnRemove(HeroBattleInstance& hero) {
    // A plain flag is enough because the kind does not stack: no second invisibility on the hero
    // can be cut short.
    hero.isInvisible = false;
}

// The heal per tick is fixed here: 100 over 5 s at interval 0.5 is 100 / (5 / 0.5) = 10. Changing
// amount or duration afterwards does not alter it.
RecoveryStatusEffect::RecoveryStatusEffect(float duration, float interval, double creationTimeStamp, int sourceBattleId,
                                           std::string sourceSku, int sourceContentId, float amount,
                                           float healingMultiplier)
    : StatusEffect(duration, interval, creationTimeStamp, sourceBattleId, std::move(sourceSku), sourceContentId),
      amount(amount),
      healingMultiplier(healingMultiplier),
      m_healPerTick(CalculateAmountPerInterval(amount, duration, interval)) {}

void RecoveryStatusEffect::OnTick(HeroBattleInstance& hero) {
    const auto* source = hero.loop().FindHero(sourceData.battleId);
    // The source is looked up anew on each tick, and healing goes on without it. The battle::
    // prefix is needed, as plain SourceData would mean the struct nested in StatusEffect.
    hero.loopHealthProcessor->ProcessHealing(
        {m_healPerTick, healingMultiplier, source ? source->AsSource() : battle::SourceData::Empty}, hero);
}

ShieldStatusEffect::ShieldStatusEffect(float duration, float interval, double creationTimeStamp, int sourceBattleId,
                                       std::string sourceSku, int sourceContentId, float amount)
    : StatusEffect(duration, interval, creationTimeStamp, sourceBattleId, std::move(sourceSku), sourceContentId),
      amount(amount),
      remainingAmount(amount) {}

void SilenceStatusEffect::OnAdd(HeroBattleInstance& hero) {
    hero.SetSilenced(true);
}

void SilenceStatusEffect::OnRemove(HeroBattleInstance& hero) {
    hero.SetSilenced(false);
}

void SleepStatusEffect::OnAdd(HeroBattleInstance& hero) {
    hero.SetSleep(true);
    // OnRemove does not put the old target back.
    hero.SetAttackTargetBattleId(HeroBattleInstance::InvalidHeroBattleId);
}

void SleepStatusEffect::OnRemove(HeroBattleInstance& hero) {
    hero.SetSleep(false);
}

void TauntStatusEffect::OnAdd(HeroBattleInstance& hero) {
    // The loop is told of the taunt even when the caster cannot be found; OnRemove reports the end
    // to match.
    hero.loop().TauntCast(sourceData.battleId);
    AimAtCaster(hero);
}

void TauntStatusEffect::OnRemove(HeroBattleInstance& hero) {
    hero.SetTauntedTargetBattleId(HeroBattleInstance::InvalidHeroBattleId);
    // The effect can be removed from a hero that has no loop, so the loop is asked for only after
    // this check.
    if (hero.HasLoop()) hero.loop().TauntEnded(sourceData.battleId);
}

void TauntStatusEffect::OnLoopRestored(HeroBattleInstance& hero) {
    // Only the aim is made up for. Calling OnAdd again would report the same taunt to the loop
    // twice.
    if (hero.tauntedAttackTargetBattleId() == HeroBattleInstance::InvalidHeroBattleId) AimAtCaster(hero);
}

void TauntStatusEffect::AimAtCaster(HeroBattleInstance& hero) const {
    // With no caster found the target is left as it was, which lets OnLoopRestored see that it is
    // still missing.
    if (hero.loop().FindHero(sourceData.battleId)) hero.SetTauntedTargetBattleId(sourceData.battleId);
}

}  // namespace kinfolds::battle
