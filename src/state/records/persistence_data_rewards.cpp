/*
 * Keeps string pairs in an ordered map and saves each as one line of text. The collect time is
 * simply the entry under RewardCollectedSku, written as a timestamp of the server time and parsed
 * again when it is asked for.
 */
#include "state/records/persistence_data_rewards.h"

#include "base/text.h"
#include "foundation/time/time_utils.h"
#include "network/network_service.h"

namespace kinfolds::state {

using foundation::TimeUtils;

void PersistenceDataRewards::Reset() {
    m_rewards.clear();
    m_dirty = true;
}

void PersistenceDataRewards::ReadFromText(const std::string& text) {
    for (const std::string& line : Split(ReplaceAll(text, "\r", "\n"), '\n', true)) {
        const auto parts = Split(line, ';');
        // A line without a semicolon is skipped. "a;b;c" stores b under a, and a later line with
        // the same key replaces the earlier one.
        if (parts.size() >= 2) m_rewards[parts[0]] = parts[1];
    }
}

std::string PersistenceDataRewards::ToText() const {
    std::string text;
    for (const auto& [key, value] : m_rewards) {
        text += key + ";" + value + "\n";
    }
    return text;
}

DateTime PersistenceDataRewards::GetLastTimeRewardCollected() const {
    return TimeUtils::ServerTimestampToDateTime(ValueOr(m_rewards, RewardCollectedSku));
}

void PersistenceDataRewards::UpdateTimeRewardCollected() {
    const DateTime now = foundation::ServiceWrapper<network::INetworkService>()->ServerTimeUTC();
    m_rewards[RewardCollectedSku] = TimeUtils::DateTimeToTimestamp(now);
    m_dirty = true;
}

}  // namespace kinfolds::state
