/*
 * Turns the effects of an ability into changes on heroes, with one Apply per kind of effect. Apply
 * receives targets that are already picked and works on each in list order. Hits and heals go at
 * once through the target's own loopHealthProcessor, while lasting effects become status effect
 * objects made by CastStatusEffect and handed to the target. Amounts that rest on a stat come from
 * StatBasedAmount, so one ability can give each target a different value. They are worked out when
 * Apply runs, from the stats as they stand then.
 */
#include "battle/abilities/direct_effects.h"

#include "base/format.h"
#include "battle/abilities/effect_actions.h"
#include "foundation/kernel/standalone_log.h"

namespace kinfolds::battle {
namespace {

// The percentage is a plain factor, not a number out of a hundred: 0.5 of a stat of 200 gives 100.
// With statSource false the same call reads the stat from the target, so the result has to be
// worked out again for each target.
float StatBasedAmount(const HeroBattleInstance& caster, const HeroBattleInstance& target, bool statSource,
                      const content::IStatDefinition* statDef, float percentage) {
    if (!statDef) {
        // The error names the caster's sku even when the stat would have been read from the
        // target, since the effect belongs to the caster's ability.
        foundation::StandaloneLog::LogError(
            Format("[Ability] An effect of {0} names a stat that is not in the content.", caster.model()->sku));
        // Callers do not test for this case: the hit, heal or status effect still goes ahead with
        // an amount of 0, and the error is logged again for each target or hit.
        return 0;
    }
    return statDef->GetValue((statSource ? caster : target).stats) * percentage;
}

}  // namespace

// The lifesteal stays 0 in this form, and DealAbilityHit then sets none on the hit.
DamageEffect::DamageEffect(float amount) : m_fixedAmount(true), m_amount(amount) {}

DamageEffect::DamageEffect(float percentage, const content::IStatDefinition* statDef, bool statSource, float lifesteal)
    : m_fixedAmount(false),
      m_lifesteal(lifesteal),
      m_percentage(percentage),
      m_statDef(statDef),
      m_statSource(statSource) {}

void DamageEffect::Apply(HeroBattleInstance& caster, const HeroList& targets) {
    // Read once before the loop, so all targets of one cast are hit with the same multiplier,
    // whatever the earlier hits change on the caster.
    const float multiplier = caster.damageSourceDoneMultipliers[DamageSource::NormalHit];
    for (const HeroPtr& target : targets) {
        DealAbilityHit(caster, *target, GetDamage(caster, *target), multiplier, m_lifesteal);
    }
}

// The amount before the caster's damage multiplier, which Apply passes to the hit separately.
// Multiplying it in here as well would count it twice.
float DamageEffect::GetDamage(const HeroBattleInstance& caster, const HeroBattleInstance& target) const {
    return GetDamage(caster, target, m_fixedAmount, m_amount, m_statSource, m_statDef, m_percentage);
}

// The static form lets code without a DamageEffect object work out the same amount. With
// fixedAmount true the stat row is not looked at, so a null statDef is fine there and logs
// nothing.
float DamageEffect::GetDamage(const HeroBattleInstance& caster, const HeroBattleInstance& target, bool fixedAmount,
                              float amount, bool statSource, const content::IStatDefinition* statDef,
                              float percentage) {
    return fixedAmount ? amount : StatBasedAmount(caster, target, statSource, statDef, percentage);
}

std::string DamageEffect::ToDebugString() const {
    if (m_fixedAmount) return Format("DamageEffect - Amount: {0}", m_amount);
    return Format("DamageEffect - Percentage: {0} StatSku: {1} StatSource: {2}", m_percentage, StatSkuOf(m_statDef),
                  m_statSource);
}

HealEffect::HealEffect(float amount) : m_fixedAmount(true), m_amount(amount) {}

HealEffect::HealEffect(float percentage, const content::IStatDefinition* statDef, bool statSource)
    : m_fixedAmount(false), m_percentage(percentage), m_statDef(statDef), m_statSource(statSource) {}

// The healing multiplier travels beside the amount, as for damage, and the caster goes along as
// the source of the heal.
void HealEffect::Apply(HeroBattleInstance& caster, const HeroList& targets) {
    for (const HeroPtr& target : targets) {
        target->loopHealthProcessor->ProcessHealing(
            {GetHealing(caster, *target), caster.healingDoneMultiplier, caster.AsSource()}, *target);
    }
}

float HealEffect::GetHealing(const HeroBattleInstance& caster, const HeroBattleInstance& target) const {
    return GetHealing(caster, target, m_fixedAmount, m_amount, m_statSource, m_statDef, m_percentage);
}

// Follows the same choice as DamageEffect::GetDamage: a fixed amount is returned as it is, and
// otherwise the stat decides.
float HealEffect::GetHealing(const HeroBattleInstance& caster, const HeroBattleInstance& target, bool fixedAmount,
                             float amount, bool statSource, const content::IStatDefinition* statDef, float percentage) {
    return fixedAmount ? amount : StatBasedAmount(caster, target, statSource, statDef, percentage);
}

// The text begins with HealingEffect rather than the class name, which matters when searching logs
// for it.
std::string HealEffect::ToDebugString() const {
    if (m_fixedAmount) return Format("HealingEffect - Amount: {0}", m_amount);
    return Format("HealingEffect - Percentage: {0} StatSku: {1} StatSource: {2}", m_percentage, StatSkuOf(m_statDef),
                  m_statSource);
}

// Shares its work with Cast, so an effect that keeps its own values and memory can cast in exactly
// the same way.
void DamageOverTimeEffect::Apply(HeroBattleInstance& caster, const HeroList& targets) {
    Cast(m_effectMemory, caster, targets, percentage, statDef, statSource, duration, interval);
}

void DamageOverTimeEffect::Cast(PoolAllocator<DamageOverTimeStatusEffect>& memory, HeroBattleInstance& caster,
                                const HeroList& targets, float percentage, const content::IStatDefinition* statDef,
                                bool statSource, float duration, float interval) {
    // Damage over time has its own entry in the multipliers, apart from the one for normal hits,
    // so a bonus to one does not raise the other.
    const float multiplier = caster.damageSourceDoneMultipliers[DamageSource::DamageOverTime];
    for (const HeroPtr& target : targets) {
        // The amount and the multiplier are passed as numbers, so the new status effect is given
        // the values of this moment and not a link to the stat.
        CastStatusEffect(memory, caster, *target, duration, interval,
                         StatBasedAmount(caster, *target, statSource, statDef, percentage), multiplier);
    }
}

// Gives the amount that Cast hands to the status effect, without the caster's multiplier.
float DamageOverTimeEffect::GetDamage(const HeroBattleInstance& caster, const HeroBattleInstance& target) const {
    return StatBasedAmount(caster, target, statSource, statDef, percentage);
}

std::string DamageOverTimeEffect::ToDebugString() const {
    return Format("DamageOverTimeEffect - Percentage: {0} StatSku: {1} StatSource: {2} Duration: {3}", percentage,
                  StatSkuOf(statDef), statSource, duration);
}

void HealOverTimeEffect::Apply(HeroBattleInstance& caster, const HeroList& targets) {
    for (const HeroPtr& target : targets) {
        // The amount depends on the target's own stats.hp, so the effects are cast one by one: a
        // percentage of 0.2 on 500 hp gives 100, and on 300 hp it gives 60.
        CastStatusEffect(m_effectMemory, caster, *target, duration, interval, target->stats.hp * percentage,
                         caster.healingDoneMultiplier);
    }
}

std::string HealOverTimeEffect::ToDebugString() const {
    return Format("HealOverTimeEffect - Percentage: {0} Duration: {1} Interval: {2}", percentage, duration, interval);
}

void IncreaseStatsEffect::Apply(HeroBattleInstance& caster, const HeroList& targets) {
    // The type of m_effectMemory picks the kind of status effect. The arguments are the same as in
    // DecreaseStatsEffect, so the direction of the change lies in that type alone and the
    // multiplier is passed on unchanged.
    CastStatusEffect(m_effectMemory, caster, targets, time, interval, statSku, multiplier);
}

std::string IncreaseStatsEffect::ToDebugString() const {
    return Format("IncreaseStatsEffect - Time: {0} Interval: {1} StatSku: {2} Multiplier: {3}", time, interval, statSku,
                  multiplier);
}

void DecreaseStatsEffect::Apply(HeroBattleInstance& caster, const HeroList& targets) {
    CastStatusEffect(m_effectMemory, caster, targets, time, interval, statSku, multiplier);
}

std::string DecreaseStatsEffect::ToDebugString() const {
    return Format("DecreaseStatsEffect - Time: {0} Interval: {1} StatSku: {2} Multiplier: {3}", time, interval, statSku,
                  multiplier);
}

void ShieldEffect::Apply(HeroBattleInstance& caster, const HeroList& targets) {
    for (const HeroPtr& target : targets) {
        // The interval has to be written out although it is the default, because the kind's own
        // values come after it in the parameter list. Left out, the shield amount would be taken
        // as the interval.
        CastStatusEffect(m_effectMemory, caster, *target, duration, StatusEffect::DefaultInterval,
                         StatBasedAmount(caster, *target, statSource, statDef, percentage));
    }
}

std::string ShieldEffect::ToDebugString() const {
    return Format("ShieldEffect - Percentage: {0} Duration: {1} StatSku: {2} StatSource: {3}", percentage, duration,
                  StatSkuOf(statDef), statSource);
}

void SleepEffect::Apply(HeroBattleInstance& caster, const HeroList& targets) {
    // No interval is given, so CastStatusEffect fills in StatusEffect::DefaultInterval.
    CastStatusEffect(m_effectMemory, caster, targets, duration);
}

std::string SleepEffect::ToDebugString() const {
    return Format("SleepEffect - Duration: {0}", duration);
}

void SilenceEffect::Apply(HeroBattleInstance& caster, const HeroList& targets) {
    CastStatusEffect(m_effectMemory, caster, targets, duration);
}

std::string SilenceEffect::ToDebugString() const {
    return Format("SilenceEffect - Duration: {0}", duration);
}

void TauntEffect::Apply(HeroBattleInstance& caster, const HeroList& targets) {
    CastStatusEffect(m_effectMemory, caster, targets, m_duration);
}

std::string TauntEffect::ToDebugString() const {
    return Format("TauntEffect - Duration: {0}", m_duration);
}

void InstakillEffect::Apply(HeroBattleInstance& caster, const HeroList& targets) {
    for (const HeroPtr& target : targets) {
        // Each target gets its own draw, so one may die while the next survives. The draw is made
        // whatever the rate is, which means the length of the target list sets how far m_random
        // moves on.
        if (succesRate > static_cast<float>(m_random.NextDouble())) target->InstaKill(caster);
    }
}

std::string InstakillEffect::ToDebugString() const {
    return Format("InstakillEffect - SuccessRate: {0}", succesRate);
}

void MultiHitEffect::Apply(HeroBattleInstance& caster, const HeroList& targets) {
    // Needed by the index below: with no targets the last index would be -1.
    if (targets.empty()) return;
    for (int hit = 0; hit < hits; ++hit) {
        // With 5 hits on 3 targets the indexes are 0, 1, 2, 2, 2. With 2 hits on 3 targets the
        // third is not hit at all.
        ApplyDamage(caster, *targets[std::min(hit, Count(targets) - 1)]);
    }
}

// The stat and the multiplier are read anew for each hit, so a change caused by one hit counts for
// the next.
void MultiHitEffect::ApplyDamage(const HeroBattleInstance& caster, HeroBattleInstance& target) const {
    DealAbilityHit(caster, target, StatBasedAmount(caster, target, statSource, statDef, percentage),
                   caster.damageSourceDoneMultipliers[DamageSource::NormalHit]);
}

std::string MultiHitEffect::ToDebugString() const {
    return Format("MultiHitEffect - Hits: {0} Percentage: {1} StatSource: {2} StatSku: {3}", hits, percentage,
                  statSource, StatSkuOf(statDef));
}

void BounceBackEffect::Apply(HeroBattleInstance& caster, const HeroList& targets) {
    CastStatusEffect(m_effectMemory, caster, targets, duration, StatusEffect::DefaultInterval, percentage);
}

std::string BounceBackEffect::ToDebugString() const {
    return Format("BounceBackEffect - Percentage: {0} Duration: {1}", percentage, duration);
}

void StealEffect::Apply(HeroBattleInstance& caster, const HeroList& targets) {
    for (const HeroPtr& target : targets) {
        // A copy of the list, since RemoveStatusEffect changes the target's own list while the
        // loop runs.
        const auto held = target->statusEffects();
        for (const StatusEffectPtr& effect : held) {
            if (!effect->isPositive()) continue;
            // The same object is handed over rather than cast afresh, so no new start time or
            // duration is given to it here.
            caster.AddStatusEffect(effect);
            target->RemoveStatusEffect(effect);
        }
    }
}

std::string StealEffect::ToDebugString() const {
    return "StealEffect";
}

void DispelEffect::Apply(HeroBattleInstance&, const HeroList& targets) {
    for (const HeroPtr& target : targets) {
        // Collected before the loop, so that removing effects does not disturb the walk over them.
        const auto dispelled = target->GetAllStatusEffects(type);
        for (const StatusEffectPtr& effect : dispelled) {
            target->RemoveStatusEffect(effect);
        }
    }
}

std::string DispelEffect::ToDebugString() const {
    return Format("DispelEffect - Type: {0}", type);
}

void RecoveryEffect::Apply(HeroBattleInstance& caster, const HeroList& targets) {
    // The amount is the same for every target, unlike in HealOverTimeEffect, so the whole list can
    // go in one call.
    CastStatusEffect(m_effectMemory, caster, targets, time, StatusEffect::DefaultInterval, amount,
                     caster.healingDoneMultiplier);
}

std::string RecoveryEffect::ToDebugString() const {
    return Format("RecoveryEffect - Amount: {0} Time: {1}", amount, time);
}

// The caster plays no part, and the targets are not checked for being dead before Revive is
// called.
void ResurrectEffect::Apply(HeroBattleInstance&, const HeroList& targets) {
    for (const HeroPtr& target : targets) {
        target->Revive(hpPercentage);
    }
}

std::string ResurrectEffect::ToDebugString() const {
    return Format("ResurrectEffect - HpPercentage: {0}", hpPercentage);
}

}  // namespace kinfolds::battle
