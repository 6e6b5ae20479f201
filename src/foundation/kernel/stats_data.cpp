/*
 * Looks up, combines, weighs and prints combat stats. One table pairs the text name of each stat
 * with its member pointer, and the lookup, the sum and the difference all walk it. A stat missing
 * from the table would be unknown by name and would keep the left operand's value in sums and
 * differences. GetPower and ToString name their fields directly, so they need their own edit when
 * a stat is added.
 */
#include "foundation/kernel/stats_data.h"

#include "base/format.h"
#include "base/numbers.h"

#include <cmath>

namespace kinfolds::foundation {
namespace {

struct NamedField {
    std::string_view name;
    StatsData::Field field;
};

constexpr NamedField Fields[] = {
    {"hp", &StatsData::hp},
    {"attack", &StatsData::attack},
    {"attackSpeed", &StatsData::attackSpeed},
    {"critChance", &StatsData::critChance},
    {"critDmg", &StatsData::critDmg},
    {"def", &StatsData::def},
    {"magicAtk", &StatsData::magicAtk},
    {"physicAtk", &StatsData::physicAtk},
    {"magicRes", &StatsData::magicRes},
    {"physicRes", &StatsData::physicRes},
    {"lifesteal", &StatsData::lifesteal},
    {"recovery", &StatsData::recovery},
};

}  // namespace

StatsData::Field StatsData::FindField(std::string_view name) {
    for (const NamedField& entry : Fields) {
        // The match is exact and case-sensitive: "critChance" is found, "critchance" is not.
        if (entry.name == name) {
            return entry.field;
        }
    }
    return nullptr;
}

int StatsData::GetPower(float hpMultiplier, float attackMultiplier, float defenseMultiplier,
                        float criticalChanceMultiplier, float magicResistanceMultiplier,
                        float physicalResistanceMultiplier, float exponentValue) const {
    // Only hp, attack, def, critChance, magicRes and physicRes count. With hp 100 at 0.5, attack
    // 20 at 2, the other multipliers 0 and exponent 1, the power is 50 + 40 = 90.
    float sum = hp * hpMultiplier + attack * attackMultiplier;
    sum += def * defenseMultiplier;
    sum += critChance * criticalChanceMultiplier;
    sum += magicRes * magicResistanceMultiplier;
    sum += physicRes * physicalResistanceMultiplier;
    // The power is taken in double precision and narrowed to float before it is rounded. A
    // negative sum with a fractional exponent has no real result and gives not a number.
    const auto power = static_cast<float>(std::pow(static_cast<double>(sum), static_cast<double>(exponentValue)));
    return RoundToInt(power);
}

std::string StatsData::ToString() const {
    return Format(
        "HP: {0}\nDefense: {1}\nAttack: {2}\nAttack Speed: {3}\nCritical Chance: {4}\nCritical Damage: {5}\n"
        "Magic Attack: {6}\nPhysical Attack: {7}\nMagic Resistance: {8}\nPhysical Resistance: {9}\n"
        "Lifesteal: {10}\nRecovery: {11}",
        hp, def, attack, attackSpeed, critChance, critDmg, magicAtk, physicAtk, magicRes, physicRes, lifesteal,
        recovery);
}

StatsData operator+(const StatsData& a, const StatsData& b) {
    StatsData sum = a;
    for (const NamedField& entry : Fields) {
        sum.*entry.field += b.*entry.field;
    }
    return sum;
}

StatsData operator-(const StatsData& a, const StatsData& b) {
    StatsData difference = a;
    for (const NamedField& entry : Fields) {
        difference.*entry.field -= b.*entry.field;
    }
    return difference;
}

}  // namespace kinfolds::foundation
