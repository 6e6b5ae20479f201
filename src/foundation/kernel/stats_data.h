#pragma once

#include <string>
#include <string_view>

namespace kinfolds::foundation {

enum class StatsSource { Hero = 0, Gear = 1 };

// The twelve combat stats of a hero or of a piece of gear. The server works with the same
// numbers, so every formula over them stays in single precision and in a fixed order.
struct StatsData {
    using Field = float StatsData::*;

    float hp = 0;
    float attack = 0;
    float attackSpeed = 0;
    float critChance = 0;
    float critDmg = 0;
    float def = 0;
    float magicAtk = 0;
    float physicAtk = 0;
    float magicRes = 0;
    float physicRes = 0;
    float lifesteal = 0;
    float recovery = 0;

    // The field that a stat sku ("hp", "critChance", ...) names, or null.
    static Field FindField(std::string_view name);

    // Saturates at the ends of the integer range; not a number gives 0.
    int GetPower(float hpMultiplier, float attackMultiplier, float defenseMultiplier, float criticalChanceMultiplier,
                 float magicResistanceMultiplier, float physicalResistanceMultiplier, float exponentValue = 1) const;

    // Seconds between two attacks. An unusable attack speed is repaired to 1 in this value.
    float GetAttackCooldown() {
        if (!(attackSpeed > 0)) {
            attackSpeed = 1;
        }
        return 1 / attackSpeed;
    }
    // The same, leaving an unusable attack speed as it is.
    float AttackCooldown() const { return attackSpeed > 0 ? 1 / attackSpeed : 1; }

    std::string ToString() const;

    friend StatsData operator+(const StatsData& a, const StatsData& b);
    friend StatsData operator-(const StatsData& a, const StatsData& b);
    friend bool operator==(const StatsData&, const StatsData&) = default;
};

}  // namespace kinfolds::foundation
