/*
 * Turns typed game events into analytics attributes and hands them to Report. The Send methods
 * share one shape: they move the caller's payload into Report together with an event id and a
 * lambda, and the lambda pushes that event's attributes into the payload it is given. Enum, date
 * and composite values are first converted by static helpers of StandardAnalyticsAttributes. Most
 * events only forward their arguments; the advert events also read or update counters kept in the
 * attribute store, so an advert's start and stop work as a pair. Those counters and the marketing
 * id are touched only when their configuration marks them as managed.
 */
#include "analytics/reporters/standard_analytics_reporter.h"

#include <algorithm>

#include "analytics/attributes/schema_attributes.h"
#include "analytics/core/analytics_logging.h"

namespace kinfolds::analytics {
namespace {

// In seconds.
constexpr int32_t MaxScreenTime = 300;

}  // namespace

// The attributes parameter has the concrete type StandardAnalyticsAttributes, although it is
// passed on to a more general base. StandardAttributes() depends on that concrete type for its
// cast, so widening this parameter would remove the compile-time guarantee behind it.
GeneratedStandardAnalyticsReporter::GeneratedStandardAnalyticsReporter(
    const std::shared_ptr<QsAnalyticsManager>& manager, std::shared_ptr<AnalyticsConfiguration> configuration,
    std::shared_ptr<StandardAnalyticsAttributes> analyticsAttributes)
    : QsAnalyticsReporter(manager, std::move(configuration), std::move(analyticsAttributes)) {}

// Gives typed access to the store that Attributes() returns. The method is const but the reference
// is not, which is how callers such as CountLoadedAd can change counters through it.
StandardAnalyticsAttributes& StandardAnalyticsReporter::StandardAttributes() const {
    // static_cast does no runtime check. The object must really be a StandardAnalyticsAttributes,
    // otherwise using the result is undefined behaviour.
    return static_cast<StandardAnalyticsAttributes&>(Attributes());
}

// Enum overload: it converts the value to its string form and then calls the overload of the same
// name that takes the converted value. Event lambdas can therefore pass a SourceType directly, as
// the consent popup display does.
void StandardAnalyticsReporter::PushSource(SourceType source, OptionalPayload& payload) {
    PushSource(StandardAnalyticsAttributes::Type_SourceTypeToString(source), payload);
}

// Works like the SourceType overload of PushSource; the content download event relies on it to
// send its status as text.
void StandardAnalyticsReporter::PushStatus(StatusType status, OptionalPayload& payload) {
    PushStatus(StandardAnalyticsAttributes::Type_StatusTypeToString(status), payload);
}

// Converts the sign to text before pushing it. The virtual transaction event uses this to send the
// direction separately from the amount.
void StandardAnalyticsReporter::PushVirtualSign(VirtualSign sign, OptionalPayload& payload) {
    PushVirtualSign(StandardAnalyticsAttributes::Type_VirtualSignTypeToString(sign), payload);
}

// Tells whether this reporter should supply the attribute itself. The configuration is looked up
// on each call, so no result is cached here and a configuration change takes effect at the next
// event.
bool StandardAnalyticsReporter::IsManaged(AnalyticsId id) const {
    const auto attribute = Configuration().GetAttributeConfiguration(id);
    // An attribute without a configuration entry counts as not managed. The null test must come
    // first, because the flag is read through the same handle.
    return attribute && attribute->IsManagedByQuastel;
}

// The counts include the advert about to play. They are not stored, because its stop counts it.
void StandardAnalyticsReporter::ReportUpcomingAd(OptionalPayload& payload) {
    // Held as const because this method only previews values; the writes belong to CountLoadedAd.
    // With a stored NbAdsLtd of 4, the start event reports 5 and the store still holds 4. If that
    // advert then stops without having loaded, the next start reports 5 again.
    const StandardAnalyticsAttributes& store = StandardAttributes();
    if (IsManaged(QvrAnalyticsAttributeID::NbAdsLtd)) {
        store.PushAttribute(QvrAnalyticsAttributeID::NbAdsLtd, store.NbAdsLtd() + 1, payload);
    }
    // This counts sessions that had an advert, not adverts, so it rises only for the first one.
    // With a stored value of 2 and the flag still false, 3 is reported. Once CountLoadedAd has
    // stored 3 and set the flag, later starts add 0 and report 3 as well.
    if (IsManaged(QvrAnalyticsAttributeID::NbAdsSession)) {
        store.PushAttribute(QvrAnalyticsAttributeID::NbAdsSession,
                            store.NbAdsSession() + (store.Session_HasPlayedAnyAds ? 0 : 1), payload);
    }
}

// Stores the increments that ReportUpcomingAd previewed. It must run once per loaded advert: a
// second call for the same advert would raise NbAdsLtd again, while the session count is protected
// by its flag.
void StandardAnalyticsReporter::CountLoadedAd() {
    StandardAnalyticsAttributes& store = StandardAttributes();
    if (IsManaged(QvrAnalyticsAttributeID::NbAdsLtd)) store.SetNbAdsLtd(store.NbAdsLtd() + 1);
    // The flag is both tested and set only when NbAdsSession is managed. If that attribute is
    // unmanaged, the flag stays false however many adverts are played, so it should not be read
    // elsewhere as a general record of adverts shown.
    if (IsManaged(QvrAnalyticsAttributeID::NbAdsSession) && !store.Session_HasPlayedAnyAds) {
        store.Session_HasPlayedAnyAds = true;
        store.SetNbAdsSession(store.NbAdsSession() + 1);
    }
}

// Nothing here remembers that a context is open. The caller must pass the same type and name to
// SendContextStop for the two events to match.
void StandardAnalyticsReporter::SendContextStart(const std::string& contextType, const std::string& contextName,
                                                 OptionalPayload given) {
    // The lambda captures the parameters by reference, here and in the other Send methods, so it
    // is valid only until this method returns. It must not be stored or run later. It should also
    // use its own payload argument and never the moved-from given.
    Report(AnalyticsEventID::ContextStart, std::move(given), [&](OptionalPayload& payload) {
        PushContextType(contextType, payload);
        PushContextName(contextName, payload);
    });
}

// Carries the same two attributes as the start event and no duration, because no start time is
// kept here.
void StandardAnalyticsReporter::SendContextStop(const std::string& contextType, const std::string& contextName,
                                                OptionalPayload given) {
    Report(AnalyticsEventID::ContextStop, std::move(given), [&](OptionalPayload& payload) {
        PushContextType(contextType, payload);
        PushContextName(contextName, payload);
    });
}

// Announces an advert before it plays. The counters it sends are previews, and the stored values
// change only when SendGameAdStop reports a loaded advert.
void StandardAnalyticsReporter::SendGameAdStart(bool adIsAvailable, RewardType_Category rewardCategory,
                                                const std::string& rewardName,
                                                const std::optional<std::string>& adProvider, AdType_Purpose adPurpose,
                                                AdType_Format adFormat, const std::string& adPlacement,
                                                OptionalPayload given) {
    Report(AnalyticsEventID::AdStart, std::move(given), [&](OptionalPayload& payload) {
        ReportUpcomingAd(payload);
        PushAdIsAvailable(adIsAvailable, payload);
        // Category and name are merged into a single reward type value by the build helper, as
        // purpose and format are for the advert type.
        PushRewardType(StandardAnalyticsAttributes::Type_RewardType_Build(rewardCategory, rewardName), payload);
        PushAdType(StandardAnalyticsAttributes::Type_AdType_Build(adPurpose, adFormat), payload);
        // Without a provider the attribute is left out rather than sent as an empty string. A
        // provider that is present but empty is still pushed.
        if (adProvider) {
            PushAdProvider(*adProvider, payload);
        }
        PushAdPlacement(adPlacement, payload);
    });
}

// Closes what SendGameAdStart announced and is the only place here that makes the advert counters
// advance. It should be sent once per advert, since each call with isLoaded true adds one to a
// managed NbAdsLtd.
void StandardAnalyticsReporter::SendGameAdStop(bool isLoaded, const std::optional<std::string>& adProvider,
                                               AdType_Purpose adPurpose, AdType_Format adFormat,
                                               int32_t adViewingDuration, bool adLimitReached, OptionalPayload given) {
    Report(AnalyticsEventID::AdStop, std::move(given), [&](OptionalPayload& payload) {
        // An advert that failed to load still produces a stop event, but leaves the counters and
        // the session flag as they were.
        if (isLoaded) {
            CountLoadedAd();
        }
        PushIsLoaded(isLoaded, payload);
        if (adProvider) {
            PushAdProvider(*adProvider, payload);
        }
        PushAdType(StandardAnalyticsAttributes::Type_AdType_Build(adPurpose, adFormat), payload);
        PushAdViewingDuration(adViewingDuration, payload);
        PushAdLimitReached(adLimitReached, payload);
    });
}

// Reports the player's choices from the consent popup. The two opt-in values are enums and are
// converted to their boolean form before they are pushed.
void StandardAnalyticsReporter::SendGameConsentPopup(int32_t age, BoolType analyticsOptIn, BoolType marketingOptIn,
                                                     OptionalPayload given) {
    Report(AnalyticsEventID::ConsentPopup, std::move(given), [&](OptionalPayload& payload) {
        // A negative age means there is no age to report, so the attribute is omitted. Zero passes
        // the test: an age of 0 is sent, -1 is not.
        if (age >= 0) {
            PushAge(age, payload);
        }
        PushAnalyticsOptIn(StandardAnalyticsAttributes::Type_BoolTypeToBool(analyticsOptIn), payload);
        PushMarketingOptIn(StandardAnalyticsAttributes::Type_BoolTypeToBool(marketingOptIn), payload);
    });
}

// Sent for the display of the popup, so it holds only the source; the answers travel in
// SendGameConsentPopup.
void StandardAnalyticsReporter::SendGameConsentPopupDisplay(SourceType source, OptionalPayload given) {
    Report(AnalyticsEventID::ConsentPopupDisplay, std::move(given),
           [&](OptionalPayload& payload) { PushSource(source, payload); });
}

// The four languages are neighbouring parameters of the same type, so swapping two of them
// compiles without complaint.
void StandardAnalyticsReporter::SendGameLocalization(bool areSubtitlesEnabled, const std::string& subtitlesLanguage,
                                                     const std::string& menuLanguage, const std::string& audioLanguage,
                                                     const std::string& platformLanguage, OptionalPayload given) {
    Report(AnalyticsEventID::Localisation, std::move(given), [&](OptionalPayload& payload) {
        PushAreSubtitlesEnabled(areSubtitlesEnabled, payload);
        // Pushed even when subtitles are disabled, so the language alone does not show that
        // subtitles were on.
        PushSubtitlesLanguage(subtitlesLanguage, payload);
        PushMenuLanguage(menuLanguage, payload);
        PushAudioLanguage(audioLanguage, payload);
        PushPlatformLanguage(platformLanguage, payload);
    });
}

// Seven string parameters stand side by side, so the compiler cannot catch a wrong order at the
// call. Note that cpType comes before the target values in the signature but is pushed after them.
void StandardAnalyticsReporter::SendGameMobileCrossPromotion(
    const std::string& cpAdZone, const std::string& cpPromotionId, const std::string& partnerCampaignId,
    const std::string& ostrelProductId, const std::string& cpType, const std::string& targetType,
    const std::string& targetURL, bool cpIsFollowed, OptionalPayload given) {
    Report(AnalyticsEventID::CrossPromotion, std::move(given), [&](OptionalPayload& payload) {
        PushCpAdZone(cpAdZone, payload);
        PushCpPromotionId(cpPromotionId, payload);
        PushPartnerCampaignId(partnerCampaignId, payload);
        PushOstrelProductId(ostrelProductId, payload);
        PushTargetType(targetType, payload);
        PushTargetURL(targetURL, payload);
        PushCpType(cpType, payload);
        PushCpIsFollowed(cpIsFollowed, payload);
    });
}

void StandardAnalyticsReporter::SendPlayerAchievement(int32_t achievementId, OptionalPayload given) {
    Report(AnalyticsEventID::Achievement, std::move(given),
           [&](OptionalPayload& payload) { PushAchievementId(achievementId, payload); });
}

// Listening is a plain boolean, while talking, texting, stt and tts are free strings that are
// forwarded as given, without checking them against a list of accepted values.
void StandardAnalyticsReporter::SendPlayerChatService(int32_t channels, const std::string& provider, bool listening,
                                                      const std::string& talking, const std::string& texting,
                                                      const std::string& stt, const std::string& tts,
                                                      OptionalPayload given) {
    Report(AnalyticsEventID::ChatService, std::move(given), [&](OptionalPayload& payload) {
        PushChannels(channels, payload);
        PushProvider(provider, payload);
        PushListening(listening, payload);
        PushTalking(talking, payload);
        PushTexting(texting, payload);
        PushStt(stt, payload);
        PushTts(tts, payload);
    });
}

// Size and duration are adjacent integers forwarded without conversion or range checks, so callers
// must keep both their order and their units consistent.
void StandardAnalyticsReporter::SendPlayerContentDownload(StatusType status, DownloadType_Category downloadCategory,
                                                          const std::string& downloadName, int32_t size,
                                                          int32_t duration, OptionalPayload given) {
    Report(AnalyticsEventID::ContentDownload, std::move(given), [&](OptionalPayload& payload) {
        PushStatus(status, payload);
        // The download category and name become one attribute value, so the name is not sent by
        // this method as an attribute of its own.
        PushDownloadType(StandardAnalyticsAttributes::Type_DownloadType_Build(downloadCategory, downloadName), payload);
        PushSize(size, payload);
        PushDuration(duration, payload);
    });
}

// The totals are supplied by the caller; no purchase or visit is counted here. The amount is a
// float paired with moneyCurrency, unlike the secondary store event, which sends a whole number.
void StandardAnalyticsReporter::SendPlayerMobileIap(const std::string& storeTransactionId,
                                                    const std::string& ostrelTransactionId, const std::string& itemId,
                                                    const std::string& promotionType, const std::string& moneyCurrency,
                                                    float moneyIAP, int32_t totalPurchases, int32_t totalStoreVisits,
                                                    OptionalPayload given) {
    Report(AnalyticsEventID::VerifiedIAP, std::move(given), [&](OptionalPayload& payload) {
        PushStoreTransactionId(storeTransactionId, payload);
        PushOstrelTransactionId(ostrelTransactionId, payload);
        PushItemId(itemId, payload);
        PushPromotionType(promotionType, payload);
        PushMoneyCurrency(moneyCurrency, payload);
        PushMoneyIAP(moneyIAP, payload);
        PushTotalPurchases(totalPurchases, payload);
        PushTotalStoreVisits(totalStoreVisits, payload);
    });
}

// Differs from SendPlayerMobileIap in what it identifies: it has an item quantity and a 64-bit
// virtual currency amount, but no transaction ids and no store visit total.
void StandardAnalyticsReporter::SendPlayerMobileIapSecondaryStore(const std::string& itemId, int32_t itemQuantity,
                                                                  const std::string& promotionType,
                                                                  const std::string& moneyCurrency,
                                                                  int64_t virtualCurrencyIAP, int32_t totalPurchases,
                                                                  OptionalPayload given) {
    Report(AnalyticsEventID::VerifiedIAPSecondaryStore, std::move(given), [&](OptionalPayload& payload) {
        PushItemId(itemId, payload);
        PushItemQuantity(itemQuantity, payload);
        PushPromotionType(promotionType, payload);
        PushMoneyCurrency(moneyCurrency, payload);
        PushVirtualCurrencyIAP(virtualCurrencyIAP, payload);
        PushTotalPurchases(totalPurchases, payload);
    });
}

// The permission itself is not pushed as an attribute. It only influences which id
// GetManagedMarketingId returns.
void StandardAnalyticsReporter::SendPlayerMobileMarketing(bool isAllowed, OptionalPayload given) {
    Report(AnalyticsEventID::Marketing, std::move(given), [&](OptionalPayload& payload) {
        // When the marketing id is not managed, isAllowed has no effect and the lambda adds
        // nothing, yet the event still goes to Report with whatever the caller put in given.
        if (IsManaged(QvrAnalyticsAttributeID::MarketingId)) {
            PushMarketingId(StandardAttributes().GetManagedMarketingId(isAllowed), payload);
        }
    });
}

// Shares the news id and placement attributes with SendPlayerNewsImpression, so passing equal
// values to both lets an action be related to the impression it followed.
void StandardAnalyticsReporter::SendPlayerNewsActions(const std::string& newsId, const std::string& placement,
                                                      const std::string& actionName, OptionalPayload given) {
    Report(AnalyticsEventID::NewsAction, std::move(given), [&](OptionalPayload& payload) {
        PushNewsId(newsId, payload);
        PushPlacement(placement, payload);
        PushActionName(actionName, payload);
    });
}

// The duration uses the same attribute as the content download event, so a change to PushDuration
// affects both.
void StandardAnalyticsReporter::SendPlayerNewsImpression(const std::string& newsId, const std::string& placement,
                                                         int32_t duration, OptionalPayload given) {
    Report(AnalyticsEventID::NewsImpression, std::move(given), [&](OptionalPayload& payload) {
        PushNewsId(newsId, payload);
        PushPlacement(placement, payload);
        PushDuration(duration, payload);
    });
}

// The value is a string whatever the progression type is, so numeric progress must be formatted by
// the caller.
void StandardAnalyticsReporter::SendPlayerProgression(const std::string& progressionType,
                                                      const std::string& progressionValue, OptionalPayload given) {
    Report(AnalyticsEventID::PlayerProgression, std::move(given), [&](OptionalPayload& payload) {
        PushProgressionType(progressionType, payload);
        PushProgressionValue(progressionValue, payload);
    });
}

// Adds no attributes of its own. The empty lambda is there because Report expects a fill step;
// anything specific to this event has to arrive in given.
void StandardAnalyticsReporter::SendPlayerStart(OptionalPayload given) {
    Report(AnalyticsEventID::PlayerStart, std::move(given), [](OptionalPayload&) {});
}

// Describes one movement of virtual currency. The balance and total spent are taken as given and
// are not recomputed from the amount.
void StandardAnalyticsReporter::SendCustomEconomyVirtualTransaction(
    int64_t virtualAmount, VirtualSign virtualSign, int64_t virtualBalance, const std::string& virtualName,
    const std::string& virtualType, const std::string& virtualSubType, int32_t playerProgression, float totalUsdSpent,
    const std::string& virtualTransactionId, const std::string& virtualSource, const std::string& virtualLocation,
    float virtualDiscount, const std::string& virtualDiscountName, OptionalPayload given) {
    Report(VmbAnalyticsEventID::EconomyVirtualTransaction, std::move(given), [&](OptionalPayload& payload) {
        // A negative amount is logged but not rejected: the event continues and the value is
        // pushed unchanged. Zero is accepted without a message.
        if (virtualAmount < 0) {
            AnalyticsUtility::Logger().LogError(
                "Reporter (SendCustomEconomyVirtualTransaction): According to specification 'virtualAmount' attribute "
                "must be a non-negative value");
        }
        PushVirtualAmount(virtualAmount, payload);
        // The direction of the transaction belongs here and not in the amount. A movement of 50 is
        // passed as 50 with the matching sign, never as -50, which would trigger the error above.
        PushVirtualSign(virtualSign, payload);
        PushVirtualBalance(virtualBalance, payload);
        PushVirtualName(virtualName, payload);
        PushVirtualType(virtualType, payload);
        PushVirtualSubType(virtualSubType, payload);
        PushPlayerProgression(playerProgression, payload);
        PushTotalUsdSpent(totalUsdSpent, payload);
        PushVirtualTransactionId(virtualTransactionId, payload);
        PushVirtualSource(virtualSource, payload);
        PushVirtualLocation(virtualLocation, payload);
        PushVirtualDiscount(virtualDiscount, payload);
        PushVirtualDiscountName(virtualDiscountName, payload);
    });
}

// The test start is already text, unlike the DateTime values of SendCustomGameLiveOps, so its
// format is up to the caller.
void StandardAnalyticsReporter::SendCustomGameAbTest(const std::string& abTestName, const std::string& abTestGroup,
                                                     const std::string& abTestStart, OptionalPayload given) {
    Report(VmbAnalyticsEventID::GameABTest, std::move(given), [&](OptionalPayload& payload) {
        PushAbTestName(abTestName, payload);
        PushAbTestGroup(abTestGroup, payload);
        PushAbTestStart(abTestStart, payload);
    });
}

// Both durations come from the caller and neither is derived from the other. The cumulative one is
// 64-bit because it keeps growing across steps, whereas stepDuration covers a single step in 32
// bits.
void StandardAnalyticsReporter::SendCustomGameFtueStepReached(int64_t cumulativeStepDuration, int32_t nbRetry,
                                                              int32_t stepDuration, const std::string& stepGroup,
                                                              const std::string& stepName, int32_t stepNumber,
                                                              OptionalPayload given) {
    Report(VmbAnalyticsEventID::GameFtueStepReached, std::move(given), [&](OptionalPayload& payload) {
        PushCumulativeStepDuration(cumulativeStepDuration, payload);
        PushNbRetry(nbRetry, payload);
        PushStepDuration(stepDuration, payload);
        PushStepGroup(stepGroup, payload);
        PushStepName(stepName, payload);
        PushStepNumber(stepNumber, payload);
    });
}

// Samples are forwarded as measured except for the screen time, which has an upper limit. The
// averages and the memory maximum must be worked out before the call, as nothing is accumulated
// between heartbeats.
void StandardAnalyticsReporter::SendCustomGameHeartbeat(const std::string& screenName, int32_t screenTime,
                                                        int32_t batteryLevel, int32_t fpsAvg, int32_t rttAvg,
                                                        int32_t ramUsageMax, OptionalPayload given) {
    Report(VmbAnalyticsEventID::GameHeartbeat, std::move(given), [&](OptionalPayload& payload) {
        PushScreenName(screenName, payload);
        // Caps the time so that one very long stay cannot dominate the data: 450 becomes 300,
        // while 120 stays 120. There is no lower bound, so a negative value would pass through.
        // std::min needs both arguments to have the same type, so the constant must remain int32_t
        // if the parameter does.
        PushScreenTime(std::min(screenTime, MaxScreenTime), payload);
        PushBatteryLevel(batteryLevel, payload);
        PushFpsAvg(fpsAvg, payload);
        PushRttAvg(rttAvg, payload);
        PushRamUsageMax(ramUsageMax, payload);
    });
}

// Start and end are converted to text independently, and their order is not compared.
void StandardAnalyticsReporter::SendCustomGameLiveOps(const std::string& liveOpsName, const std::string& liveOpsType,
                                                      DateTime liveOpsStart, DateTime liveOpsEnd,
                                                      OptionalPayload given) {
    Report(VmbAnalyticsEventID::GameLiveOps, std::move(given), [&](OptionalPayload& payload) {
        PushLiveOpsName(liveOpsName, payload);
        PushLiveOpsType(liveOpsType, payload);
        PushLiveOpsStart(StandardAnalyticsAttributes::Type_DateTimeToString(liveOpsStart), payload);
        PushLiveOpsEnd(StandardAnalyticsAttributes::Type_DateTimeToString(liveOpsEnd), payload);
    });
}

// All four settings are pushed on each call, whichever one changed, so the caller must supply the
// current value of the others too.
void StandardAnalyticsReporter::SendCustomGameMenuOptionChange(const std::string& graphicsOptionSettings,
                                                               int32_t musicOptionLevel, int32_t soundEffects,
                                                               const std::string& inGameLanguage,
                                                               OptionalPayload given) {
    Report(VmbAnalyticsEventID::GameMenuOptionChange, std::move(given), [&](OptionalPayload& payload) {
        PushGraphicsOptionSettings(graphicsOptionSettings, payload);
        PushMusicOptionLevel(musicOptionLevel, payload);
        PushSoundEffects(soundEffects, payload);
        PushInGameLanguage(inGameLanguage, payload);
    });
}

// Two of the flags become words rather than booleans, and their attribute names are easy to
// confuse. With open false and openManually true, the action is "close" and the popup open
// attribute is "manual".
void StandardAnalyticsReporter::SendCustomGamePopup(const std::string& popupName, const std::string& popupType,
                                                    bool open, bool openManually, bool playerEngaged,
                                                    OptionalPayload given) {
    Report(VmbAnalyticsEventID::GamePopup, std::move(given), [&](OptionalPayload& payload) {
        PushPlayerEngaged(playerEngaged, payload);
        PushPopupAction(open ? "open" : "close", payload);
        PushPopupName(popupName, payload);
        PushPopupType(popupType, payload);
        // Despite its name, this attribute tells how the popup was opened, not whether it is open;
        // that is the role of the popup action.
        PushPopupOpen(openManually ? "manual" : "automatic", payload);
    });
}

// The four strings are interchangeable to the compiler, so check their order at each call: type,
// action, name, link.
void StandardAnalyticsReporter::SendCustomGamePushNotification(const std::string& notifType,
                                                               const std::string& notifAction,
                                                               const std::string& notifName,
                                                               const std::string& notifLink, OptionalPayload given) {
    Report(VmbAnalyticsEventID::GamePushNotification, std::move(given), [&](OptionalPayload& payload) {
        PushNotifType(notifType, payload);
        PushNotifAction(notifAction, payload);
        PushNotifName(notifName, payload);
        PushNotifLink(notifLink, payload);
    });
}

// Reports the outcome of a core loop, adding success, time and end reason to the attributes sent
// when it started. The time is measured by the caller, since the start event stores nothing here.
void StandardAnalyticsReporter::SendCustomGameplayCoreLoopEnded(const std::string& coreLoopId, bool coreLoopSucceeded,
                                                                int32_t coreLoopTime, const std::string& endReason,
                                                                const std::string& gameType,
                                                                const std::string& levelName,
                                                                const std::string& playerLevel, OptionalPayload given) {
    Report(VmbAnalyticsEventID::CoreLoopEnded, std::move(given), [&](OptionalPayload& payload) {
        PushCoreLoopId(coreLoopId, payload);
        PushCoreLoopSucceeded(coreLoopSucceeded, payload);
        PushCoreLoopTime(coreLoopTime, payload);
        PushEndReason(endReason, payload);
        PushGameType(gameType, payload);
        PushLevelName(levelName, payload);
        PushPlayerLevel(playerLevel, payload);
    });
}

// Sends the same attributes as the start event under another id, so it carries no success flag,
// elapsed time or reason.
void StandardAnalyticsReporter::SendCustomGameplayCoreLoopInterrupted(const std::string& coreLoopId,
                                                                      const std::string& gameType,
                                                                      const std::string& levelName,
                                                                      const std::string& playerLevel,
                                                                      OptionalPayload given) {
    Report(VmbAnalyticsEventID::CoreLoopInterrupted, std::move(given), [&](OptionalPayload& payload) {
        PushCoreLoopId(coreLoopId, payload);
        PushGameType(gameType, payload);
        PushLevelName(levelName, payload);
        PushPlayerLevel(playerLevel, payload);
    });
}

// The coreLoopId is not generated or remembered here. The caller must reuse the same id in the
// ended or interrupted event, or the events cannot be linked.
void StandardAnalyticsReporter::SendCustomGameplayCoreLoopStarted(const std::string& coreLoopId,
                                                                  const std::string& gameType,
                                                                  const std::string& levelName,
                                                                  const std::string& playerLevel,
                                                                  OptionalPayload given) {
    Report(VmbAnalyticsEventID::CoreLoopStarted, std::move(given), [&](OptionalPayload& payload) {
        PushCoreLoopId(coreLoopId, payload);
        PushGameType(gameType, payload);
        PushLevelName(levelName, payload);
        PushPlayerLevel(playerLevel, payload);
    });
}

// Covers completion only and holds no id for a single attempt, so repeated completions of one
// mission differ only by what the caller adds in given.
void StandardAnalyticsReporter::SendCustomGameplayMissionCompleted(const std::string& missionName,
                                                                   const std::string& missionType,
                                                                   OptionalPayload given) {
    Report(VmbAnalyticsEventID::GameplayMissionCompleted, std::move(given), [&](OptionalPayload& payload) {
        PushMissionName(missionName, payload);
        PushMissionType(missionType, payload);
    });
}

// Sends the five product attributes of SendCustomMonetisationIapViewed plus the purchase step,
// which is converted from its enum to text.
void StandardAnalyticsReporter::SendCustomMonetisationIapClicked(const std::string& iapSku,
                                                                 const std::string& iapStoreId,
                                                                 const std::string& iapPlacement, float iapUSDPrice,
                                                                 float iapDiscountValue, IapStepName iapStepName,
                                                                 OptionalPayload given) {
    Report(VmbAnalyticsEventID::MonetisationIapClicked, std::move(given), [&](OptionalPayload& payload) {
        PushIapSku(iapSku, payload);
        PushIapStoreId(iapStoreId, payload);
        PushIapPlacement(iapPlacement, payload);
        PushIapUSDPrice(iapUSDPrice, payload);
        PushIapDiscountValue(iapDiscountValue, payload);
        PushIapStepName(StandardAnalyticsAttributes::Type_IapStepNameToString(iapStepName), payload);
    });
}

// Has no step name, as viewing an offer comes before any purchase step. An attribute added to the
// shared product group has to be added to the clicked and process end events as well.
void StandardAnalyticsReporter::SendCustomMonetisationIapViewed(const std::string& iapSku,
                                                                const std::string& iapStoreId,
                                                                const std::string& iapPlacement, float iapUSDPrice,
                                                                float iapDiscountValue, OptionalPayload given) {
    Report(VmbAnalyticsEventID::MonetisationIapViewed, std::move(given), [&](OptionalPayload& payload) {
        PushIapSku(iapSku, payload);
        PushIapStoreId(iapStoreId, payload);
        PushIapPlacement(iapPlacement, payload);
        PushIapUSDPrice(iapUSDPrice, payload);
        PushIapDiscountValue(iapDiscountValue, payload);
    });
}

// Repeats the attributes of the clicked event and adds the store transaction id and status. The
// status is a raw integer, forwarded without being interpreted, so an unsuccessful result is
// reported through the same path as a successful one.
void StandardAnalyticsReporter::SendCustomMonetisationIapProccessEnd(
    const std::string& iapSku, const std::string& iapStoreId, const std::string& iapPlacement, float iapUSDPrice,
    float iapDiscountValue, IapStepName iapStepName, const std::string& iapStoreTransactionId,
    int32_t iapTransactionStatus, OptionalPayload given) {
    Report(VmbAnalyticsEventID::MonetisationIapProcessEnd, std::move(given), [&](OptionalPayload& payload) {
        PushIapSku(iapSku, payload);
        PushIapStoreId(iapStoreId, payload);
        PushIapPlacement(iapPlacement, payload);
        PushIapUSDPrice(iapUSDPrice, payload);
        PushIapDiscountValue(iapDiscountValue, payload);
        PushIapStepName(StandardAnalyticsAttributes::Type_IapStepNameToString(iapStepName), payload);
        PushIapStoreTransactionId(iapStoreTransactionId, payload);
        PushIapTransactionStatus(iapTransactionStatus, payload);
    });
}

// Identifies the purchase by its store transaction id. Passing the id that was sent at process end
// is what allows a refund to be matched to the original purchase.
void StandardAnalyticsReporter::SendCustomMonetisationIapRefunded(const std::string& iapSku, float iapUSDPrice,
                                                                  const std::string& iapStoreTransactionId,
                                                                  OptionalPayload given) {
    Report(VmbAnalyticsEventID::MonetisationIapRefunded, std::move(given), [&](OptionalPayload& payload) {
        PushIapSku(iapSku, payload);
        PushIapUSDPrice(iapUSDPrice, payload);
        PushIapStoreTransactionId(iapStoreTransactionId, payload);
    });
}

// No clock or step counter is kept here: the caller measures the milliseconds since the previous
// step and numbers the steps itself.
void StandardAnalyticsReporter::SendCustomTechBootstrapStep(const std::string& bootStep, int64_t msSincePreviousStep,
                                                            int32_t stepOrder, OptionalPayload given) {
    Report(VmbAnalyticsEventID::TechBootstrapStep, std::move(given), [&](OptionalPayload& payload) {
        PushBootStep(bootStep, payload);
        PushMsSincePreviousStep(msSincePreviousStep, payload);
        PushStepOrder(stepOrder, payload);
    });
}

}  // namespace kinfolds::analytics
