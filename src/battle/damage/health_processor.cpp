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

// What the pipeline reads of a hit that a request describes.
struct RequestedHit {
    const DamageInputData& input;

    float amount() const { return input.amount; }
    bool canBeCritical() const { return input.canBeCritical; }
    float critChance() const { return input.sourceData.stats.critChance; }
    DamageSource source() const { return input.damageSource; }
    DamageType type() const { return input.damageType; }
    float damageMultiplier() const { return input.damageMultiplier; }
    bool affectedByBounce() const { return input.affectedByBounce; }
    float lifesteal() const { return input.lifesteal; }
    bool usesStats() const { return input.sourceData.battleId != SourceData::Empty.battleId && !input.ignoreStats; }
    const StatsData& attackerStats() const { return input.sourceData.stats; }
    float Spread(float damage) const { return input.ModifyDamageAmount(damage); }
    // Looked up when asked: a kill can end the wave and pass the id on to a new enemy.
    HeroBattleInstance* Attacker(const HeroBattleInstance& defender) const {
        return defender.loop().FindHero(input.sourceData.battleId);
    }
};

// The same of a plain attack (IHealthProcessor::AttackOf), read off the attacker itself: the pipeline reads its attack,
// multiplier and stats before the hit changes anything, so it finds them as the request would hold them. The runner
// deals it within the loop it holds, where the attacker stands under its id.
struct PlainAttack {
    HeroBattleInstance& attacker;

    float amount() const { return attacker.stats.attack; }
    static constexpr bool canBeCritical() { return true; }
    float critChance() const { return attacker.stats.critChance; }
    static constexpr DamageSource source() { return DamageSource::NormalHit; }
    static constexpr DamageType type() { return DamageType::Kinetic; }
    float damageMultiplier() const { return attacker.damageSourceDoneMultipliers[DamageSource::NormalHit]; }
    static constexpr bool affectedByBounce() { return true; }
    static constexpr float lifesteal() { return 0; }
    bool usesStats() const { return attacker.battleId != SourceData::Empty.battleId; }
    const StatsData& attackerStats() const { return attacker.stats; }
    static float Spread(float damage) { return damage; }
    HeroBattleInstance* Attacker(const HeroBattleInstance& /*defender*/) const { return &attacker; }
};

}  // namespace

DamageOutputData IHealthProcessor::ProcessAttack(HeroBattleInstance& attacker, HeroBattleInstance& defender) {
    return ProcessDamage(AttackOf(attacker), defender);
}

DamageInputData IHealthProcessor::AttackOf(const HeroBattleInstance& attacker) {
    return DamageInputData(attacker.stats.attack, true, DamageSource::NormalHit, DamageType::Kinetic)
        .SetSourceData(attacker.AsSource())
        .SetDamageMultiplier(attacker.damageSourceDoneMultipliers[DamageSource::NormalHit]);
}

LoopHealthProcessor::LoopHealthProcessor(std::shared_ptr<RandomMD5> randomizer) : m_randomizer(std::move(randomizer)) {}

DamageOutputData LoopHealthProcessor::ProcessDamage(const DamageInputData& input, HeroBattleInstance& defender) {
    return Process(RequestedHit{input}, defender);
}

DamageOutputData LoopHealthProcessor::ProcessAttack(HeroBattleInstance& attacker, HeroBattleInstance& defender) {
    return Process(PlainAttack{attacker}, defender);
}

template <class Hit>
DamageOutputData LoopHealthProcessor::Process(const Hit& hit, HeroBattleInstance& defender) {
    DamageOutputData output{0, RollCritical(hit), hit.source(), hit.type()};
    if (defender.isDead || defender.HasImmunityFlag(ImmunityMode::Damage)) return output;

    const bool instaKill = hit.type() == DamageType::InstaKill;
    float bounce = 0;
    if (instaKill) {
        output.amount = BreakAllShields(defender) + defender.hp;
    } else {
        output.amount = ScaleDamage(hit, output.isCriticalHit, defender);
        if (hit.affectedByBounce()) bounce = SplitOffBounce(output.amount, defender);
        if (output.amount > 0 && Holds<ShieldStatusEffect>(defender))
            output.amount = AbsorbWithShields(output.amount, defender);
    }

    HeroBattleInstance* const attacker = hit.Attacker(defender);
    if (!attacker) {
        if (output.amount > 0) defender.DecrementHp(output);
        return output;
    }
    // A death can end the wave and take heroes out of the loop, so a blow that kills keeps its attacker in reach
    // through it. Most blows do not kill.
    if (Kills(output.amount, defender)) {
        const LoopModel::BlowKeeper keeper(defender.loop(), *attacker);
        Strike(output, hit.lifesteal(), instaKill, bounce, *attacker, defender);
    } else {
        Strike(output, hit.lifesteal(), instaKill, bounce, *attacker, defender);
    }
    return output;
}

void LoopHealthProcessor::Strike(const DamageOutputData& output, float lifesteal, bool instaKill, float bounce,
                                 HeroBattleInstance& attacker, HeroBattleInstance& defender) {
    if (output.amount > 0) {
        // A death can let the defender go: nothing reads it after this.
        defender.DecrementHp(output);
        if (!instaKill) StealLife(attacker, lifesteal, output.amount);
    }
    if (bounce > 0) BounceBack(bounce, attacker);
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
template <class Hit>
bool LoopHealthProcessor::RollCritical(const Hit& hit) {
    return hit.canBeCritical() &&
           hit.critChance() >
               CriticalRollValues[static_cast<std::size_t>(m_randomizer->NextInt(CriticalRollPrecision + 1))];
}

template <class Hit>
float LoopHealthProcessor::ScaleDamage(const Hit& hit, bool critical, const HeroBattleInstance& defender) const {
    float amount = hit.amount();
    for (const DamageModifier& modifier : m_damageSourceModifier) {
        if (modifier.teamAffected && defender.IsAlly() && modifier.source == hit.source()) {
            amount *= modifier.multiplier;
        }
    }
    amount *= hit.damageMultiplier();
    amount *= defender.damageSourceRecievedMultipliers[hit.source()];
    if (hit.usesStats()) amount = ModifyDamageFromStats(amount, critical, hit.attackerStats(), defender.stats);
    return hit.Spread(amount);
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
