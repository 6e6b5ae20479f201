/*
 * Reads and writes a player name and a list of friends as JSON. A standard exception while reading
 * is logged and noted through MarkDamaged instead of reaching the caller.
 */
#include "state/records/persistence_data_social.h"

#include "foundation/kernel/logging/log_channels.h"
#include "state/records/record_support.h"

namespace kinfolds::state {

void PersistenceDataSocial::ReadFromText(const std::string& text) {
    // The friends go before the check for empty text, so an empty text leaves no friends but keeps
    // the name.
    m_friends.clear();
    if (text.empty()) return;
    try {
        const Json document = ParseJson(text);
        // This read throws when "friends" is not an array, and it comes first so that the old name
        // then survives.
        const auto friends = OptionalArray(document, "friends");
        playerName = OptionalText(document, "playerName");
        for (const Json& entry : friends) {
            m_friends.push_back({OptionalText(entry, "uuid"), OptionalText(entry, "playerName")});
        }
    } catch (const std::exception&) {
        foundation::LogChannels::Persistence().LogError("Error parsing persistence for social.");
        MarkDamaged();
    }
}

std::string PersistenceDataSocial::ToText() const {
    Json friends = Json::array();
    for (const FriendInfo& entry : m_friends) {
        friends.push_back(Json::object({{"uuid", entry.uuid}, {"playerName", entry.playerName}}));
    }
    return RecordText({{"playerName", playerName}, {"friends", friends}});
}

void PersistenceDataSocial::ChangePlayerName(std::string name) {
    playerName = std::move(name);
    m_dirty = true;
}

}  // namespace kinfolds::state
