/*
 * Asks the server for the player's starting data and hands the reply out to the services that own
 * each part. Sending and processing are separate steps: the callbacks only store the reply and the
 * request's state, and nothing reaches the services until ProcessBootstrapResponse is called.
 */
#include "app/application/bootstrap_service.h"

#include "foundation/kernel/logging/log_channels.h"
#include "kinfold/kinfold_service.h"
#include "network/network_service.h"
#include "state/player/player_profile_service.h"
#include "state/player/social_service.h"
#include "state/rewards/random_service.h"
#include "state/wallet/currency_service.h"
#include "ui/framework/ui_service.h"

namespace kinfolds::app {
namespace {

// Copies the entries sorted by key, so the services get them in the same order whatever order the
// reply's map gives.
template <class Ordered, class Map>
Ordered InKeyOrder(const Map& map) {
    const auto sorted = protocol::SortedByKey(map);
    return Ordered(sorted.begin(), sorted.end());
}

}  // namespace

void BootstrapService::SendBootstrapRequest() {
    // Set before the send, so that it cannot overwrite the state that a callback sets.
    m_state = RequestState::WaitingForResponse;
    const auto onReply = [this](const rpc::game::BootstrapResponse& reply) {
        m_response = reply;
        m_state = RequestState::Success;
    };
    const auto onFailure = [this](const network::ResponseStatus& status) {
        foundation::LogChannels::Network().LogCriticalFormat("Bootstrap information not received. Error {0} + {1}",
                                                             status.StatusCode, status.ErrorDetail);
        m_state = RequestState::Error;
    };
    m_services.network->SendGameAction(NetworkActionsNames::Game::Bootstrap, {}, Bind(this, onReply),
                                       Bind(this, onFailure));
}

// Does nothing until a reply has been stored. A failed request leaves m_response as it was.
void BootstrapService::ProcessBootstrapResponse() {
    if (!m_response) return;
    if (m_response->has_profile()) ProcessProfile(m_response->profile());
    // ProcessKinfold compares the public info's id, so a kinfold without that info is passed over.
    if (m_response->kinfold().has_publicinfo()) ProcessKinfold(m_response->kinfold());
}

void BootstrapService::ProcessProfile(const rpc::dtos::player::ProfileDTO& profile) const {
    if (!profile.name().empty()) m_services.social->InitPlayerName(profile.name());
    m_services.random->InitializeSeeds(InKeyOrder<OrderedMap<std::string, std::int64_t>>(profile.seeds()));
    m_services.currency->ProcessBootstrapResponse(InKeyOrder<OrderedMap<int, int>>(profile.fungibles()));
    m_services.playerProfile->SetPlayerLevel(profile.level());
}

void BootstrapService::ProcessKinfold(const rpc::dtos::kinfolds::KinfoldDTO& kinfold) const {
    // Read before SetNewKinfold, so that the comparison is with the id held until now. From "a" to
    // "b" is a change; from none to "b" is not, and opens no screen.
    const std::string localId = m_services.kinfold->GetKinfoldId();
    m_services.kinfold->SetNewKinfold(kinfold);
    const bool changed = !localId.empty() && localId != kinfold.publicinfo().id();
    if (changed && m_services.isInitialSequenceCompleted()) m_services.ui->OpenScreen("WelcomeToKinfoldScreen");
}

}  // namespace kinfolds::app
