/*
 * Rolls a reward expression into a fixed result, then asks the server to pay it and credits what
 * the reply names. Callers roll first and pass that result to Send. m_idsInFlight holds an id from
 * just before its request goes out until a reply or an error has been handled.
 */
#include "missions/reward_collector.h"

#include "base/console.h"
#include "battle/rewards/reward_pack.h"
#include "battle/rewards/rewards_parser.h"
#include "cheats/cheats.pb.h"
#include "content/catalog/consumer_content_catalog.h"
#include "foundation/kernel/logging/log_channels.h"
#include "network/network_service.h"
#include "state/content/content_service.h"
#include "state/rewards/random_service.h"
#include "state/rewards/rewards_service.h"
#include "state/wallet/currency_service.h"

namespace kinfolds::missions {

using state::CurrenciesCollection;
using state::CurrencyServiceTracker;

RewardCollector::RewardCollector(MissionDependencies dependencies, CurrencyServiceTracker::Source source,
                                 std::string kind)
    : m_services(std::move(dependencies)), m_source(source), m_kind(std::move(kind)) {}

battle::RewardPackResult RewardCollector::Roll(const std::string& expression) const {
    // No expression gives an empty result without touching the random source.
    if (expression.empty()) return {};
    const auto pack = battle::RewardsParser::ParseRewardPack(expression, m_services.content->catalog().get(), true);
    return pack->Consolidate(*m_services.random->Item(state::RandomService::MissionsKey));
}

void RewardCollector::Send(int id, const battle::RewardPackResult& reward, Callbacks callbacks,
                           std::function<void(const CurrenciesCollection&)> onCredited) {
    // Captures copies, because the reply can arrive after Send has returned and its arguments are
    // gone.
    auto onReply = [=, this](const rpc::cheats::AddCurrenciesCheatResponse& response) {
        // The server has paid, so a screen that fails here must not leave the reward claimable.
        Guarded([&] { InvokeIfSet(callbacks.onResponseReceived, reward); });
        // The credit follows the amounts in the reply, not the reward that was asked for.
        const auto given = CurrenciesCollection::CreateFromCurrenciesPackDTO(response.givencurrencies());
        onCredited(m_services.currency->Add(given, m_source, CurrencyServiceTracker::Location::MissionsScreen,
                                            m_services.currency->GenerateTransactionId()));
        m_idsInFlight.erase(id);
    };
    auto onError = [this, id, onFailure = callbacks.onFailure](const network::ResponseStatus& status) {
        // Erased before onFailure runs, so that callback already sees the id as free.
        m_idsInFlight.erase(id);
        foundation::LogChannels::ServerActions().LogErrorFormat("{0} collect error: {1}", m_kind, status.ErrorDetail);
        InvokeIfSet(onFailure);
    };
    auto request = state::ToAddCurrenciesRequest(m_services.rewards->GetRewardsDictionaryFromRewardPackResult(reward));
    InvokeIfSet(callbacks.onRequestSent);
    // Marked before sending: if a reply came during the call, a later insert would leave the id in
    // flight for good.
    m_idsInFlight.insert(id);
    m_services.network->SendGameAction(NetworkActionsNames::Mission::Collect, request, Bind(this, onReply),
                                       Bind(this, onError));
}

}  // namespace kinfolds::missions
