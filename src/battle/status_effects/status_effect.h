#pragma once

#include "battle/fwd.h"
#include "battle/stats/stat_modifier.h"
#include "content/tables/fwd.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kinfolds::battle {

// A timed state on one hero. The hero holds it and calls its hooks; whoever runs the loop ticks
// it and removes it when it expires.
class StatusEffect {
public:
    // The hero that caused the effect.
    struct SourceData {
        int battleId = 0;
        std::string sku;
        int contentId = 0;
    };

    static constexpr float DefaultInterval = 0.25f;

    StatusEffect(float duration, float interval, double creationTimeStamp, int sourceBattleId, std::string sourceSku,
                 int sourceContentId);
    virtual ~StatusEffect() = default;

    // The key of a kind in saved loops and in the visuals.
    template <class Kind>
    static constexpr std::string_view GetStatusEffectSku() {
        return Kind::Sku;
    }
    static std::string ToLowerFirstChar(std::string text);
    static float CalculateAmountPerInterval(float amount, float duration, float interval) {
        return amount / (duration / interval);
    }
    // A tick interval that is not above 0 would never let the clock move on.
    static float UsableInterval(float interval) { return interval > 0 ? interval : DefaultInterval; }

    virtual bool isPositive() const = 0;
    // Whether a hero can hold several of the kind at once.
    virtual bool isStackable() const = 0;
    virtual bool isTickable() const = 0;
    virtual std::string_view GetSku() const = 0;

    virtual void OnAdd(HeroBattleInstance& /*hero*/) {}
    // The caller keeps the effect alive: a tick may kill the hero, which drops its effects.
    virtual void OnTick(HeroBattleInstance& /*hero*/) {}
    virtual void OnRemove(HeroBattleInstance& /*hero*/) {}
    // Runs once every hero of a restored loop is back, for the source that OnAdd could not find yet.
    virtual void OnLoopRestored(HeroBattleInstance& /*hero*/) {}
    // Meets a second effect of a kind that does not stack: takes over its time if that ends later.
    virtual void Stack(const StatusEffect& other);

    double expiryTimeStamp() const { return creationTimeStamp + duration; }

    float duration;
    float interval;
    double creationTimeStamp;
    SourceData sourceData;
    double nextTickTimeStamp;
};

// Sends a share of every hit back to the attacker.
class BounceBackStatusEffect : public StatusEffect {
public:
    static constexpr std::string_view Sku = "statusEffect_bounceBack";

    BounceBackStatusEffect(float duration, float interval, double creationTimeStamp, int sourceBattleId,
                           std::string sourceSku, int sourceContentId, float percentage);

    bool isPositive() const override { return true; }
    bool isStackable() const override { return false; }
    bool isTickable() const override { return false; }
    std::string_view GetSku() const override { return Sku; }

    float percentage;
};

// Deals `amount` over its duration, with the stats its source had when it was added.
class DamageOverTimeStatusEffect : public StatusEffect {
public:
    static constexpr std::string_view Sku = "statusEffect_damageOverTime";

    DamageOverTimeStatusEffect(float duration, float interval, double creationTimeStamp, int sourceBattleId,
                               std::string sourceSku, int sourceContentId, float amount, float damageMultiplier);

    bool isPositive() const override { return false; }
    bool isStackable() const override { return true; }
    bool isTickable() const override { return true; }
    std::string_view GetSku() const override { return Sku; }
    void OnAdd(HeroBattleInstance& hero) override;
    void OnTick(HeroBattleInstance& hero) override;
    void OnLoopRestored(HeroBattleInstance& hero) override;

    float amount;
    float damageMultiplier;

private:
    StatsData m_sourceStats;
    bool m_hasSourceStats = false;
};

// Keeps a stat modifier on the hero. A positive effect raises the stat and any other lowers it.
class StatChangeStatusEffect : public StatusEffect {
public:
    StatChangeStatusEffect(float duration, float interval, double creationTimeStamp, int sourceBattleId,
                           std::string sourceSku, int sourceContentId, std::string statSku, float multiplier);

    bool isStackable() const override { return true; }
    bool isTickable() const override { return false; }
    void OnAdd(HeroBattleInstance& hero) override;
    void OnRemove(HeroBattleInstance& hero) override;

    std::string statSku;
    float multiplier;

private:
    // Resolved against the stat table once, as the effect is put on.
    ResolvedStatModifier m_statModifier;
};

class DecreaseStatStatusEffect : public StatChangeStatusEffect {
public:
    static constexpr std::string_view Sku = "statusEffect_decreaseStat";

    using StatChangeStatusEffect::StatChangeStatusEffect;

    bool isPositive() const override { return false; }
    std::string_view GetSku() const override { return Sku; }
};

class IncreaseStatStatusEffect : public StatChangeStatusEffect {
public:
    static constexpr std::string_view Sku = "statusEffect_increaseStat";

    using StatChangeStatusEffect::StatChangeStatusEffect;

    bool isPositive() const override { return true; }
    std::string_view GetSku() const override { return Sku; }
};

// Hides the hero from targeting and from area effects.
class InvisibleStatusEffect : public StatusEffect {
public:
    static constexpr std::string_view Sku = "statusEffect_invisible";

    using StatusEffect::StatusEffect;

    bool isPositive() const override { return true; }
    bool isStackable() const override { return false; }
    bool isTickable() const override { return false; }
    std::string_view GetSku() const override { return Sku; }
    void OnAdd(HeroBattleInstance& hero) override;
    void OnRemove(HeroBattleInstance& hero) override;
};

// Heals `amount` over its duration.
class RecoveryStatusEffect : public StatusEffect {
public:
    static constexpr std::string_view Sku = "statusEffect_recovery";

    RecoveryStatusEffect(float duration, float interval, double creationTimeStamp, int sourceBattleId,
                         std::string sourceSku, int sourceContentId, float amount, float healingMultiplier);

    bool isPositive() const override { return true; }
    bool isStackable() const override { return true; }
    bool isTickable() const override { return true; }
    std::string_view GetSku() const override { return Sku; }
    void OnTick(HeroBattleInstance& hero) override;

    float amount;
    float healingMultiplier;

private:
    float m_healPerTick;
};

// Absorbs damage until it is used up; the health processor does the accounting.
class ShieldStatusEffect : public StatusEffect {
public:
    static constexpr std::string_view Sku = "statusEffect_shield";

    ShieldStatusEffect(float duration, float interval, double creationTimeStamp, int sourceBattleId,
                       std::string sourceSku, int sourceContentId, float amount);

    bool isPositive() const override { return true; }
    bool isStackable() const override { return true; }
    bool isTickable() const override { return false; }
    std::string_view GetSku() const override { return Sku; }

    float amount;
    float remainingAmount;
};

// Blocks the ability. Of several, the first to end frees the hero.
class SilenceStatusEffect : public StatusEffect {
public:
    static constexpr std::string_view Sku = "statusEffect_silence";

    using StatusEffect::StatusEffect;

    bool isPositive() const override { return false; }
    bool isStackable() const override { return true; }
    bool isTickable() const override { return false; }
    std::string_view GetSku() const override { return Sku; }
    void OnAdd(HeroBattleInstance& hero) override;
    void OnRemove(HeroBattleInstance& hero) override;
};

// Blocks attacks and the ability. Of several, the first to end wakes the hero.
class SleepStatusEffect : public StatusEffect {
public:
    static constexpr std::string_view Sku = "statusEffect_sleep";

    using StatusEffect::StatusEffect;

    bool isPositive() const override { return false; }
    bool isStackable() const override { return true; }
    bool isTickable() const override { return false; }
    std::string_view GetSku() const override { return Sku; }
    void OnAdd(HeroBattleInstance& hero) override;
    void OnRemove(HeroBattleInstance& hero) override;
};

// Makes the hero attack the effect's source.
class TauntStatusEffect : public StatusEffect {
public:
    static constexpr std::string_view Sku = "statusEffect_taunt";

    using StatusEffect::StatusEffect;

    bool isPositive() const override { return false; }
    bool isStackable() const override { return false; }
    bool isTickable() const override { return false; }
    std::string_view GetSku() const override { return Sku; }
    void OnAdd(HeroBattleInstance& hero) override;
    void OnRemove(HeroBattleInstance& hero) override;
    void OnLoopRestored(HeroBattleInstance& hero) override;

private:
    void AimAtCaster(HeroBattleInstance& hero) const;
};

// The bit of an effect's kind, by its sku, in a set of kinds such as the one a hero keeps of those it holds: a hit
// asks for shields and bounce-backs, which most heroes hold none of. Skus of no kind above share one bit.
constexpr std::uint32_t StatusEffectKindBit(std::string_view sku) {
    constexpr std::array skus{BounceBackStatusEffect::Sku,   DamageOverTimeStatusEffect::Sku,
                              DecreaseStatStatusEffect::Sku, IncreaseStatStatusEffect::Sku,
                              InvisibleStatusEffect::Sku,    RecoveryStatusEffect::Sku,
                              ShieldStatusEffect::Sku,       SilenceStatusEffect::Sku,
                              SleepStatusEffect::Sku,        TauntStatusEffect::Sku};
    for (std::size_t i = 0; i < skus.size(); ++i) {
        if (skus[i] == sku) return std::uint32_t{1} << i;
    }
    return std::uint32_t{1} << skus.size();
}

// Gives the loop controllers the status-effect table.
class StatusEffectFactory {
public:
    explicit StatusEffectFactory(const content::IStatusEffectTable* statusEffectTable)
        : m_statusEffectTable(statusEffectTable) {}

    const content::IStatusEffectTable* statusEffectTable() const { return m_statusEffectTable; }

private:
    const content::IStatusEffectTable* m_statusEffectTable;
};

}  // namespace kinfolds::battle
