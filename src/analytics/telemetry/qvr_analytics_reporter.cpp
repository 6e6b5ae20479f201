/*
 * Turns typed calls from the game into analytics events and passes each to Send. Every method
 * follows the same path: it pairs its arguments with the keys of its event, lets
 * CreateAnalyticsEvent build the event and choose its type, and sends the result. Standard fields
 * go into the event's payload, while the caller's extra data travels apart from them as custom
 * attributes. Nothing is remembered between calls, so the methods can be called in any order and
 * pairs such as start and stop are not checked against each other.
 */
#include "analytics/telemetry/qvr_analytics_reporter.h"

#include "analytics/schema/analytics_ids.h"
#include "analytics/telemetry/qvr_analytics_constants.h"

namespace kinfolds::analytics {
namespace {

using Id = AnalyticsEventID;
using Keys = QvrAnalyticsConstants::Payload;

// The shared builder. It writes into event.Payload at once, so it relies on the event's
// constructor to have supplied one. Leaving out the last argument gives an event without custom
// attributes, which is not the same as passing an empty Payload.
AnalyticsEvent CreateAnalyticsEvent(Id id, std::initializer_list<Payload::Entry> entries,
                                    OptionalPayload customAttributes = std::nullopt) {
    // Just the two news ids become signals here. An id that is meant to be a signal has to be
    // added to this test, or the provider will push it as an ordinary event unless signals are
    // forced.
    const bool isSignal = id == Id::NewsAction || id == Id::NewsImpression;
    AnalyticsEvent event(id, isSignal ? EventType::Signal : EventType::Event);
    // The entries of an initializer list are const, so keys and values can only be read from it,
    // not moved out.
    for (const auto& [key, value] : entries) {
        event.Payload->Set(key, value);
    }
    event.CustomAttributes = std::move(customAttributes);
    return event;
}

}  // namespace

// The key is written out here and differs from the "marketingId" of SendMarketingEvent, so the
// same id appears under two keys in two events. Replacing it with the constant would change the
// data.
void QvrAnalyticsReporter::SendCustomPlayerInfo(const std::string& marketingId) {
    Send(CreateAnalyticsEvent(Id::PlayerInfo, {{"acq_marketing_id", marketingId}}));
}

// Progress is an integer for the caller but text in the payload: 7 becomes "7". SendSessionStop
// does the same, so the values of a session's two events can be compared directly.
void QvrAnalyticsReporter::SendSessionStart(int32_t playerProgress, const std::string& abTesting) {
    using Key = Keys::SessionStart;
    Send(CreateAnalyticsEvent(Id::SessionStart,
                              {{Key::PlayerProgress, std::to_string(playerProgress)}, {Key::AbTesting, abTesting}}));
}

// The paying flag goes out as a number and progress as text, while the other three stay integers.
// For a paying session at progress 12 the payload holds 1 and "12". The last four parameters have
// the same type, so the compiler will not notice two of them swapped.
void QvrAnalyticsReporter::SendSessionStop(bool isPayingSession, int32_t playerProgress, int32_t stopCause,
                                           int32_t totalPlaytime, int32_t sessionPlaytime) {
    using Key = Keys::SessionStop;
    Send(CreateAnalyticsEvent(Id::SessionStop, {{Key::IsPayingSession, isPayingSession ? 1 : 0},
                                                {Key::PlayerProgress, std::to_string(playerProgress)},
                                                {Key::StopCause, stopCause},
                                                {Key::TotalPlaytime, totalPlaytime},
                                                {Key::SessionPlaytime, sessionPlaytime}}));
}

// Mode and rank are both strings, so their order at the call matters. The duration stays a float
// and keeps its fraction.
void QvrAnalyticsReporter::SendPlayerMode(const std::string& playingMode, const std::string& rank, float duration) {
    using Key = Keys::PlayerMode;
    Send(CreateAnalyticsEvent(Id::PlayerMode,
                              {{Key::PlayingMode, playingMode}, {Key::Rank, rank}, {Key::Duration, duration}}));
}

// Both counts are the caller's totals; nothing is added up here.
void QvrAnalyticsReporter::SendCustomerSupport(int32_t totalPurchases, int32_t sessionsCount) {
    using Key = Keys::CustomerSupport;
    Send(CreateAnalyticsEvent(Id::CustomerSupport,
                              {{Key::TotalPurchases, totalPurchases}, {Key::SessionsCount, sessionsCount}}));
}

// The empty braces mean no standard fields, so all that this method contributes is the caller's
// attributes.
void QvrAnalyticsReporter::SendCustomPlayerStart(Payload customAttributes) {
    Send(CreateAnalyticsEvent(Id::PlayerStart, {}, std::move(customAttributes)));
}

// The two choices are passed as bool, not turned into 1 and 0 as in SendSessionStop. Age is passed
// on without a range check.
void QvrAnalyticsReporter::SendConsentPopupOpen(int32_t age, bool analyticsEnabled, bool marketingEnabled,
                                                Payload customAttributes) {
    using Key = Keys::ConsentPopup;
    Send(CreateAnalyticsEvent(
        Id::ConsentPopup,
        {{Key::Age, age}, {Key::AnalyticsOptIn, analyticsEnabled}, {Key::MarketingOptIn, marketingEnabled}},
        std::move(customAttributes)));
}

// The inner braces make one entry and the outer ones the list, so both pairs are needed even for a
// single field.
void QvrAnalyticsReporter::SendConsentPopupDisplay(const std::string& source, Payload customAttributes) {
    Send(CreateAnalyticsEvent(Id::ConsentPopupDisplay, {{Keys::ConsentPopupDisplay::Source, source}},
                              std::move(customAttributes)));
}

// The counts come before the amount in the parameters, though the payload lists them after it;
// entries are found by key, so that order has no effect. Arguments do convert silently: an amount
// of 4.99 passed in the place of totalPurchases would arrive as 4.
void QvrAnalyticsReporter::SendVerifiedPurchase(const std::string& storeTransactionId,
                                                const std::string& ostrelTransactionId, const std::string& itemId,
                                                const std::string& promotionType, const std::string& moneyCurrency,
                                                int32_t totalPurchases, int32_t totalStoreVisits, double moneyIAP,
                                                Payload customAttributes) {
    using Key = Keys::VerifiedIAP;
    Send(CreateAnalyticsEvent(Id::VerifiedIAP,
                              {{Key::StoreTransactionId, storeTransactionId},
                               {Key::OstrelTransactionId, ostrelTransactionId},
                               {Key::ItemId, itemId},
                               {Key::PromotionType, promotionType},
                               {Key::MoneyCurrency, moneyCurrency},
                               {Key::MoneyIAP, moneyIAP},
                               {Key::TotalPurchases, totalPurchases},
                               {Key::TotalStoreVisits, totalStoreVisits}},
                              std::move(customAttributes)));
}

// The amount is a 64-bit integer, so it can exceed 2147483647, the limit of the two counts beside
// it. Those counts are neighbours of one type, with the purchases first and the quantity second.
void QvrAnalyticsReporter::SendVerifiedSecondaryStorePurchase(const std::string& itemId,
                                                              const std::string& promotionType,
                                                              const std::string& moneyCurrency,
                                                              int64_t virtualCurrencyIAP, int32_t totalPurchases,
                                                              int32_t itemQuantity, Payload customAttributes) {
    using Key = Keys::VerifiedIAPSecondaryStore;
    Send(CreateAnalyticsEvent(Id::VerifiedIAPSecondaryStore,
                              {{Key::ItemId, itemId},
                               {Key::PromotionType, promotionType},
                               {Key::MoneyCurrency, moneyCurrency},
                               {Key::VirtualCurrencyIAP, virtualCurrencyIAP},
                               {Key::TotalPurchases, totalPurchases},
                               {Key::ItemQuantity, itemQuantity}},
                              std::move(customAttributes)));
}

// The provider is optional here, unlike in SendAdStop, because an ad may be asked for without one
// being known. The event is therefore built first and completed afterwards.
void QvrAnalyticsReporter::SendAdStart(int32_t nbAdsLtd, int32_t nbAdsSession, bool adIsAvailable,
                                       const std::string& rewardType, const std::string& adType,
                                       const std::optional<std::string>& adProvider, Payload customAttributes) {
    using Key = Keys::AdStart;
    AnalyticsEvent event = CreateAnalyticsEvent(Id::AdStart,
                                                {{Key::NbAdsLtd, nbAdsLtd},
                                                 {Key::NbAdsSession, nbAdsSession},
                                                 {Key::AdIsAvailable, adIsAvailable},
                                                 {Key::RewardType, rewardType},
                                                 {Key::AdType, adType}},
                                                std::move(customAttributes));
    // Without a provider the key is left out altogether. An empty string is still a value and
    // would be sent under the key.
    if (adProvider) event.Payload->Set(Key::AdProvider, *adProvider);
    Send(std::move(event));
}

// The provider is a plain string here, so its key is always in the payload. The viewing time is
// sent in the unit the caller uses.
void QvrAnalyticsReporter::SendAdStop(bool isLoaded, const std::string& adType, const std::string& adProvider,
                                      int32_t adViewingDuration, bool adLimitReached, Payload customAttributes) {
    using Key = Keys::AdStop;
    Send(CreateAnalyticsEvent(Id::AdStop,
                              {{Key::IsLoaded, isLoaded},
                               {Key::AdType, adType},
                               {Key::AdProvider, adProvider},
                               {Key::AdViewingDuration, adViewingDuration},
                               {Key::AdLimitReached, adLimitReached}},
                              std::move(customAttributes)));
}

// Seven strings stand in a row, so a swapped pair compiles and only shows in the data. Note that
// cpType comes before targetType and targetURL.
void QvrAnalyticsReporter::SendCrossPromotion(const std::string& cpAdZone, const std::string& cpPromotionId,
                                              const std::string& partnerCampaignId, const std::string& ostrelProductId,
                                              const std::string& cpType, const std::string& targetType,
                                              const std::string& targetURL, bool cpIsFollowed,
                                              Payload customAttributes) {
    using Key = Keys::CrossPromotion;
    Send(CreateAnalyticsEvent(Id::CrossPromotion,
                              {{Key::CpAdZone, cpAdZone},
                               {Key::CpPromotionId, cpPromotionId},
                               {Key::PartnerCampaignId, partnerCampaignId},
                               {Key::OstrelProductId, ostrelProductId},
                               {Key::CpType, cpType},
                               {Key::TargetType, targetType},
                               {Key::TargetURL, targetURL},
                               {Key::CpIsFollowed, cpIsFollowed}},
                              std::move(customAttributes)));
}

// The system version is text, which keeps "14.10" apart from "14.1"; as a number the two would be
// equal.
void QvrAnalyticsReporter::SendHardwareSpec(const std::string& hardwareType, const std::string& osVersion,
                                            Payload customAttributes) {
    using Key = Keys::HardwareSpecs;
    Send(CreateAnalyticsEvent(Id::HardwareSpecs, {{Key::HardwareType, hardwareType}, {Key::OsVersion, osVersion}},
                              std::move(customAttributes)));
}

// Size and duration are neighbours of the same type and are sent without conversion, so each
// caller has to use the same units for the figures to be comparable.
void QvrAnalyticsReporter::SendContentDownload(const std::string& status, const std::string& downloadType, int32_t size,
                                               int32_t duration, Payload customAttributes) {
    using Key = Keys::ContentDownload;
    Send(CreateAnalyticsEvent(
        Id::ContentDownload,
        {{Key::Status, status}, {Key::DownloadType, downloadType}, {Key::Size, size}, {Key::Duration, duration}},
        std::move(customAttributes)));
}

// An event of its own, where SendCustomPlayerInfo reports the id as part of the player's
// information.
void QvrAnalyticsReporter::SendMarketingEvent(const std::string& marketingId, Payload customAttributes) {
    Send(CreateAnalyticsEvent(Id::Marketing, {{Keys::Marketing::MarketingId, marketingId}},
                              std::move(customAttributes)));
}

// The value is a string so that one event can serve every kind of progression. A level has to be
// turned into text by the caller, 12 into "12".
void QvrAnalyticsReporter::SendPlayerProgression(const std::string& progressionType,
                                                 const std::string& progressionValue, Payload customAttributes) {
    using Key = Keys::PlayerProgression;
    Send(CreateAnalyticsEvent(Id::PlayerProgression,
                              {{Key::ProgressionType, progressionType}, {Key::ProgressionValue, progressionValue}},
                              std::move(customAttributes)));
}

// Only four of the five arguments become payload fields. The platform's language is added to the
// custom attributes, so this event has some even when the caller passes an empty Payload.
void QvrAnalyticsReporter::SendLocalisation(bool areSubtitlesEnabled, const std::string& subtitlesLanguage,
                                            const std::string& menuLanguage, const std::string& audioLanguage,
                                            const std::string& platformLanguage, Payload customAttributes) {
    using Key = Keys::Localisation;
    // Changes this method's own copy of the attributes, and has to come before they are moved into
    // the event below.
    customAttributes.Set(Key::PlatformLanguage, platformLanguage);
    Send(CreateAnalyticsEvent(Id::Localisation,
                              {{Key::AreSubtitlesEnabled, areSubtitlesEnabled},
                               {Key::SubtitlesLanguage, subtitlesLanguage},
                               {Key::MenuLanguage, menuLanguage},
                               {Key::AudioLanguage, audioLanguage}},
                              std::move(customAttributes)));
}

// The id is unsigned, so a caller's -1 for "none" would be sent as 4294967295.
void QvrAnalyticsReporter::SendAchievement(uint32_t achievementId, Payload customAttributes) {
    Send(CreateAnalyticsEvent(Id::Achievement, {{Keys::Achievement::AchievementId, achievementId}},
                              std::move(customAttributes)));
}

// The type comes before the name in the parameters, the reverse of the order in the key struct,
// and both are strings.
void QvrAnalyticsReporter::SendContextStart(const std::string& contextType, const std::string& contextName,
                                            Payload customAttributes) {
    using Key = Keys::ContextStart;
    Send(CreateAnalyticsEvent(Id::ContextStart, {{Key::ContextType, contextType}, {Key::ContextName, contextName}},
                              std::move(customAttributes)));
}

// No open context is recorded, so the caller must repeat the type and name given to
// SendContextStart for the two events to match.
void QvrAnalyticsReporter::SendContextStop(const std::string& contextType, const std::string& contextName,
                                           Payload customAttributes) {
    using Key = Keys::ContextStop;
    Send(CreateAnalyticsEvent(Id::ContextStop, {{Key::ContextType, contextType}, {Key::ContextName, contextName}},
                              std::move(customAttributes)));
}

// Becomes a signal through its id, so the provider holds it until the signal definitions are
// there. It takes no custom attributes.
void QvrAnalyticsReporter::SendNewsAction(const std::string& actionName, const std::string& newsId,
                                          const std::string& placement) {
    using Key = Keys::NewsAction;
    Send(CreateAnalyticsEvent(Id::NewsAction,
                              {{Key::ActionName, actionName}, {Key::NewsId, newsId}, {Key::Placement, placement}}));
}

void QvrAnalyticsReporter::SendNewsImpression(int32_t duration, const std::string& newsId,
                                              const std::string& placement) {
    using Key = Keys::NewsImpression;
    Send(CreateAnalyticsEvent(Id::NewsImpression,
                              {{Key::Duration, duration}, {Key::NewsId, newsId}, {Key::Placement, placement}}));
}

// The position comes entirely from the caller's attributes. No coordinate is added or checked
// here, so the caller is responsible for the keys as well as the values.
void QvrAnalyticsReporter::SendPlayerPosition(Payload customAttributes) {
    Send(CreateAnalyticsEvent(Id::PlayerPosition, {}, std::move(customAttributes)));
}

}  // namespace kinfolds::analytics
