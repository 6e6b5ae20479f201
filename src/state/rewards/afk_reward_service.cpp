/*
 * Works out the rewards that build up in a campaign as time passes, and claims them from the
 * server. The persistence record supplies the last collect time and the stage, and m_rules turns
 * them into amounts, so the getters change nothing. A claim only sends an action; the wallet, the
 * progress recorder and the collect time change when the reply arrives, using the amounts the
 * server gave rather than the local estimate. A failed action is just logged.
 */
#include "state/rewards/afk_reward_service.h"

#include "campaigns/campaignActions.pb.h"
#include "cheats/cheats.pb.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/messaging/messenger_service.h"
#include "foundation/time/time_utils.h"
#include "network/network_service.h"
#include "state/ports/game_ports.h"
#include "state/ports/progress_recorder_service.h"
#include "state/wallet/currency_service.h"

namespace kinfolds::state {
namespace {

using foundation::LogChannels;

// The callback keeps a view of the name, not a copy, so the characters must outlive the request.
// The callers here pass constexpr names.
network::ErrorCallback LogFailureOf(std::string_view actionName) {
    return [actionName](const network::ResponseStatus& status) {
        LogChannels::LogServerActionError(LogChannels::AFKLoop(), actionName, status.ErrorDetail);
    };
}

}  // namespace

// The pointers are checked once here, and the methods below use them without further checks.
AFKRewardService::AFKRewardService(const content::IKinfoldsContentCatalog& contentCatalog,
                                   std::shared_ptr<ICampaignIdleRecord> persistenceData,
                                   std::shared_ptr<network::INetworkService> networkService,
                                   std::shared_ptr<foundation::IMessengerService> messengerService,
                                   std::shared_ptr<ICurrencyService> currencyService,
                                   std::shared_ptr<IProgressRecorderService> progressRecorderService)
    : m_rules(contentCatalog),
      m_persistenceData(NotNull(std::move(persistenceData), "persistenceData")),
      m_networkService(NotNull(std::move(networkService), "networkService")),
      m_messengerService(NotNull(std::move(messengerService), "messengerService")),
      m_currencyService(NotNull(std::move(currencyService), "currencyService")),
      m_progressRecorderService(NotNull(std::move(progressRecorderService), "progressRecorderService")) {}

uint32_t AFKRewardService::GetSecondsSinceLastCollect(int campaignContentId) const {
    // ApplyClaim stamps the collect time from this same server clock, so the device's own clock
    // plays no part in the difference.
    return foundation::TimeUtils::GetSecondsBetweenTimestamps(GetLastTimeAFKRewardCollect(campaignContentId),
                                                              m_networkService->ServerTimeUTC());
}

uint32_t AFKRewardService::GetMaxSecondsPerCollection() const {
    return m_rules.GetMaxSecondsPerCollection();
}

battle::RewardPackResult AFKRewardService::GetPendingRewards(int campaignContentId) const {
    // Time and stage are read afresh on each call, so two calls may differ although nothing was
    // changed here.
    return m_rules.GetRewards(GetSecondsSinceLastCollect(campaignContentId), GetCurrentStage(campaignContentId));
}

float AFKRewardService::GetRewardPerSec(int campaignContentId, const std::string& currencySku) const {
    return m_rules.GetRewardPerSec(currencySku, GetCurrentStage(campaignContentId));
}

DateTime AFKRewardService::GetLastTimeAFKRewardCollect(int loopContentId) const {
    // A loop without data yields DateTime::MaxValue instead of a stored time, so callers must be
    // ready for that value.
    return m_persistenceData->HasCampaignLoopData(loopContentId)
               ? m_persistenceData->GetLastTimeAFKRewardCollect(loopContentId)
               : DateTime::MaxValue();
}

int AFKRewardService::GetCurrentStage(int campaignContentId) const {
    // A campaign without data counts as stage 1, which gives the rules a stage to work with.
    return m_persistenceData->HasCampaignLoopData(campaignContentId)
               ? m_persistenceData->GetCurrentLoopStage(campaignContentId)
               : 1;
}

void AFKRewardService::SetLastTimeCollected(int campaignContentId, DateTime dateTime) {
    // Without loop data this does nothing, so no entry is created for an unknown campaign.
    if (m_persistenceData->HasCampaignLoopData(campaignContentId))
        m_persistenceData->SetLastTimeAFKRewardCollect(campaignContentId, dateTime);
}

void AFKRewardService::ClaimPendingRewards(int campaignContentId) {
    // Being static, the name can be used inside the reply handler without a capture.
    static constexpr auto action = NetworkActionsNames::Campaign::AFKCollect;
    rpc::campaigns::AFKCollectRequest request;
    request.set_contentid(campaignContentId);
    // The campaign id is captured by value because the reply can arrive after this method has
    // returned.
    auto onReply = [this, campaignContentId](const rpc::campaigns::AFKCollectResponse& response) {
        try {
            ApplyClaim(campaignContentId, response.givencurrencies());
        } catch (const std::exception& failure) {
            LogChannels::LogServerActionException(LogChannels::AFKLoop(), action, failure);
        }
    };
    m_networkService->SendGameAction(action, request, Bind(this, onReply), LogFailureOf(action));
    m_networkService->FlushGameActions();
}

void AFKRewardService::ApplyClaim(int campaignContentId, const rpc::dtos::cheats::CurrenciesPackDTO& given) {
    // Idle time earns no unique items.
    const auto pack = CurrenciesCollection::CreateFromCurrenciesPackDTO(given);
    CurrenciesCollection earned;
    // Only fungible entries with an amount are carried over: 100 of one currency and 0 of another
    // leaves just the 100.
    for (const auto& [contentId, amount] : pack.fungibles()) {
        if (amount != 0) earned.AddFungible(contentId, amount);
    }
    const auto obtained =
        m_currencyService->Add(earned, ICurrencyService::Source::AFKCollect, ICurrencyService::Location::CampaignLoop,
                               m_currencyService->GenerateTransactionId());
    // What Add reports as obtained is recorded, not the amounts that were passed to it.
    m_progressRecorderService->RecordGetProgress(obtained, EnumName(CurrencySourceType::afk));
    // The new period starts at the server time when the reply is handled, not when the claim was
    // sent. It is stored before the broadcast, so a listener that asks for the pending rewards
    // already sees the new time.
    SetLastTimeCollected(campaignContentId, m_networkService->ServerTimeUTC());
    m_messengerService->Broadcast(foundation::MessengerEvents::AFKRewardsProcessed);
}

void AFKRewardService::CHEAT_SetLastTimeAFKCollected(int campaignContentId, DateTime dateTime) {
    constexpr auto action = NetworkActionsCheatNames::Cheat::CampaignLoops::ChangeLastTimeAFKCollected;
    rpc::cheats::ChangeCampaignAFKLastTimeCollectedRequest request;
    request.set_contentid(campaignContentId);
    *request.mutable_lasttimecollectedtimestamp() = protocol::ToTimestamp(dateTime);
    // The local time changes only in the reply handler, so a refused request leaves the stored
    // time as it was. The lambda copies the id and the date because it can outlive this call.
    m_networkService->SendGameAction(
        action, request, Bind(this, [=, this](const auto&) { SetLastTimeCollected(campaignContentId, dateTime); }),
        LogFailureOf(action));
    m_networkService->FlushGameActions();
}

}  // namespace kinfolds::state
