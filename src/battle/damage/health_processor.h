#pragma once

#include "base/date_time.h"
#include "battle/damage/damage_data.h"
#include "foundation/kernel/value_types.h"

#include <map>
#include <memory>
#include <vector>

namespace kinfolds::battle {

// Turns a request for damage or healing into a change of hit points. Every hit of a battle goes through one.
class IHealthProcessor {
public:
    virtual ~IHealthProcessor() = default;

    virtual DamageOutputData ProcessDamage(const DamageInputData& input, HeroBattleInstance& defender) = 0;
    // A plain attack, as ProcessDamage deals AttackOf(attacker). Most steps of a loop deal one.
    virtual DamageOutputData ProcessAttack(HeroBattleInstance& attacker, HeroBattleInstance& defender);
    // The attacker's attack, which can be critical, with its multiplier of normal hits.
    static DamageInputData AttackOf(const HeroBattleInstance& attacker);
    // The amount healed.
    virtual float ProcessHealing(const HealingInputData& input, HeroBattleInstance& target) = 0;
};

// The health processor of a whole loop, which can also scale one source of damage to the allied team.
class ILoopHealthProcessor : public IHealthProcessor {
public:
    virtual void AddDamageSourceModifier(DamageSource source, float multiplier, bool teamAffected) = 0;
    virtual void RemoveDamageSourceModifier(DamageSource source, float multiplier, bool teamAffected) = 0;
};

// The full pipeline: critical hit, multipliers, the stat formula, the damage mode, immunity,
// bounce-back, shields, hit points and lifesteal. The dead are neither harmed nor healed.
class LoopHealthProcessor : public ILoopHealthProcessor {
public:
    static constexpr float BaseVariable = 100;
    // A hit never falls below this share of its amount, however tough the defender.
    static constexpr float DmgThresholdVariable = 0.01f;

    explicit LoopHealthProcessor(std::shared_ptr<RandomMD5> randomizer);

    DamageOutputData ProcessDamage(const DamageInputData& input, HeroBattleInstance& defender) override;
    // Reads the attacker itself where the request would hold a copy of its stats, and so needs neither the copy nor
    // a look for the attacker by its id.
    DamageOutputData ProcessAttack(HeroBattleInstance& attacker, HeroBattleInstance& defender) override;
    float ProcessHealing(const HealingInputData& input, HeroBattleInstance& target) override;
    void AddDamageSourceModifier(DamageSource source, float multiplier, bool teamAffected) override;
    void RemoveDamageSourceModifier(DamageSource source, float multiplier, bool teamAffected) override;

    static float ModifyDamageFromStats(float damage, bool critical, const StatsData& attacker,
                                       const StatsData& defender);

    // The source of the critical rolls.
    RandomMD5& randomizer() const { return *m_randomizer; }

private:
    // The pipeline, for a hit read from a request or from an attacker, in line in ProcessDamage and ProcessAttack.
    template <class Hit>
    [[gnu::always_inline]] inline DamageOutputData Process(const Hit& hit, HeroBattleInstance& defender);
    template <class Hit>
    bool RollCritical(const Hit& hit);
    template <class Hit>
    [[gnu::always_inline]] inline float ScaleDamage(const Hit& hit, bool critical,
                                                    const HeroBattleInstance& defender) const;
    // What the hit does once worked out: the hit points, lifesteal and bounce-back, in line in Process.
    [[gnu::always_inline]] inline void Strike(const DamageOutputData& output, float lifesteal, bool instaKill,
                                              float bounce, HeroBattleInstance& attacker, HeroBattleInstance& defender);
    // Out of line, as few hits bounce.
    [[gnu::noinline]] void BounceBack(float amount, HeroBattleInstance& attacker);

    std::shared_ptr<RandomMD5> m_randomizer;
    std::vector<DamageModifier> m_damageSourceModifier;
};

// Ignores all damage and healing.
class NoDamageHealthProcessor : public ILoopHealthProcessor {
public:
    DamageOutputData ProcessDamage(const DamageInputData& input, HeroBattleInstance& defender) override;
    float ProcessHealing(const HealingInputData&, HeroBattleInstance&) override { return 0; }
    void AddDamageSourceModifier(DamageSource, float, bool) override {}
    void RemoveDamageSourceModifier(DamageSource, float, bool) override {}
};

// For a battle that is only a show: damage is not counted, and an enemy falls to the first hit
// after a random lifespan of real time that starts with the first hit it takes.
class EnemyTimedDeathHealthProcessor : public NoDamageHealthProcessor {
public:
    EnemyTimedDeathHealthProcessor(float shortestLifespan, float longestLifespan);

    DamageOutputData ProcessDamage(const DamageInputData& input, HeroBattleInstance& defender) override;

private:
    struct Lifespan {
        DateTime firstHit;
        double seconds = 0;
    };

    Lifespan DrawLifespan() const;

    std::map<std::weak_ptr<HeroBattleInstance>, Lifespan, std::owner_less<>> m_lifespanByHero;
    Float2 m_minMaxEnemyLifespan;
};

}  // namespace kinfolds::battle
