#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "battle/rewards/reward_pack_result.h"
#include "content/fwd.h"

namespace kinfolds::state {

// One currency that a campaign earns while the player is away.
struct AFKCurrency {
    float GetTotalCurrencyPerSec(int completedStages, int completedChapters) const;

    std::string currencySku;
    float baseValue = 0;
    float boostPerCompletedStages = 0;
    float boostPerCompletedChapter = 0;
};

// What idle time is worth at a campaign stage. It reads the content once.
class IdleRules {
public:
    explicit IdleRules(const content::IKinfoldsContentCatalog& catalog);

    uint32_t GetMaxSecondsPerCollection() const { return m_maxSecondsPerCollection; }
    // 0 for a currency that is not earned idly. Stages count from 1 within each chapter.
    float GetRewardPerSec(const std::string& currencySku, int stage) const;
    // One entry for every idle currency, even at 0.
    battle::RewardPackResult GetRewards(uint32_t secondsSinceLastCollect, int stage) const;

private:
    std::vector<AFKCurrency> m_currenciesRewardedPerSec;
    uint32_t m_maxSecondsPerCollection = 0;
};

}  // namespace kinfolds::state
