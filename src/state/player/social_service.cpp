/*
 * Holds the player's display name and the latest player search, and tells the rest of the game
 * about both through broadcasts. The networked service applies a rename to the local record first
 * and asks the server afterwards; the reply then confirms the name or puts back the one the server
 * still holds. Searches work the other way round, since their results change when the reply comes.
 * The mock answers from fixed data and broadcasts the same events, so listeners work with either.
 */
#include "state/player/social_service.h"

#include "foundation/kernel/logging/log_channels.h"
#include "foundation/messaging/message_data.h"
#include "foundation/messaging/messenger_service.h"
#include "network/network_service.h"
#include "player/playerActions.pb.h"

namespace kinfolds::state {

using foundation::IMessengerService;
using foundation::LogChannels;
using foundation::PlayerNameChangedData;
using network::ResponseStatus;
namespace Events = foundation::MessengerEvents;

SocialServiceGRPC::SocialServiceGRPC(std::shared_ptr<network::INetworkService> networkService,
                                     std::shared_ptr<IMessengerService> messengerService,
                                     std::shared_ptr<PersistenceDataSocial> persistenceDataSocial)
    : m_networkService(NotNull(std::move(networkService), "networkService")),
      m_messengerService(NotNull(std::move(messengerService), "messengerService")),
      m_persistenceDataSocial(NotNull(std::move(persistenceDataSocial), "persistenceDataSocial")) {}

std::string SocialServiceGRPC::GetUUID() const {
    return m_networkService->GetUUID();
}

// Reads the local record, so while a rename is out this is already the new name and not yet the
// server's.
std::string SocialServiceGRPC::GetPlayerName() const {
    return m_persistenceDataSocial->playerName;
}

void SocialServiceGRPC::SetPlayerNewName(std::string name, std::function<void()> onSuccess,
                                         std::function<void(ChangeNameError)> onError) {
    // Must be read before SetNameLocally overwrites the record.
    const std::string oldName = GetPlayerName();
    // Both refusals return before anything is changed, sent or broadcast. The empty check comes
    // first, so an empty name on an empty record reports EmptyNewName. The comparison is exact:
    // "ansa" counts as a new name for "Ansa".
    if (name.empty()) return InvokeIfSet(onError, ChangeNameError::EmptyNewName);
    if (name == oldName) return InvokeIfSet(onError, ChangeNameError::SameName);
    // Only the first of several overlapping renames notes the old name. Going from A to B and then
    // to C before any reply keeps A here; noting B for the second one would let its refusal bring
    // back a name the server never took.
    if (m_renamesOut++ == 0) m_heldName = oldName;
    SetNameLocally(name);

    rpc::player::ChangeNameRequest request;
    request.set_name(name);
    // The lambdas copy the name and the callbacks, because the reply can come after this method
    // has returned and its parameters are gone.
    auto onReply = [this, name, onSuccess](const rpc::player::ChangeNameResponse&) {
        --m_renamesOut;
        m_heldName = name;
        // Set again although it was set on sending: the refusal of another rename may have put an
        // older name back in the meantime.
        SetNameLocally(name);
        InvokeIfSet(onSuccess);
    };
    auto onFailure = [this, onError](const ResponseStatus& status) {
        --m_renamesOut;
        LogChannels::ServerActions().LogErrorFormat("Change player name response error: {0}", status.ErrorDetail);
        // The old name is back in the record before onError runs, so a callback that asks for the
        // name gets the restored one.
        SetNameLocally(m_heldName);
        InvokeIfSet(onError, ChangeNameError::Unknwon);
    };
    m_networkService->SendGameAction(NetworkActionsNames::Player::ChangeName, request, Bind(this, onReply),
                                     Bind(this, onFailure));
}

void SocialServiceGRPC::SetNameLocally(const std::string& name) {
    // The record changes before the broadcast, so a listener that calls GetPlayerName reads the
    // new name.
    m_persistenceDataSocial->ChangePlayerName(name);
    m_messengerService->Broadcast(Events::PlayerNameChanged, PlayerNameChangedData{name});
}

void SocialServiceGRPC::InitPlayerName(std::string name) {
    m_persistenceDataSocial->ChangePlayerName(std::move(name));
}

void SocialServiceGRPC::SearchPlayer(const std::string& text) {
    rpc::player::SearchRequest request;
    request.set_searchstring(text);
    auto onReply = [this](const rpc::player::SearchResponse& response) {
        // Cleared here and not on sending, so the earlier results can still be shown while the
        // request is out. A reply without matches leaves an empty list and is broadcast as well.
        m_playersFoundInSearch.clear();
        for (const auto& player : response.results()) {
            m_playersFoundInSearch.push_back({player.uid(), player.name()});
        }
        m_messengerService->Broadcast(Events::PlayerFoundInSearchUpdated);
    };
    auto onFailure = [this](const ResponseStatus& status) {
        LogChannels::ServerActions().LogErrorFormat("Search Player response error: {0}", status.ErrorDetail);
        // The search screen waits for this event.
        m_messengerService->Broadcast(Events::PlayerFoundInSearchUpdated);
    };
    m_networkService->SendGameAction(NetworkActionsNames::Player::Search, request, Bind(this, onReply),
                                     Bind(this, onFailure));
}

// The reference is to the live list, which the next successful search clears and refills; copy
// what must outlast it.
const std::vector<PlayerFoundInSearch>& SocialServiceGRPC::GetPlayersFoundInSearch() const {
    return m_playersFoundInSearch;
}

const std::vector<FriendInfo>& SocialServiceGRPC::GetFriends() const {
    return m_persistenceDataSocial->friends();
}

SocialServiceMock::SocialServiceMock()
    : m_friends{{"00020001", "Ansa"}, {"00020002", "Bertil"}, {"00020003", "Cleo"}, {"00020004", "Dario"},
                {"00020005", "Edda"}, {"00020006", "Femi"},   {"00020007", "Gwen"}} {}

std::string SocialServiceMock::GetUUID() const {
    return "Mock UUID";
}

std::string SocialServiceMock::GetPlayerName() const {
    return m_name;
}

void SocialServiceMock::SetPlayerNewName(std::string name, std::function<void()>,
                                         std::function<void(ChangeNameError)>) {
    // The argument is moved from here, so the broadcast below has to use m_name. An unchanged or
    // empty name is broadcast too.
    m_name = std::move(name);
    foundation::ServiceWrapper<IMessengerService>()->Broadcast(Events::PlayerNameChanged,
                                                               PlayerNameChangedData{m_name});
}

void SocialServiceMock::InitPlayerName(std::string name) {
    m_name = std::move(name);
}

void SocialServiceMock::SearchPlayer(const std::string&) {
    // The text is ignored and the list replaced whole, so repeated searches do not pile up. The
    // event goes out before this call returns.
    m_playersFoundInSearch = {{"00020001", "Ansa"}, {"00020007", "Gwen"}, {"00020007", "Hugo"}, {"00020007", "Ilse"}};
    foundation::ServiceWrapper<IMessengerService>()->Broadcast(Events::PlayerFoundInSearchUpdated);
}

const std::vector<PlayerFoundInSearch>& SocialServiceMock::GetPlayersFoundInSearch() const {
    return m_playersFoundInSearch;
}

const std::vector<FriendInfo>& SocialServiceMock::GetFriends() const {
    return m_friends;
}

}  // namespace kinfolds::state
