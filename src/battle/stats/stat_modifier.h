#pragma once

#include "battle/fwd.h"
#include "content/tables/fwd.h"
#include "foundation/kernel/stats_data.h"

#include <span>
#include <string>

namespace kinfolds::battle {

// Raises or lowers one stat of a hero by a share of its value.
struct StatModifier {
    enum class Source { StatusEffect = 0, Passive = 1, COUNT = 2 };

    bool buff = false;
    std::string statSku;
    float multiplier = 0;

    friend bool operator==(const StatModifier&, const StatModifier&) = default;
};

// A StatModifier whose stat has been looked up, so that applying it again costs no lookup.
struct ResolvedStatModifier {
    // Null for a sku without a stat row; the modifier then changes nothing.
    StatsData::Field field = nullptr;
    bool buff = false;
    float multiplier = 0;

    friend bool operator==(const ResolvedStatModifier&, const ResolvedStatModifier&) = default;
};

// Applies modifiers one after the other, each to the value the one before produced.
struct BuffedStatsCalculator {
    static ResolvedStatModifier Resolve(const StatModifier& modifier, const content::IStatTable& statTable);

    static StatsData ApplyBuffedStats(StatsData stats, std::span<const StatModifier> modifiers,
                                      const content::IStatTable& statTable);
    static StatsData ApplyBuffedStats(StatsData stats, std::span<const ResolvedStatModifier> modifiers);
};

}  // namespace kinfolds::battle
