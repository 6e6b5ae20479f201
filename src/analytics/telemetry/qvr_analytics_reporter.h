#pragma once

#include "analytics/reporters/analytics_reporter.h"

namespace kinfolds::analytics {

// Sends the telemetry backend's standard events as they are, without a configuration or an attribute store.
class QvrAnalyticsReporter : public AnalyticsReporter {
public:
    using AnalyticsReporter::AnalyticsReporter;

    void SendCustomPlayerInfo(const std::string& marketingId);
    void SendSessionStart(int32_t playerProgress, const std::string& abTesting);
    void SendSessionStop(bool isPayingSession, int32_t playerProgress, int32_t stopCause, int32_t totalPlaytime,
                         int32_t sessionPlaytime);
    void SendPlayerMode(const std::string& playingMode, const std::string& rank, float duration);
    void SendCustomerSupport(int32_t totalPurchases, int32_t sessionsCount);
    void SendCustomPlayerStart(Payload customAttributes = {});
    void SendConsentPopupOpen(int32_t age, bool analyticsEnabled, bool marketingEnabled, Payload customAttributes = {});
    void SendConsentPopupDisplay(const std::string& source, Payload customAttributes = {});
    void SendVerifiedPurchase(const std::string& storeTransactionId, const std::string& ostrelTransactionId,
                              const std::string& itemId, const std::string& promotionType,
                              const std::string& moneyCurrency, int32_t totalPurchases, int32_t totalStoreVisits,
                              double moneyIAP, Payload customAttributes = {});
    void SendVerifiedSecondaryStorePurchase(const std::string& itemId, const std::string& promotionType,
                                            const std::string& moneyCurrency, int64_t virtualCurrencyIAP,
                                            int32_t totalPurchases, int32_t itemQuantity,
                                            Payload customAttributes = {});
    void SendAdStart(int32_t nbAdsLtd, int32_t nbAdsSession, bool adIsAvailable, const std::string& rewardType,
                     const std::string& adType, const std::optional<std::string>& adProvider,
                     Payload customAttributes = {});
    void SendAdStop(bool isLoaded, const std::string& adType, const std::string& adProvider, int32_t adViewingDuration,
                    bool adLimitReached, Payload customAttributes = {});
    void SendCrossPromotion(const std::string& cpAdZone, const std::string& cpPromotionId,
                            const std::string& partnerCampaignId, const std::string& ostrelProductId,
                            const std::string& cpType, const std::string& targetType, const std::string& targetURL,
                            bool cpIsFollowed, Payload customAttributes = {});
    void SendHardwareSpec(const std::string& hardwareType, const std::string& osVersion, Payload customAttributes = {});
    void SendContentDownload(const std::string& status, const std::string& downloadType, int32_t size, int32_t duration,
                             Payload customAttributes = {});
    void SendMarketingEvent(const std::string& marketingId, Payload customAttributes = {});
    void SendPlayerProgression(const std::string& progressionType, const std::string& progressionValue,
                               Payload customAttributes = {});
    void SendLocalisation(bool areSubtitlesEnabled, const std::string& subtitlesLanguage,
                          const std::string& menuLanguage, const std::string& audioLanguage,
                          const std::string& platformLanguage, Payload customAttributes = {});
    void SendAchievement(uint32_t achievementId, Payload customAttributes = {});
    void SendContextStart(const std::string& contextType, const std::string& contextName,
                          Payload customAttributes = {});
    void SendContextStop(const std::string& contextType, const std::string& contextName, Payload customAttributes = {});
    void SendNewsAction(const std::string& actionName, const std::string& newsId, const std::string& placement);
    void SendNewsImpression(int32_t duration, const std::string& newsId, const std::string& placement);
    void SendPlayerPosition(Payload customAttributes = {});
};

}  // namespace kinfolds::analytics
