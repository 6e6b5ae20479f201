/*
 * Works out what a campaign earns over idle time, from rates and a time cap copied out of the
 * content when the object is built. After that the queries read the copies and never go back to
 * the catalog. GetRewardPerSec and GetRewards both go through RateAtStage, so a rate and the
 * amount collected at it follow the same formula.
 */
#include "state/rules/idle_rules.h"

#include <algorithm>

#include "base/numbers.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/frontline_afk_reward.h"
#include "content/tables/frontline_afk_reward_setting.h"

namespace kinfolds::state {
namespace {

// The server leaves completed chapters out of the rate, so the estimate does too.
float RateAtStage(const AFKCurrency& currency, int stage) {
    // The stage being played is not completed yet, hence the minus 1: with a base of 0.5 and a
    // boost of 0.25, stage 3 gives 0.5 + 0.25 * 2 = 1 per second.
    return currency.GetTotalCurrencyPerSec(stage - 1, 0);
}

}  // namespace

float AFKCurrency::GetTotalCurrencyPerSec(int completedStages, int completedChapters) const {
    return baseValue + boostPerCompletedStages * static_cast<float>(completedStages) +
           boostPerCompletedChapter * static_cast<float>(completedChapters);
}

IdleRules::IdleRules(const content::IKinfoldsContentCatalog& catalog) {
    for (const auto* row : catalog.GetTable<content::IFrontlineAFKRewardTable>()->GetDefinitions()) {
        if (!row->Enabled()) continue;
        m_currenciesRewardedPerSec.push_back({row->CurrencySku(), row->BaseValuePerSec(), row->BoostPerCompletedLevel(),
                                              row->BoostPerCompletedChapter()});
    }
    const auto settings = catalog.GetTable<content::IFrontlineAFKRewardSettingTable>()->GetDefinitions();
    // Without a settings row the cap stays 0, and each reward then comes out as 0.
    if (!settings.empty())
        m_maxSecondsPerCollection = static_cast<uint32_t>(settings.front()->MaxSecondsPerCollection());
}

float IdleRules::GetRewardPerSec(const std::string& currencySku, int stage) const {
    const auto found = std::ranges::find(m_currenciesRewardedPerSec, currencySku, &AFKCurrency::currencySku);
    return found == m_currenciesRewardedPerSec.end() ? 0 : RateAtStage(*found, stage);
}

battle::RewardPackResult IdleRules::GetRewards(uint32_t secondsSinceLastCollect, int stage) const {
    // Time beyond the cap earns nothing: 5000 seconds under a cap of 3600 count as 3600.
    const auto seconds = static_cast<float>(std::min(secondsSinceLastCollect, m_maxSecondsPerCollection));
    battle::RewardPackResult rewards;
    for (const AFKCurrency& currency : m_currenciesRewardedPerSec) {
        rewards.Add(currency.currencySku, ToInt<uint32_t>(RateAtStage(currency, stage) * seconds));
    }
    return rewards;
}

}  // namespace kinfolds::state
