#pragma once

#include <string>
#include <vector>

#include "foundation/persistence/persistence_service.h"

namespace kinfolds::state {

struct FriendInfo {
    std::string uuid;
    std::string playerName;

    bool operator==(const FriendInfo&) const = default;
};

// The record "social": the player's display name, empty until it is set, and the friends.
class PersistenceDataSocial : public foundation::IPersistenceData {
public:
    std::string id() const override { return "social"; }
    int version() const override { return 1; }
    // Both keep the name.
    void Reset() override { m_friends.clear(); }
    void ResetAllData() { Reset(); }
    void ReadFromText(const std::string& text) override;
    std::string ToText() const override;
    void UpgradeByVersion() override {}

    void ChangePlayerName(std::string name);
    const std::vector<FriendInfo>& friends() const { return m_friends; }

    std::string playerName;

private:
    std::vector<FriendInfo> m_friends;
};

}  // namespace kinfolds::state
