#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/date_time.h"
#include "foundation/services/service_locator.h"
#include "protocol/fwd.h"
#include "state/rules/idle_rules.h"
#include "state/state_fwd.h"

namespace kinfolds::state {

// What a campaign earns while the player is away. The pending amounts are an estimate; a claim pays
// what the server grants and then broadcasts "AFKRewardsProcessed". A campaign that the record
// does not know yet has earned nothing.
class IAFKRewardService : public virtual foundation::IService {
public:
    virtual uint32_t GetSecondsSinceLastCollect(int campaignContentId) const = 0;
    virtual uint32_t GetMaxSecondsPerCollection() const = 0;
    virtual battle::RewardPackResult GetPendingRewards(int campaignContentId) const = 0;
    virtual void ClaimPendingRewards(int campaignContentId) = 0;
    virtual float GetRewardPerSec(int campaignContentId, const std::string& currencySku) const = 0;
    virtual DateTime GetLastTimeAFKRewardCollect(int loopContentId) const = 0;
    virtual void CHEAT_SetLastTimeAFKCollected(int campaignContentId, DateTime dateTime) = 0;
};

class AFKRewardService : public IAFKRewardService {
public:
    AFKRewardService(const content::IKinfoldsContentCatalog& contentCatalog,
                     std::shared_ptr<ICampaignIdleRecord> persistenceData,
                     std::shared_ptr<network::INetworkService> networkService,
                     std::shared_ptr<foundation::IMessengerService> messengerService,
                     std::shared_ptr<ICurrencyService> currencyService,
                     std::shared_ptr<IProgressRecorderService> progressRecorderService);

    void Dispose() override { EndLifetime(); }

    uint32_t GetSecondsSinceLastCollect(int campaignContentId) const override;
    uint32_t GetMaxSecondsPerCollection() const override;
    battle::RewardPackResult GetPendingRewards(int campaignContentId) const override;
    void ClaimPendingRewards(int campaignContentId) override;
    float GetRewardPerSec(int campaignContentId, const std::string& currencySku) const override;
    DateTime GetLastTimeAFKRewardCollect(int loopContentId) const override;
    void CHEAT_SetLastTimeAFKCollected(int campaignContentId, DateTime dateTime) override;

private:
    int GetCurrentStage(int campaignContentId) const;
    void SetLastTimeCollected(int campaignContentId, DateTime dateTime);
    void ApplyClaim(int campaignContentId, const rpc::dtos::cheats::CurrenciesPackDTO& given);

    IdleRules m_rules;
    std::shared_ptr<ICampaignIdleRecord> m_persistenceData;
    std::shared_ptr<network::INetworkService> m_networkService;
    std::shared_ptr<foundation::IMessengerService> m_messengerService;
    std::shared_ptr<ICurrencyService> m_currencyService;
    std::shared_ptr<IProgressRecorderService> m_progressRecorderService;
};

}  // namespace kinfolds::state
