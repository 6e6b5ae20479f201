/*
 * Names the payload fields of the telemetry events, one nested struct for each event, so that a
 * key is spelt in one place. The reporter takes the struct of the event it is building and pairs
 * its constants with the values it was given. The text on the right is what goes into the payload,
 * while the C++ name on the left matters only to this program. The compiler cannot notice a
 * misspelt text, so changing one changes the data that is sent. There is no state here and no
 * order of calls.
 */
#pragma once

namespace kinfolds::analytics {

// The payload keys of the telemetry backend's standard events.
struct QvrAnalyticsConstants {
    // Within QvrAnalyticsConstants the name Payload means these keys, while in the namespace it
    // means the container of an event's entries. The reporter keeps the two apart with its alias
    // Keys.
    struct Payload {
        struct Marketing {
            static constexpr const char* MarketingId = "marketingId";
        };
        struct PlayerProgression {
            static constexpr const char* ProgressionType = "progressionType";
            static constexpr const char* ProgressionValue = "progressionValue";
        };
        struct SessionStart {
            // All lowercase, so this text does not follow from the constant's name the way
            // playerProgress does.
            static constexpr const char* AbTesting = "abtesting";
            // The reporter sends progress as text at session start and at session stop, so 12 goes
            // out as "12".
            static constexpr const char* PlayerProgress = "playerProgress";
        };
        struct SessionStop {
            // Given as the number 1 or 0, where the reporter passes other yes-or-no values as
            // bool.
            static constexpr const char* IsPayingSession = "isPayingSession";
            static constexpr const char* PlayerProgress = "playerProgress";
            static constexpr const char* StopCause = "stopCause";
            static constexpr const char* TotalPlaytime = "totalPlaytime";
            static constexpr const char* SessionPlaytime = "sessionPlaytime";
        };
        struct PlayerMode {
            static constexpr const char* Rank = "rank";
            static constexpr const char* PlayingMode = "playingMode";
            // A float for this event; the durations of a download and of a news impression are
            // whole numbers.
            static constexpr const char* Duration = "duration";
        };
        struct ConsentPopup {
            static constexpr const char* Age = "age";
            static constexpr const char* AnalyticsOptIn = "analyticsOptIn";
            static constexpr const char* MarketingOptIn = "marketingOptIn";
        };
        struct ConsentPopupDisplay {
            static constexpr const char* Source = "source";
        };
        struct AdStart {
            static constexpr const char* NbAdsLtd = "nbAdsLtd";
            static constexpr const char* NbAdsSession = "nbAdsSession";
            static constexpr const char* AdIsAvailable = "adIsAvailable";
            static constexpr const char* RewardType = "rewardType";
            static constexpr const char* AdType = "adType";
            // Missing from the payload when the caller has no provider to name, so a reader of
            // this event must allow for its absence.
            static constexpr const char* AdProvider = "adProvider";
        };
        struct AdStop {
            static constexpr const char* IsLoaded = "isLoaded";
            // The same text as in AdStart, but declared again, so that a change for one ad event
            // leaves the other as it was.
            static constexpr const char* AdType = "adType";
            static constexpr const char* AdProvider = "adProvider";
            static constexpr const char* AdViewingDuration = "adViewingDuration";
            static constexpr const char* AdLimitReached = "adLimitReached";
        };
        struct CrossPromotion {
            static constexpr const char* CpAdZone = "cpAdZone";
            static constexpr const char* CpPromotionId = "cpPromotionId";
            static constexpr const char* PartnerCampaignId = "partnerCampaignId";
            static constexpr const char* OstrelProductId = "ostrelProductId";
            static constexpr const char* TargetType = "targetType";
            static constexpr const char* TargetURL = "targetURL";
            static constexpr const char* CpIsFollowed = "cpIsFollowed";
            static constexpr const char* CpType = "cpType";
        };
        struct CustomerSupport {
            static constexpr const char* TotalPurchases = "totalPurchases";
            static constexpr const char* SessionsCount = "sessionsCount";
        };
        struct HardwareSpecs {
            static constexpr const char* HardwareType = "hardwareType";
            static constexpr const char* OsVersion = "osVersion";
        };
        struct ContentDownload {
            static constexpr const char* Status = "status";
            static constexpr const char* DownloadType = "downloadType";
            // No unit is fixed here or in the reporter, so the number means whatever the caller
            // measured in.
            static constexpr const char* Size = "size";
            static constexpr const char* Duration = "duration";
        };
        struct Localisation {
            static constexpr const char* AreSubtitlesEnabled = "areSubtitlesEnabled";
            static constexpr const char* SubtitlesLanguage = "subtitlesLanguage";
            static constexpr const char* MenuLanguage = "menuLanguage";
            static constexpr const char* AudioLanguage = "audioLanguage";
            // The reporter puts this one among the event's custom attributes, apart from the other
            // four languages-and-subtitles keys, which go into its payload.
            static constexpr const char* PlatformLanguage = "platformLanguage";
        };
        struct Achievement {
            static constexpr const char* AchievementId = "achievementId";
        };
        struct VerifiedIAP {
            static constexpr const char* StoreTransactionId = "storeTransactionId";
            static constexpr const char* OstrelTransactionId = "ostrelTransactionId";
            static constexpr const char* ItemId = "itemId";
            static constexpr const char* PromotionType = "promotionType";
            static constexpr const char* MoneyCurrency = "moneyCurrency";
            static constexpr const char* MoneyIAP = "moneyIAP";
            static constexpr const char* TotalPurchases = "totalPurchases";
            static constexpr const char* TotalStoreVisits = "totalStoreVisits";
        };
        // Carries a quantity and an amount of virtual currency where VerifiedIAP carries
        // transaction ids and an amount of money. The texts the two share are equal, so only the
        // event's name tells a reader which kind of purchase it has.
        struct VerifiedIAPSecondaryStore {
            static constexpr const char* ItemId = "itemId";
            static constexpr const char* ItemQuantity = "itemQuantity";
            static constexpr const char* PromotionType = "promotionType";
            static constexpr const char* MoneyCurrency = "moneyCurrency";
            static constexpr const char* VirtualCurrencyIAP = "virtualCurrencyIAP";
            static constexpr const char* TotalPurchases = "totalPurchases";
        };
        struct ContextStart {
            static constexpr const char* ContextName = "contextName";
            static constexpr const char* ContextType = "contextType";
        };
        // Must keep the same two texts as ContextStart if a stop is to be matched to its start by
        // type and name.
        struct ContextStop {
            static constexpr const char* ContextName = "contextName";
            static constexpr const char* ContextType = "contextType";
        };
        // The two news events are built as signals, so their keys end up as signal attributes, not
        // as fields of a legacy event.
        struct NewsAction {
            static constexpr const char* ActionName = "actionName";
            static constexpr const char* NewsId = "newsId";
            static constexpr const char* Placement = "placement";
        };
        struct NewsImpression {
            static constexpr const char* Duration = "duration";
            static constexpr const char* NewsId = "newsId";
            static constexpr const char* Placement = "placement";
        };
        struct PlayerPosition {
            static constexpr const char* PosX = "posX";
            static constexpr const char* PosY = "posY";
            static constexpr const char* PosZ = "posZ";
        };
    };
};

}  // namespace kinfolds::analytics
