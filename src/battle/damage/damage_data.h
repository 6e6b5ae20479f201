#pragma once

#include "battle/fwd.h"
#include "foundation/kernel/stats_data.h"

#include <array>
#include <string>

namespace kinfolds::battle {

enum class DamageSource { NormalHit = 0, Projectile = 1, DamageOverTime = 2, BounceBack = 3, COUNT = 4 };
enum class DamageType { Kinetic = 0, NotDetermined = 1, InstaKill = 2 };

// One factor for each DamageSource, each 1 at first.
struct DamageSourceMultipliers {
    float& operator[](DamageSource source) { return values.at(static_cast<std::size_t>(source)); }
    float operator[](DamageSource source) const { return values.at(static_cast<std::size_t>(source)); }

    std::array<float, static_cast<std::size_t>(DamageSource::COUNT)> values{1, 1, 1, 1};
};

// Who damage or healing comes from, with the stats it had at the time.
struct SourceData {
    // Nobody: the stat formula, lifesteal and bounce-back have no attacker to work with.
    static const SourceData Empty;

    int battleId = -1;
    int contentId = -1;
    StatsData stats;
};

// A request to damage a hero. The setters return the request, so that they can be chained.
class DamageInputData {
public:
    // How the amount is spread over time.
    enum class DamageMode { Plain = 0, AttackAnimation = 1, DoT = 2, Laser = 3 };

    DamageInputData(float amount, bool canBeCritical, DamageSource damageSource, DamageType damageType)
        : amount(amount), canBeCritical(canBeCritical), damageSource(damageSource), damageType(damageType) {}

    // The setters are here, where the calls that chain them can be made into one: every hit of a battle builds one.
    DamageInputData& SetSourceData(const SourceData& source) {
        sourceData = source;
        return *this;
    }
    DamageInputData& SetPlainDamage(float damage);
    DamageInputData& SetAttackAnimationDamage(float damage, float animationDuration, int eventCount);
    DamageInputData& SetDoTDamage(float damage, float duration, float interval);
    DamageInputData& SetLaserDamage(float damage, float animationDuration, int eventCount, float laserDuration,
                                    float interval);
    DamageInputData& SetDamageMultiplier(float multiplier) {
        damageMultiplier = multiplier;
        return *this;
    }
    DamageInputData& SetAffectedByBounce(bool affected) {
        affectedByBounce = affected;
        return *this;
    }
    DamageInputData& SetIgnoreStats(bool ignore) {
        ignoreStats = ignore;
        return *this;
    }
    DamageInputData& SetLifesteal(float share) {
        lifesteal = share;
        return *this;
    }

    // The share of `damage` that one event or tick of this request's mode deals. Every hit asks, and most are plain.
    float ModifyDamageAmount(float damage) const {
        return m_damageMode == DamageMode::Plain ? damage : SpreadDamageAmount(damage);
    }

    std::string ToString() const;

    float amount;
    bool canBeCritical;
    DamageSource damageSource;
    DamageType damageType;
    SourceData sourceData;
    float damageMultiplier = 1;
    bool affectedByBounce = true;
    bool ignoreStats = false;
    // The larger of this and the attacker's own stat counts.
    float lifesteal = 0;

private:
    // ModifyDamageAmount of a mode that spreads the amount in time.
    float SpreadDamageAmount(float damage) const;

    DamageMode m_damageMode = DamageMode::Plain;
    float m_damageDuration = 1;
    float m_damageAnimationDuration = 1;
    int m_damageEventCount = 1;
    float m_damageInterval = 1;
};

struct DamageOutputData {
    // What reached the hit points, after shields.
    float amount = 0;
    bool isCriticalHit = false;
    DamageSource damageSource = DamageSource::NormalHit;
    DamageType damageType = DamageType::Kinetic;

    std::string ToString() const;
};

struct DamageModifier {
    DamageSource source = DamageSource::NormalHit;
    float multiplier = 1;
    bool teamAffected = false;

    friend bool operator==(const DamageModifier&, const DamageModifier&) = default;
};

struct HealingInputData {
    HealingInputData(float amount, float healingMultiplier, const SourceData& sourceData = SourceData::Empty)
        : amount(amount), healingMultiplier(healingMultiplier), sourceData(sourceData) {}

    float amount;
    float healingMultiplier;
    SourceData sourceData;
};

}  // namespace kinfolds::battle
