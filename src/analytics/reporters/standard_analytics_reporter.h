/*
 * Turns typed calls into standard analytics events. The base class gets one push method for each
 * entry of the two attribute lists. A push stores the value in the attributes object first and
 * only then adds it to the payload, because the second call is given just the id and has to find
 * the value already stored. The derived class declares the sends, whose arguments are the values a
 * caller must supply. Pushes take the payload by reference, so a series of them can fill the same
 * one, while a send takes its payload by value as the last argument.
 */
#pragma once

#include <optional>
#include <string>

#include "analytics/attributes/analytics_attributes.h"
#include "analytics/reporters/analytics_reporter.h"
#include "analytics/schema/value_types.h"

// For the attribute AvgFps: PushAvgFps(value, payload), which stores the value and adds it to the payload.
#define KINFOLDS_REPORTER_PUSH(Ids, member, type)                                    \
    void Push##member(const attribute_type::type& value, OptionalPayload& payload) { \
        Attributes().SetAttribute##type(Ids::member, value);                         \
        Attributes().PushAttribute(Ids::member, payload);                            \
    }

namespace kinfolds::analytics {

// A declaration is enough here, since this header only names the class inside a shared_ptr and as
// a returned reference.
class StandardAnalyticsAttributes;

// One push for each standard attribute.
class GeneratedStandardAnalyticsReporter : public QsAnalyticsReporter {
public:
    GeneratedStandardAnalyticsReporter() = default;
    // StandardAnalyticsReporter inherits this constructor, so a change to its parameters reaches
    // the callers of both classes.
    GeneratedStandardAnalyticsReporter(const std::shared_ptr<QsAnalyticsManager>& manager,
                                       std::shared_ptr<AnalyticsConfiguration> configuration,
                                       std::shared_ptr<StandardAnalyticsAttributes> analyticsAttributes);

// The ellipsis swallows the persisted and managed columns, which a push does not need. A new entry
// in the list yields a new method without further edits here, and renaming a member renames its
// push.
#define ATTRIBUTE(member, name, type, ...) KINFOLDS_REPORTER_PUSH(QvrAnalyticsAttributeID, member, type)
#include "analytics/schema/qvr_attributes.inc"
#undef ATTRIBUTE
// Both lists feed one class, so a member name found in both with the same type would declare the
// same method twice and fail to compile.
#define ATTRIBUTE(member, name, type, ...) KINFOLDS_REPORTER_PUSH(VmbAnalyticsAttributeID, member, type)
#include "analytics/schema/vmb_attributes.inc"
#undef ATTRIBUTE
};

// One send for each standard event. The last argument is none, or a payload that already holds the
// game's own attributes, which then travel ahead of the standard ones.
class StandardAnalyticsReporter : public GeneratedStandardAnalyticsReporter {
public:
    using GeneratedStandardAnalyticsReporter::GeneratedStandardAnalyticsReporter;

    using GeneratedStandardAnalyticsReporter::PushSource;
    using GeneratedStandardAnalyticsReporter::PushStatus;
    using GeneratedStandardAnalyticsReporter::PushVirtualSign;
    // This overload and the next two take enums where the generated pushes take the attribute's
    // stored type. Scoped enums do not convert implicitly to text or numbers, so the argument's
    // type picks the overload. The using declarations above are needed because a method declared
    // here would otherwise hide the base methods of the same name.
    void PushSource(SourceType source, OptionalPayload& payload);
    void PushStatus(StatusType status, OptionalPayload& payload);
    void PushVirtualSign(VirtualSign sign, OptionalPayload& payload);

    // The type comes before the name, here and in SendContextStop. Both are strings, so the
    // compiler does not notice a swap.
    void SendContextStart(const std::string& contextType, const std::string& contextName, OptionalPayload given);
    void SendContextStop(const std::string& contextType, const std::string& contextName, OptionalPayload given);
    // The provider may be nullopt when there is none to name. The other strings have no such
    // absent state.
    void SendGameAdStart(bool adIsAvailable, RewardType_Category rewardCategory, const std::string& rewardName,
                         const std::optional<std::string>& adProvider, AdType_Purpose adPurpose, AdType_Format adFormat,
                         const std::string& adPlacement, OptionalPayload given);
    // Asks for neither reward nor placement, unlike SendGameAdStart; a caller who wants them on
    // this event has to put them into the given payload.
    void SendGameAdStop(bool isLoaded, const std::optional<std::string>& adProvider, AdType_Purpose adPurpose,
                        AdType_Format adFormat, int32_t adViewingDuration, bool adLimitReached, OptionalPayload given);
    // BoolType instead of bool, because an opt-in can also be None, which is neither True nor
    // False.
    void SendGameConsentPopup(int32_t age, BoolType analyticsOptIn, BoolType marketingOptIn, OptionalPayload given);
    void SendGameConsentPopupDisplay(SourceType source, OptionalPayload given);
    // Four languages in a row share one type, so their order must be kept by hand: subtitles,
    // menu, audio, platform.
    void SendGameLocalization(bool areSubtitlesEnabled, const std::string& subtitlesLanguage,
                              const std::string& menuLanguage, const std::string& audioLanguage,
                              const std::string& platformLanguage, OptionalPayload given);
    void SendGameMobileCrossPromotion(const std::string& cpAdZone, const std::string& cpPromotionId,
                                      const std::string& partnerCampaignId, const std::string& ostrelProductId,
                                      const std::string& cpType, const std::string& targetType,
                                      const std::string& targetURL, bool cpIsFollowed, OptionalPayload given);
    void SendPlayerAchievement(int32_t achievementId, OptionalPayload given);
    // Only listening is a bool; talking, texting, stt and tts are text. A string literal passed
    // for listening still compiles, because a pointer converts to bool, and arrives as true.
    void SendPlayerChatService(int32_t channels, const std::string& provider, bool listening,
                               const std::string& talking, const std::string& texting, const std::string& stt,
                               const std::string& tts, OptionalPayload given);
    // One event serves all the stages in StatusType, so a download that is reported as started and
    // later as completed takes two calls.
    void SendPlayerContentDownload(StatusType status, DownloadType_Category downloadCategory,
                                   const std::string& downloadName, int32_t size, int32_t duration,
                                   OptionalPayload given);
    // The price is a float, which cannot hold most decimal fractions exactly: 4.99 is carried as
    // the nearest float. Compare such amounts with a tolerance.
    void SendPlayerMobileIap(const std::string& storeTransactionId, const std::string& ostrelTransactionId,
                             const std::string& itemId, const std::string& promotionType,
                             const std::string& moneyCurrency, float moneyIAP, int32_t totalPurchases,
                             int32_t totalStoreVisits, OptionalPayload given);
    // The price is in virtual currency here and is a 64-bit whole number, so it stays exact,
    // unlike the float moneyIAP above.
    void SendPlayerMobileIapSecondaryStore(const std::string& itemId, int32_t itemQuantity,
                                           const std::string& promotionType, const std::string& moneyCurrency,
                                           int64_t virtualCurrencyIAP, int32_t totalPurchases, OptionalPayload given);
    void SendPlayerMobileMarketing(bool isAllowed, OptionalPayload given);
    void SendPlayerNewsActions(const std::string& newsId, const std::string& placement, const std::string& actionName,
                               OptionalPayload given);
    void SendPlayerNewsImpression(const std::string& newsId, const std::string& placement, int32_t duration,
                                  OptionalPayload given);
    // The value is text, so a numeric progression must be formatted by the caller.
    void SendPlayerProgression(const std::string& progressionType, const std::string& progressionValue,
                               OptionalPayload given);
    void SendPlayerStart(OptionalPayload given);
    // The direction of the transaction has its own argument. Spending 50 coins can be given as an
    // amount of 50 with VirtualSign::spent, and winning them as 50 with VirtualSign::earned.
    void SendCustomEconomyVirtualTransaction(int64_t virtualAmount, VirtualSign virtualSign, int64_t virtualBalance,
                                             const std::string& virtualName, const std::string& virtualType,
                                             const std::string& virtualSubType, int32_t playerProgression,
                                             float totalUsdSpent, const std::string& virtualTransactionId,
                                             const std::string& virtualSource, const std::string& virtualLocation,
                                             float virtualDiscount, const std::string& virtualDiscountName,
                                             OptionalPayload given);
    // The start is text here, while SendCustomGameLiveOps takes DateTime values, so the caller
    // chooses the format.
    void SendCustomGameAbTest(const std::string& abTestName, const std::string& abTestGroup,
                              const std::string& abTestStart, OptionalPayload given);
    // The running total comes first and has 64 bits; the single step's duration comes third and
    // has 32, enough for values up to 2147483647. Swapping them compiles, with an implicit
    // narrowing.
    void SendCustomGameFtueStepReached(int64_t cumulativeStepDuration, int32_t nbRetry, int32_t stepDuration,
                                       const std::string& stepGroup, const std::string& stepName, int32_t stepNumber,
                                       OptionalPayload given);
    // The averages are whole numbers. A measured 59.9 frames per second passed as it is loses its
    // fraction and becomes 59, so round before the call if that matters.
    void SendCustomGameHeartbeat(const std::string& screenName, int32_t screenTime, int32_t batteryLevel,
                                 int32_t fpsAvg, int32_t rttAvg, int32_t ramUsageMax, OptionalPayload given);
    void SendCustomGameLiveOps(const std::string& liveOpsName, const std::string& liveOpsType, DateTime liveOpsStart,
                               DateTime liveOpsEnd, OptionalPayload given);
    void SendCustomGameMenuOptionChange(const std::string& graphicsOptionSettings, int32_t musicOptionLevel,
                                        int32_t soundEffects, const std::string& inGameLanguage, OptionalPayload given);
    // Three bools in a row: open, openManually, playerEngaged. Nothing but their position tells
    // them apart at the call.
    void SendCustomGamePopup(const std::string& popupName, const std::string& popupType, bool open, bool openManually,
                             bool playerEngaged, OptionalPayload given);
    void SendCustomGamePushNotification(const std::string& notifType, const std::string& notifAction,
                                        const std::string& notifName, const std::string& notifLink,
                                        OptionalPayload given);
    // Takes the same coreLoopId as the interrupted and started events, so passing one id to them
    // ties the events of a loop together. Success, time and end reason are asked for only here.
    void SendCustomGameplayCoreLoopEnded(const std::string& coreLoopId, bool coreLoopSucceeded, int32_t coreLoopTime,
                                         const std::string& endReason, const std::string& gameType,
                                         const std::string& levelName, const std::string& playerLevel,
                                         OptionalPayload given);
    void SendCustomGameplayCoreLoopInterrupted(const std::string& coreLoopId, const std::string& gameType,
                                               const std::string& levelName, const std::string& playerLevel,
                                               OptionalPayload given);
    void SendCustomGameplayCoreLoopStarted(const std::string& coreLoopId, const std::string& gameType,
                                           const std::string& levelName, const std::string& playerLevel,
                                           OptionalPayload given);
    void SendCustomGameplayMissionCompleted(const std::string& missionName, const std::string& missionType,
                                            OptionalPayload given);
    // The step is initial or confirm, so a purchase with both steps can send this event twice.
    void SendCustomMonetisationIapClicked(const std::string& iapSku, const std::string& iapStoreId,
                                          const std::string& iapPlacement, float iapUSDPrice, float iapDiscountValue,
                                          IapStepName iapStepName, OptionalPayload given);
    void SendCustomMonetisationIapViewed(const std::string& iapSku, const std::string& iapStoreId,
                                         const std::string& iapPlacement, float iapUSDPrice, float iapDiscountValue,
                                         OptionalPayload given);
    // The transaction status is a plain number, not a StatusType, so the compiler does not check
    // its range.
    void SendCustomMonetisationIapProccessEnd(const std::string& iapSku, const std::string& iapStoreId,
                                              const std::string& iapPlacement, float iapUSDPrice,
                                              float iapDiscountValue, IapStepName iapStepName,
                                              const std::string& iapStoreTransactionId, int32_t iapTransactionStatus,
                                              OptionalPayload given);
    // Takes an iapStoreTransactionId as SendCustomMonetisationIapProccessEnd does; the same value
    // in both lets a refund be matched to its purchase.
    void SendCustomMonetisationIapRefunded(const std::string& iapSku, float iapUSDPrice,
                                           const std::string& iapStoreTransactionId, OptionalPayload given);
    void SendCustomTechBootstrapStep(const std::string& bootStep, int64_t msSincePreviousStep, int32_t stepOrder,
                                     OptionalPayload given);

protected:
    // Protected, so derived reporters can use it. The method is const but the reference it returns
    // is not, so attributes can be changed even through a const reporter.
    StandardAnalyticsAttributes& StandardAttributes() const;

private:
    bool IsManaged(AnalyticsId id) const;
    // Takes the payload by reference, as the pushes do, so that additions land in the caller's
    // payload.
    void ReportUpcomingAd(OptionalPayload& payload);
    void CountLoadedAd();
};

}  // namespace kinfolds::analytics
