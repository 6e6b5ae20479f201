#include "battle/damage/health_processor.h"

#include "base/random.h"
#include "battle/heroes/hero_battle_instance.h"
#include "battle/loops/loop_model.h"
#include "battle/status_effects/status_effect.h"
#include "foundation/kernel/random_md5.h"

#include <array>

namespace kinfolds::battle {
namespace {

constexpr int CriticalRollPrecision = 1000;

// The values a critical roll can come up with, each as the roll compares it: the draw over the precision, rounded to
// float. Every hit rolls, and looking the value up spares it the division, which waited on the draw.
constexpr auto CriticalRollValues = [] {
    std::array<float, CriticalRollPrecision + 1> values{};
    for (int draw = 0; draw <= CriticalRollPrecision; ++draw) {
        values[static_cast<std::size_t>(draw)] = static_cast<float>(static_cast<double>(draw) / CriticalRollPrecision);
    }
    return values;
}();

// By sku, which is much cheaper than by type, since every hit asks.
template <class Kind>
std::shared_ptr<Kind> FindEffect(const HeroBattleInstance& hero) {
    StatusEffectPtr effect;
    hero.TryGetStatusEffectOfSku(Kind::Sku, effect);
    return std::static_pointer_cast<Kind>(std::move(effect));
}

// The same without a share, for an effect that is only read or changed.
template <class Kind>
Kind* PeekEffect(const HeroBattleInstance& hero) {
    constexpr std::uint32_t KindBit = StatusEffectKindBit(Kind::Sku);
    return static_cast<Kind*>(hero.FindStatusEffectOfSku(Kind::Sku, KindBit));
}

// Whether the hero holds any effect of the kind, which most heroes hit hold none of.
template <class Kind>
bool Holds(const HeroBattleInstance& hero) {
    constexpr std::uint32_t KindBit = StatusEffectKindBit(Kind::Sku);
    return hero.HoldsStatusEffectKind(KindBit);
}

// What the shields still held. This and the shields' accounting stand out of line, off the way of a plain hit.
[[gnu::noinline]] float BreakAllShields(HeroBattleInstance& hero) {
    float sum = 0;
    while (const auto shield = FindEffect<ShieldStatusEffect>(hero)) {
        sum += shield->remainingAmount;
        hero.RemoveStatusEffect(shield);
    }
    return sum;
}

// What gets past the shields.
[[gnu::noinline]] float AbsorbWithShields(float amount, HeroBattleInstance& hero) {
    while (amount > 0) {
        ShieldStatusEffect* const shield = PeekEffect<ShieldStatusEffect>(hero);
        if (!shield) break;
        shield->remainingAmount -= amount;
        if (shield->remainingAmount > 0) return 0;
        amount = std::abs(shield->remainingAmount);
        hero.RemoveStatusEffect(FindEffect<ShieldStatusEffect>(hero));
    }
    return amount;
}

// Takes the share that goes back to the attacker out of `amount`.
float SplitOffBounce(float& amount, const HeroBattleInstance& defender) {
    const auto* effect = PeekEffect<BounceBackStatusEffect>(defender);
    if (!effect) return 0;
    const float bounce = amount * effect->percentage;
    amount = std::max(amount - bounce, 0.0f);
    return bounce;
}

// Whether taking `amount` from the hero's hit points leaves none, as DecrementHp works them out.
bool Kills(float amount, const HeroBattleInstance& hero) {
    return amount > 0 && !(std::max(0.0f, std::min(hero.stats.hp, hero.hp - amount)) > 0);
}

void StealLife(HeroBattleInstance& attacker, float requestLifesteal, float dealt) {
    const float lifesteal = std::max(attacker.stats.lifesteal, requestLifesteal);
    if (lifesteal > 0 && !attacker.isDead) {
        attacker.IncrementHP(attacker.healingDoneMultiplier * (lifesteal * dealt * attacker.healingRecievedMultiplier));
    }
}

}  // namespace

LoopHealthProcessor::LoopHealthProcessor(std::shared_ptr<RandomMD5> randomizer) : m_randomizer(std::move(randomizer)) {}

DamageOutputData LoopHealthProcessor::ProcessDamage(const DamageInputData& input, HeroBattleInstance& defender) {
    DamageOutputData output{0, RollCritical(input), input.damageSource, input.damageType};
    if (defender.isDead || defender.HasImmunityFlag(ImmunityMode::Damage)) return output;

    const bool instaKill = input.damageType == DamageType::InstaKill;
    float bounce = 0;
    if (instaKill) {
        output.amount = BreakAllShields(defender) + defender.hp;
    } else {
        output.amount = ScaleDamage(input, output.isCriticalHit, defender);
        if (input.affectedByBounce) bounce = SplitOffBounce(output.amount, defender);
        if (output.amount > 0 && Holds<ShieldStatusEffect>(defender))
            output.amount = AbsorbWithShields(output.amount, defender);
    }

    // Looked up now: a kill can end the wave and pass the id on to a new enemy.
    HeroBattleInstance* const attacker = defender.loop().FindHero(input.sourceData.battleId);
    // A death can end the wave and take heroes out of the loop, so a blow that kills holds its attacker through it.
    // Most blows do not kill, and need no share.
    const HeroPtr keepAttacker = attacker && Kills(output.amount, defender) ? attacker->shared_from_this() : nullptr;
    if (output.amount > 0) {
        // The defender keeps itself alive through its own death.
        defender.DecrementHp(output);
        if (attacker && !instaKill) StealLife(*attacker, input.lifesteal, output.amount);
    }
    if (bounce > 0 && attacker) BounceBack(bounce, *attacker);
    return output;
}

float LoopHealthProcessor::ProcessHealing(const HealingInputData& input, HeroBattleInstance& target) {
    if (target.isDead) return 0;
    const float healed = input.amount * target.healingRecievedMultiplier * input.healingMultiplier;
    target.IncrementHP(healed);
    return healed;
}

void LoopHealthProcessor::AddDamageSourceModifier(DamageSource source, float multiplier, bool teamAffected) {
    m_damageSourceModifier.push_back({source, multiplier, teamAffected});
}

void LoopHealthProcessor::RemoveDamageSourceModifier(DamageSource source, float multiplier, bool teamAffected) {
    RemoveFirst(m_damageSourceModifier, DamageModifier{source, multiplier, teamAffected});
}

float LoopHealthProcessor::ModifyDamageFromStats(float damage, bool critical, const StatsData& attacker,
                                                 const StatsData& defender) {
    const float physical = (attacker.physicAtk * damage + damage) / (defender.def + defender.def * defender.physicRes);
    const float magical = (attacker.magicAtk * damage + damage) / (defender.def + defender.def * defender.magicRes);
    const float factor = critical ? attacker.critDmg : 1;
    return std::max(factor * ((physical + magical) * (damage / BaseVariable)), DmgThresholdVariable * damage);
}

// The same draw and comparison as NextDouble(CriticalRollPrecision) would make.
bool LoopHealthProcessor::RollCritical(const DamageInputData& input) {
    return input.canBeCritical &&
           input.sourceData.stats.critChance >
               CriticalRollValues[static_cast<std::size_t>(m_randomizer->NextInt(CriticalRollPrecision + 1))];
}

float LoopHealthProcessor::ScaleDamage(const DamageInputData& input, bool critical,
                                       const HeroBattleInstance& defender) const {
    float amount = input.amount;
    for (const DamageModifier& modifier : m_damageSourceModifier) {
        if (modifier.teamAffected && defender.IsAlly() && modifier.source == input.damageSource) {
            amount *= modifier.multiplier;
        }
    }
    amount *= input.damageMultiplier;
    amount *= defender.damageSourceRecievedMultipliers[input.damageSource];
    if (input.sourceData.battleId != SourceData::Empty.battleId && !input.ignoreStats) {
        amount = ModifyDamageFromStats(amount, critical, input.sourceData.stats, defender.stats);
    }
    return input.ModifyDamageAmount(amount);
}

// The attacker is both source and target of the bounced hit, so its own multipliers and lifesteal apply.
void LoopHealthProcessor::BounceBack(float amount, HeroBattleInstance& attacker) {
    ProcessDamage(DamageInputData(amount, false, DamageSource::BounceBack, DamageType::Kinetic)
                      .SetSourceData(attacker.AsSource())
                      .SetDamageMultiplier(attacker.damageSourceDoneMultipliers[DamageSource::BounceBack])
                      .SetAffectedByBounce(false)
                      .SetIgnoreStats(true),
                  attacker);
}

DamageOutputData NoDamageHealthProcessor::ProcessDamage(const DamageInputData& input, HeroBattleInstance&) {
    return {0, false, input.damageSource, input.damageType};
}

EnemyTimedDeathHealthProcessor::EnemyTimedDeathHealthProcessor(float shortestLifespan, float longestLifespan)
    : m_minMaxEnemyLifespan{shortestLifespan, longestLifespan} {}

DamageOutputData EnemyTimedDeathHealthProcessor::ProcessDamage(const DamageInputData& input,
                                                               HeroBattleInstance& defender) {
    DamageOutputData output = NoDamageHealthProcessor::ProcessDamage(input, defender);
    if (defender.IsAlly() || defender.isDead) return output;

    const HeroPtr enemy = defender.shared_from_this();
    const auto known = m_lifespanByHero.find(enemy);
    if (known == m_lifespanByHero.end()) {
        // The show can run for hours, so the enemies that have gone are forgotten.
        std::erase_if(m_lifespanByHero, [](const auto& entry) { return entry.first.expired(); });
        m_lifespanByHero.emplace(enemy, DrawLifespan());
    } else if ((DateTime::UtcNow() - known->second.firstHit).TotalSeconds() > known->second.seconds) {
        output.amount = std::numeric_limits<float>::max();
        enemy->DecrementHp(output);
    }
    return output;
}

EnemyTimedDeathHealthProcessor::Lifespan EnemyTimedDeathHealthProcessor::DrawLifespan() const {
    const auto [shortest, longest] = m_minMaxEnemyLifespan;
    return {DateTime::UtcNow(), shortest + Random().NextDouble() * (longest - shortest)};
}

}  // namespace kinfolds::battle
