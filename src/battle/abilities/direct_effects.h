#pragma once

#include "base/block_pool.h"
#include "base/random.h"
#include "battle/abilities/ability.h"
#include "battle/status_effects/status_effect.h"
#include "content/tables/fwd.h"

// The effects that act on each picked hero directly. A stat-based amount is `percentage` times a
// stat, read from the caster when `statSource` is true and else from each target. Without a stat
// row it is 0, and an error is logged. An effect that puts status effects on heroes makes them in
// memory of its own, which keeps the room of those that have gone for the next.
namespace kinfolds::battle {

// One hit on each target.
class DamageEffect : public IngredientEffect {
public:
    explicit DamageEffect(float amount);
    DamageEffect(float percentage, const content::IStatDefinition* statDef, bool statSource, float lifesteal);

    void Apply(HeroBattleInstance& caster, const HeroList& targets) override;
    std::string ToDebugString() const override;

    float GetDamage(const HeroBattleInstance& caster, const HeroBattleInstance& target) const;
    static float GetDamage(const HeroBattleInstance& caster, const HeroBattleInstance& target, bool fixedAmount,
                           float amount, bool statSource, const content::IStatDefinition* statDef, float percentage);

private:
    bool m_fixedAmount;
    float m_amount = 0;
    float m_lifesteal = 0;
    float m_percentage = 0;
    const content::IStatDefinition* m_statDef = nullptr;
    bool m_statSource = false;
};

class HealEffect : public IngredientEffect {
public:
    explicit HealEffect(float amount);
    HealEffect(float percentage, const content::IStatDefinition* statDef, bool statSource);

    void Apply(HeroBattleInstance& caster, const HeroList& targets) override;
    std::string ToDebugString() const override;

    float GetHealing(const HeroBattleInstance& caster, const HeroBattleInstance& target) const;
    static float GetHealing(const HeroBattleInstance& caster, const HeroBattleInstance& target, bool fixedAmount,
                            float amount, bool statSource, const content::IStatDefinition* statDef, float percentage);

private:
    bool m_fixedAmount;
    float m_amount = 0;
    float m_percentage = 0;
    const content::IStatDefinition* m_statDef = nullptr;
    bool m_statSource = false;
};

class DamageOverTimeEffect : public IngredientEffect {
public:
    DamageOverTimeEffect(float percentage, const content::IStatDefinition* statDef, bool statSource, float duration,
                         float interval = StatusEffect::DefaultInterval)
        : percentage(percentage), statDef(statDef), statSource(statSource), duration(duration), interval(interval) {}

    void Apply(HeroBattleInstance& caster, const HeroList& targets) override;
    std::string ToDebugString() const override;

    // Over the whole duration.
    float GetDamage(const HeroBattleInstance& caster, const HeroBattleInstance& target) const;
    // Apply, for an effect with these values that makes its status effects in `memory`.
    static void Cast(PoolAllocator<DamageOverTimeStatusEffect>& memory, HeroBattleInstance& caster,
                     const HeroList& targets, float percentage, const content::IStatDefinition* statDef,
                     bool statSource, float duration, float interval);

    float percentage;
    const content::IStatDefinition* statDef;
    bool statSource;
    float duration;
    float interval;

private:
    PoolAllocator<DamageOverTimeStatusEffect> m_effectMemory;
};

// Heals a share of each target's own maximum hit points over time.
class HealOverTimeEffect : public IngredientEffect {
public:
    HealOverTimeEffect(float percentage, float duration, float interval)
        : percentage(percentage), duration(duration), interval(interval) {}

    void Apply(HeroBattleInstance& caster, const HeroList& targets) override;
    std::string ToDebugString() const override;

    float percentage;
    float duration;
    float interval;

private:
    PoolAllocator<RecoveryStatusEffect> m_effectMemory;
};

// What the effects that raise and lower a stat for a time have in common.
class StatChangeEffect : public IngredientEffect {
public:
    StatChangeEffect(float time, float interval, std::string statSku, float multiplier)
        : time(time), interval(interval), statSku(std::move(statSku)), multiplier(multiplier) {}

    float time;
    float interval;
    std::string statSku;
    float multiplier;
};

class IncreaseStatsEffect : public StatChangeEffect {
public:
    using StatChangeEffect::StatChangeEffect;

    void Apply(HeroBattleInstance& caster, const HeroList& targets) override;
    std::string ToDebugString() const override;

private:
    PoolAllocator<IncreaseStatStatusEffect> m_effectMemory;
};

class DecreaseStatsEffect : public StatChangeEffect {
public:
    using StatChangeEffect::StatChangeEffect;

    void Apply(HeroBattleInstance& caster, const HeroList& targets) override;
    std::string ToDebugString() const override;

private:
    PoolAllocator<DecreaseStatStatusEffect> m_effectMemory;
};

class ShieldEffect : public IngredientEffect {
public:
    ShieldEffect(float percentage, float duration, const content::IStatDefinition* statDef, bool statSource)
        : percentage(percentage), duration(duration), statDef(statDef), statSource(statSource) {}

    void Apply(HeroBattleInstance& caster, const HeroList& targets) override;
    std::string ToDebugString() const override;

    float percentage;
    float duration;
    const content::IStatDefinition* statDef;
    bool statSource;

private:
    PoolAllocator<ShieldStatusEffect> m_effectMemory;
};

class SleepEffect : public IngredientEffect {
public:
    explicit SleepEffect(float duration) : duration(duration) {}

    void Apply(HeroBattleInstance& caster, const HeroList& targets) override;
    std::string ToDebugString() const override;

    float duration;

private:
    PoolAllocator<SleepStatusEffect> m_effectMemory;
};

class SilenceEffect : public IngredientEffect {
public:
    explicit SilenceEffect(float duration) : duration(duration) {}

    void Apply(HeroBattleInstance& caster, const HeroList& targets) override;
    std::string ToDebugString() const override;

    float duration;

private:
    PoolAllocator<SilenceStatusEffect> m_effectMemory;
};

class TauntEffect : public IngredientEffect {
public:
    explicit TauntEffect(float duration) : m_duration(duration) {}

    void Apply(HeroBattleInstance& caster, const HeroList& targets) override;
    std::string ToDebugString() const override;

private:
    float m_duration;
    PoolAllocator<TauntStatusEffect> m_effectMemory;
};

// Gives each target a chance, from 0 to 1, of dying at once.
class InstakillEffect : public IngredientEffect {
public:
    explicit InstakillEffect(float successRate) : succesRate(successRate) {}

    void Apply(HeroBattleInstance& caster, const HeroList& targets) override;
    std::string ToDebugString() const override;

    float succesRate;

private:
    Random m_random;
};

// A number of hits that go down the list of targets; the last target takes all that are left.
class MultiHitEffect : public IngredientEffect {
public:
    MultiHitEffect(float percentage, bool statSource, const content::IStatDefinition* statDef, int hits)
        : percentage(percentage), statSource(statSource), statDef(statDef), hits(hits) {}

    void Apply(HeroBattleInstance& caster, const HeroList& targets) override;
    std::string ToDebugString() const override;

    // One of the hits.
    void ApplyDamage(const HeroBattleInstance& caster, HeroBattleInstance& target) const;

    float percentage;
    bool statSource;
    const content::IStatDefinition* statDef;
    int hits;
};

class BounceBackEffect : public IngredientEffect {
public:
    BounceBackEffect(float percentage, float duration) : percentage(percentage), duration(duration) {}

    void Apply(HeroBattleInstance& caster, const HeroList& targets) override;
    std::string ToDebugString() const override;

    float percentage;
    float duration;

private:
    PoolAllocator<BounceBackStatusEffect> m_effectMemory;
};

// Moves every positive status effect from the targets to the caster.
class StealEffect : public IngredientEffect {
public:
    void Apply(HeroBattleInstance& caster, const HeroList& targets) override;
    std::string ToDebugString() const override;
};

// Removes the targets' stat increases, or with `type` false their stat decreases.
class DispelEffect : public IngredientEffect {
public:
    explicit DispelEffect(bool type) : type(type) {}

    void Apply(HeroBattleInstance& caster, const HeroList& targets) override;
    std::string ToDebugString() const override;

    bool type;
};

// Heals a fixed amount over time.
class RecoveryEffect : public IngredientEffect {
public:
    RecoveryEffect(float amount, float time) : amount(amount), time(time) {}

    void Apply(HeroBattleInstance& caster, const HeroList& targets) override;
    std::string ToDebugString() const override;

    float amount;
    float time;

private:
    PoolAllocator<RecoveryStatusEffect> m_effectMemory;
};

class ResurrectEffect : public IngredientEffect {
public:
    explicit ResurrectEffect(float hpPercentage) : hpPercentage(hpPercentage) {}

    void Apply(HeroBattleInstance& caster, const HeroList& targets) override;
    std::string ToDebugString() const override;

    float hpPercentage;
};

}  // namespace kinfolds::battle
