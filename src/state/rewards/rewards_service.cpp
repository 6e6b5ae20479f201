#include "state/rewards/rewards_service.h"

#include <algorithm>

#include "battle/rewards/reward_pack.h"
#include "battle/rewards/rewards_parser.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/currency/currency_table.h"
#include "dtos/rewardsDTOs.pb.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/messaging/messenger_service.h"
#include "network/network_service.h"
#include "state/content/content_service.h"
#include "state/gear/gear_service.h"
#include "state/ports/progress_recorder_service.h"
#include "state/records/persistence_data_currencies.h"
#include "state/records/persistence_data_rewards.h"
#include "state/rewards/random_service.h"
#include "state/wallet/currency_service.h"
#include "testing/rewards/testRewards.pb.h"

namespace kinfolds::state {

using battle::RewardPackResult;
using foundation::LogChannels;
using foundation::ServiceWrapper;
using Location = CurrencyServiceTracker::Location;
using Source = CurrencyServiceTracker::Source;
namespace Events = foundation::MessengerEvents;

RewardsService::RewardsService(std::shared_ptr<RandomService> randomService,
                               std::shared_ptr<IContentService> contentService,
                               std::shared_ptr<network::INetworkService> networkService,
                               std::shared_ptr<ICurrencyService> currencyService,
                               std::shared_ptr<foundation::IPersistenceService> persistenceService,
                               std::shared_ptr<IProgressRecorderService> progressRecorderService)
    : m_randomService(NotNull(std::move(randomService), "randomService")),
      m_contentService(NotNull(std::move(contentService), "contentService")),
      m_networkService(NotNull(std::move(networkService), "networkService")),
      m_currencyService(NotNull(std::move(currencyService), "currencyService")),
      m_progressRecorderService(NotNull(std::move(progressRecorderService), "progressRecorderService")),
      m_persistenceService(NotNull(std::move(persistenceService), "persistenceService")) {}

void RewardsService::ConfirmCollectMainLoopsRewards(const CurrenciesCollection& rewards) {
    ApplyLoopRewards(rewards, Source::MainLoopCollect, Location::MainLoop, CurrencySourceType::main_loop);
    if (const auto record = m_persistenceService->GetPersistence<PersistenceDataRewards>())
        record->UpdateTimeRewardCollected();
    m_progressRecorderService->RecordProgress(ObjectiveSkus::LoopKinfoldCollectReward,
                                              LoopKinfoldCollectRewardProgressData());
    ServiceWrapper<foundation::IMessengerService>()->Broadcast(Events::MainLoopRewardsCollected, true);
}

void RewardsService::ConfirmCollectSecondaryLoopsRewards(int loopContentId, const CurrenciesCollection& rewards) {
    ApplyLoopRewards(rewards, Source::SecondaryLoopCollect, Location::SecondaryLoop,
                     CurrencySourceType::secondary_loop);
    ServiceWrapper<foundation::IMessengerService>()->Broadcast(Events::SecondaryLoopRewardsProcessed, loopContentId);
}

void RewardsService::ApplyLoopRewards(const CurrenciesCollection& currencies, Source source, Location location,
                                      CurrencySourceType itemSourceType) {
    const CurrenciesCollection obtained =
        m_currencyService->Add(currencies, source, location, m_currencyService->GenerateTransactionId());
    m_progressRecorderService->RecordGetProgress(obtained, EnumName(itemSourceType));
}

rpc::dtos::rewards::RewardsDTO RewardsService::GetRewardsDTOFromPackResult(const RewardPackResult& result) const {
    return GenerateUUIDs(result).ToRewardsDTO();
}

CurrenciesCollection RewardsService::GetCurrencyCollectionFromPackResult(const RewardPackResult& result) const {
    return GenerateUUIDs(result);
}

CurrenciesCollection RewardsService::GenerateUUIDs(const RewardPackResult& result) const {
    return GenerateUUIDs(GetRewardsDictionaryFromRewardPackResult(result));
}

CurrenciesCollection RewardsService::GenerateUUIDs(const AmountsByContentId& amounts) const {
    CurrenciesCollection collection;
    for (const auto& [contentId, amount] : amounts) {
        const auto* currency = m_contentService->catalog()->CurrencyTable()->GetDefinition(contentId);
        if (!currency) {
            LogChannels::Rewards().LogErrorFormat("The reward with content id {0} is not a currency. Skipping.",
                                                  contentId);
            continue;
        }
        if (currency->Fungible()) {
            collection.AddFungible(contentId, amount);
            continue;
        }
        for (int unit = 0; unit < static_cast<int>(amount); ++unit) {
            std::string instanceId = PersistenceDataCurrencies::GenerateUniqueId();
            if (currency->CurrencyTypeDef()->Id() == GearCurrencyTypeId) {
                collection.AddGear(contentId, std::move(instanceId),
                                   ServiceWrapper<GearService>()->GenerateRandomSubstats(contentId));
            } else {
                collection.AddNonFungible(contentId, std::move(instanceId));
            }
        }
    }
    return collection;
}

RewardPackResult RewardsService::WithinOneRequest(const RewardPackResult& result) const {
    RewardPackResult within;
    std::uint32_t itemsLeft = MostItemsAtOnce;
    for (const auto& [sku, amount] : result.currencies()) {
        const auto* currency = m_contentService->catalog()->CurrencyTable()->GetDefinitionBySku(sku);
        if (!currency || currency->Fungible()) {
            within.Add(sku, amount);
        } else if (const std::uint32_t taken = std::min(amount, itemsLeft); taken > 0) {
            within.Add(sku, taken);
            itemsLeft -= taken;
        }
    }
    return within;
}

AmountsByContentId RewardsService::GetRewardsDictionaryFromRewardPackResult(const RewardPackResult& result) const {
    AmountsByContentId amounts;
    for (const auto& [sku, amount] : result.currencies()) {
        amounts[m_contentService->catalog()->CurrencyTable()->GetIdFromSku(sku)] += amount;
    }
    return amounts;
}

rpc::dtos::rewards::RewardsDTO RewardsService::RewardsDTOFromRewardsCollection(const CurrenciesCollection& collection) {
    return collection.ToRewardsDTO();
}

RewardsService::AmountsBySku RewardsService::GetAllPotentialRewards(const std::string& expression) const {
    const auto pack = battle::RewardsParser::ParseRewardPack(expression, m_contentService->catalog().get(), true);
    return RemoveDuplicatedRewards(pack->ConsolidateAllPossibleRewards().currencies());
}

RewardsService::AmountsBySku RewardsService::RemoveDuplicatedRewards(
    const std::vector<std::pair<std::string, uint32_t>>& rewards) {
    AmountsBySku largest;
    for (const auto& [sku, amount] : rewards) {
        largest[sku] = std::max(ValueOr(largest, sku), amount);
    }
    return largest;
}

void RewardsService::SendCollectCustomRewardsRequest(const std::string& expression,
                                                     const CurrenciesCollection& rewards) {
    rpc::testing::rewards::TestCollectCustomRewardRequest request;
    request.set_expression(expression);
    *request.mutable_rewards() = rewards.ToRewardsDTO();
    m_networkService->SendGameAction(NetworkActionsUnitTestNames::Test::Rewards::CollectCustom, request, {},
                                     [](const network::ResponseStatus& status) {
                                         LogChannels::ServerActions().LogErrorFormat(
                                             "TestCollectCustomRewardRequest error: {0}", status.ErrorDetail);
                                     });
}

void RewardsService::TEST_CollectRewardExpression(const std::string& expression) {
    const std::string transactionId = m_currencyService->GenerateTransactionId();
    std::unique_ptr<battle::RewardPack> pack;
    try {
        pack = battle::RewardsParser::ParseRewardPack(expression, m_contentService->catalog().get(), true);
    } catch (const std::exception& failure) {
        throw Exception("Something failed parsing the reward " + expression + ":" + failure.what());
    }
    const RewardPackResult outcome = pack->Consolidate(*m_randomService->Item(RandomService::MainLoopRewardsKey));
    CurrenciesCollection granted;
    for (const auto& [sku, amount] : outcome.currencies()) {
        const int contentId = m_contentService->catalog()->CurrencyTable()->GetIdFromSku(sku);
        const auto instances = m_currencyService->Add(contentId, amount, Source::Test, Location::Test, transactionId);
        if (instances.empty()) granted.AddFungible(contentId, amount);
        for (const auto& instance : instances) {
            granted.AddNonFungible(instance->contentId, instance->instanceId);
        }
    }
    SendCollectCustomRewardsRequest(expression, granted);
}

}  // namespace kinfolds::state
