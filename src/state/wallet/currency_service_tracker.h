#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "analytics/schema/value_types.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "state/state_fwd.h"

namespace kinfolds::state {

// Reports every change of the wallet to analytics, with the balance after it.
class CurrencyServiceTracker {
public:
    // Why and where a currency changed. Both travel by member name.
    enum class Source {
        MainLoopCollect,
        SecondaryLoopCollect,
        SecondaryLoopRankUp,
        CampaignLoopCollect,
        AFKCollect,
        MissionCollect,
        MilestoneCollect,
        ShopPurchase,
        ShopPurchaseAll,
        ShopRefresh,
        HeroLevelUp,
        HeroRankUp,
        AddGearSubstat,
        Cheat,
        Test,
        Debug
    };
    enum class Location {
        MainLoop,
        SecondaryLoop,
        CampaignLoop,
        MissionsScreen,
        HeroShop,
        GearShop,
        HeroScreen,
        Cheat,
        Test
    };

    static constexpr const char* LOG_CHANNEL = "CurrencyServiceTracker";

    // The wallet owns its tracker. Without all three services the tracker logs an error and reports nothing.
    CurrencyServiceTracker(std::shared_ptr<IContentService> contentService,
                           std::shared_ptr<analytics::IAnalyticsService> analyticsService,
                           const ICurrencyService* currencyService, foundation::QsLogger* logger = nullptr);

    void TrackCommonCurrencyOperation(int contentId, uint64_t amount, analytics::VirtualSign sign, Source source,
                                      Location location, const std::string& transactionId) const;
    void TrackUniqueCurrencyOperation(int contentId, const std::string& instanceId, analytics::VirtualSign sign,
                                      Source source, Location location, const std::string& transactionId) const;

private:
    struct Operation;

    void Report(const Operation& operation) const;
    int64_t GetReportedBalance(const Operation& operation, const std::string& sku) const;

    std::shared_ptr<IContentService> m_contentService;
    std::shared_ptr<analytics::IAnalyticsService> m_analyticsService;
    const ICurrencyService* m_currencyService = nullptr;
    const foundation::LogChannel& m_logChannel;
};

}  // namespace kinfolds::state
