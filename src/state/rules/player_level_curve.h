#pragma once

#include <cstdint>

#include "content/fwd.h"

namespace kinfolds::state {

// The player's level as a closed formula of total experience, and its inverse.
struct PlayerLevelCurve {
    static PlayerLevelCurve FromContent(const content::IConsumerContentCatalog& catalog);

    // The experience at which the level begins. Throws for a level below 1.
    uint64_t GetLevelBaseXp(int level) const;
    int GetLevelForXp(uint64_t xp) const;

    uint64_t baseValue = 0;
    uint64_t boostValue = 0;
    uint64_t multiplier = 0;
};

}  // namespace kinfolds::state
