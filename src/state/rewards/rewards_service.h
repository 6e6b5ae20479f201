#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/collections.h"
#include "foundation/services/service_locator.h"
#include "state/ports/progress_data.h"
#include "state/rules/currencies_collection.h"
#include "state/state_fwd.h"
#include "state/wallet/currency_service_tracker.h"

namespace kinfolds::state {

// Stands between rolled rewards and the wallet. It gives unique rewards their instance ids and
// substats before they are sent to the server, and applies a collection once it is confirmed.
class RewardsService : public virtual foundation::IService {
public:
    using AmountsBySku = OrderedMap<std::string, uint32_t>;

    RewardsService(std::shared_ptr<RandomService> randomService, std::shared_ptr<IContentService> contentService,
                   std::shared_ptr<network::INetworkService> networkService,
                   std::shared_ptr<ICurrencyService> currencyService,
                   std::shared_ptr<foundation::IPersistenceService> persistenceService,
                   std::shared_ptr<IProgressRecorderService> progressRecorderService);

    void Dispose() override {}

    void ConfirmCollectMainLoopsRewards(const CurrenciesCollection& rewards);
    void ConfirmCollectSecondaryLoopsRewards(int loopContentId, const CurrenciesCollection& rewards);
    // Credits the wallet under one transaction id and records what was obtained.
    void ApplyLoopRewards(const CurrenciesCollection& currencies, CurrencyServiceTracker::Source source,
                          CurrencyServiceTracker::Location location, CurrencySourceType itemSourceType);

    // These make new instance ids on every call. A currency without a row is logged and skipped.
    rpc::dtos::rewards::RewardsDTO GetRewardsDTOFromPackResult(const battle::RewardPackResult& result) const;
    CurrenciesCollection GetCurrencyCollectionFromPackResult(const battle::RewardPackResult& result) const;
    CurrenciesCollection GenerateUUIDs(const battle::RewardPackResult& result) const;
    CurrenciesCollection GenerateUUIDs(const AmountsByContentId& amounts) const;

    // As much of a reward as one request may carry: every fungible amount, and unique items in order up to
    // `MostItemsAtOnce`. A currency without a row is kept, for the conversion to log and skip.
    battle::RewardPackResult WithinOneRequest(const battle::RewardPackResult& result) const;

    // A sku without a row is filed under -1.
    AmountsByContentId GetRewardsDictionaryFromRewardPackResult(const battle::RewardPackResult& result) const;
    static rpc::dtos::rewards::RewardsDTO RewardsDTOFromRewardsCollection(const CurrenciesCollection& collection);

    // The most of each currency that the expression can give. Throws when it does not parse.
    AmountsBySku GetAllPotentialRewards(const std::string& expression) const;
    static AmountsBySku RemoveDuplicatedRewards(const std::vector<std::pair<std::string, uint32_t>>& rewards);

    void SendCollectCustomRewardsRequest(const std::string& expression, const CurrenciesCollection& rewards);
    // Rolls the expression, grants the outcome and tells the server.
    void TEST_CollectRewardExpression(const std::string& expression);

private:
    std::shared_ptr<RandomService> m_randomService;
    std::shared_ptr<IContentService> m_contentService;
    std::shared_ptr<network::INetworkService> m_networkService;
    std::shared_ptr<ICurrencyService> m_currencyService;
    std::shared_ptr<IProgressRecorderService> m_progressRecorderService;
    std::shared_ptr<foundation::IPersistenceService> m_persistenceService;
};

}  // namespace kinfolds::state
