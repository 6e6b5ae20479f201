#pragma once

#include <string>

#include "base/collections.h"
#include "base/date_time.h"
#include "foundation/persistence/persistence_service.h"

namespace kinfolds::state {

// The record "rewards": lines of "key;value" that remember when the main loop's rewards were last collected.
class PersistenceDataRewards : public foundation::IPersistenceData {
public:
    static constexpr const char* RewardCollectedSku = "reward_collected";

    std::string id() const override { return "rewards"; }
    int version() const override { return 1; }
    void Reset() override;
    // Adds to the entries already held.
    void ReadFromText(const std::string& text) override;
    std::string ToText() const override;
    void UpgradeByVersion() override {}

    const OrderedMap<std::string, std::string>& rewards() const { return m_rewards; }
    bool IsLastTimeRewardCollectedDefined() const { return m_rewards.contains(RewardCollectedSku); }
    // The earliest date when none is stored or it does not parse.
    DateTime GetLastTimeRewardCollected() const;
    // Stores the server time of the registered network service.
    void UpdateTimeRewardCollected();

private:
    OrderedMap<std::string, std::string> m_rewards;
};

}  // namespace kinfolds::state
