/*
 * Gives game code a typed function for each analytics event, so a caller passes plain values and
 * never handles a payload or an attribute ID. The classes stack in three layers: the standard
 * reporter at the bottom, then pushes generated from the game's attribute list, then the event
 * sends on top. The sends fall into the game's own events, standard events extended with game
 * attributes, and standard events unchanged. Manager, configuration and attributes come in through
 * shared pointers at construction. Many neighbouring parameters share a type, so the compiler
 * accepts swapped arguments and callers must follow each signature closely.
 */
#pragma once

#include <array>
#include <optional>
#include <string>

#include "analytics/reporters/standard_analytics_reporter.h"

namespace kinfolds::analytics {

// A forward declaration is enough here because the type appears only inside a shared_ptr parameter
// and as a returned reference. Code that uses a member of the attributes needs the full
// definition.
class GeneratedConsumerAnalyticsAttributes;

// A team as the loop events report it, slot 1 first. An empty slot keeps its defaults.
struct ReportedHero {
    // The initialisers below make a default-constructed lineup well defined: an empty slot has an
    // empty sku and three zeros. Rank comes before level here, whereas most sends that take a
    // single hero list level first, so copy these fields by name and not by position.
    std::string sku;
    int32_t rank = 0;
    int32_t level = 0;
    int32_t power = 0;
};
using HeroLineup = std::array<ReportedHero, 5>;

// One push for each of the game's attributes.
class GeneratedConsumerAnalyticsReporter : public StandardAnalyticsReporter {
public:
    using StandardAnalyticsReporter::StandardAnalyticsReporter;

// The attribute list is included inside the class body, and each entry expands to one push. An
// entry ATTRIBUTE(a, b, c, d) becomes KINFOLDS_REPORTER_PUSH(GameAnalyticsAttributeID, a, c); the
// name and any trailing arguments are dropped. A new entry in the list therefore gains its push
// with no edit here. The macro is undefined afterwards so that the same list can be expanded
// differently elsewhere.
#define ATTRIBUTE(member, name, type, ...) KINFOLDS_REPORTER_PUSH(GameAnalyticsAttributeID, member, type)
#include "analytics/schema/game_attributes.inc"
#undef ATTRIBUTE
};

// The one object through which the game reports analytics, with one send for each event. A send of
// an event that no provider takes does nothing. The order of the attributes in each is the backend's.
class GameAnalyticsReporter : public GeneratedConsumerAnalyticsReporter {
public:
    // Configuration and attributes are taken by value, so a caller that no longer needs its
    // pointer can move it in.
    GameAnalyticsReporter(const std::shared_ptr<QsAnalyticsManager>& manager,
                          std::shared_ptr<AnalyticsConfiguration> configuration,
                          std::shared_ptr<GeneratedConsumerAnalyticsAttributes> attributes);

    // Const applies to the reporter only: the returned reference is mutable, so attributes can be
    // changed through a const reporter. The reference does not share ownership and must not be
    // kept beyond the life of the attributes.
    GeneratedConsumerAnalyticsAttributes& gameAttributes() const;

    // The game's own events.
    void SendPlayerProgressionPlayerLevel(const std::string& playerLevel, int32_t timeFromPreviousPlayerLevel,
                                          int32_t timeFromFirstPlayerLevel);
    // Takes the same arguments as SendPlayerProgressionPlayerLevel, in the same order. The player
    // level is text here and in every other send that takes one, so a numeric level has to be
    // converted first.
    void SendTempPlayerProgressionPlayerLevel(const std::string& playerLevel, int32_t timeFromPreviousPlayerLevel,
                                              int32_t timeFromFirstPlayerLevel);
    // The old rank comes before the new one: going from rank 3 to 4 passes 3, 4. The cost alone is
    // 64-bit, so don't narrow it to int32_t on the way in.
    void SendGameplayAdventureLoopRankUp(int32_t sessionCount, const std::string& loopName, int32_t previousLoopRank,
                                         int32_t currentLoopRank, int32_t nbLoopPlayed, const std::string& playerLevel,
                                         int32_t loopWaveStart, int32_t loopTimer, int32_t loopMinHeroSlots,
                                         int32_t loopMaxHeroSlots, int64_t loopRankUpCost, int32_t loopWaveRequired);
    // The screen being left comes first and the current one second; both are strings, so a swap
    // still compiles.
    void SendGameplayGameTime(const std::string& previousScreen, const std::string& screenName,
                              float timeSincePreviousScreen);
    // Each measured group runs minimum, maximum, average: frame rates between 28 and 60 that
    // average 55 are passed as 28, 60, 55. The temperature sits directly before the three
    // round-trip floats, so a slip by one position would go unnoticed.
    void SendHeartbeatTech(const std::string& screenName, int32_t minFps, int32_t maxFps, int32_t avgFps,
                           int32_t minRam, int32_t maxRam, int32_t avgRam, int32_t deviceRam, int32_t batteryLevel,
                           float avgDeviceTemperature, float minRtt, float maxRtt, float avgRtt,
                           int32_t bottomFpsBracket, int32_t lowFpsBracket, int32_t highFpsBracket,
                           int32_t topFpsBracket);
    void SendGameFirstGameLogin(const std::string& inGameId);
    void SendGameLoadingTime(const std::string& loadingTimeAction, float loadingTimeSpan,
                             const std::string& deviceQuality, float deviceQualityScore, float loadingTimeCumulated);
    void SendGeneralCrash(const std::string& playerLevel, bool isFatal, const std::string& errorType,
                          const std::string& errorMessage, const std::string& screenName);
    void SendGeneralAppStopped(bool isPayingSession, const std::string& playerLevel, const std::string& appStoppedCause,
                               int32_t totalPlayTime, int32_t sessionPlaytime, const std::string& screenName);
    void SendGameMissionMilestoneReached(int32_t missionMilestone, const std::string& missionType,
                                         int32_t milestoneThreshold, const std::string& playerLevel);
    void SendGameMissionRedirected(const std::string& missionName, const std::string& missionType,
                                   const std::string& missionDayTab, const std::string& destinationScreen,
                                   const std::string& playerLevel);
    void SendGameMissionTabUnlocked(const std::string& missionDayTab, const std::string& playerLevel);
    void SendGameShopRefreshed(const std::string& shopName, int32_t shopLevel, const std::string& refreshType,
                               int32_t refreshPrice, const std::string& currencyName, int32_t paidRefreshCount,
                               int32_t refreshCount, const std::string& playerLevel, int32_t sessionCount);
    // Level before, level after, then the cap: a hero going from 9 to 10 with a cap of 20 passes
    // 9, 10, 20. The sku precedes the instance id here and in SendGameHeroRankUp, but
    // SendMainLoopMenuEntered, SendKinfoldJoined and SendMainLoopHeroChanged take the instance id
    // first.
    void SendGameHeroLevelUp(const std::string& heroSku, const std::string& heroInstanceId, int32_t previousHeroLevel,
                             int32_t heroLevel, int32_t maxHeroLevel, const std::string& playerLevel,
                             int32_t sessionCount);
    void SendGameHeroRankUp(const std::string& heroSku, const std::string& heroInstanceId, int32_t previousHeroRank,
                            int32_t heroRank, const std::string& playerLevel, int32_t sessionCount);
    // Region comes before wave count, the opposite of SendKinfoldJoined.
    void SendMainLoopMenuEntered(const std::string& kinfoldId, const std::string& kinfoldName, int32_t playerRegion,
                                 int32_t playerWaveCount, const std::string& heroInstanceId, const std::string& heroSku,
                                 int32_t heroLevel, int32_t heroRank, int32_t heroPower,
                                 const std::string& lastHeroSwap, const std::string& playerLevel);
    // The hero's values are split up: the sku follows the gear, while the instance id is the last
    // argument. Power comes first here, then level and rank, unlike the level, rank, power order
    // of SendMainLoopMenuEntered.
    void SendGameGearEquipped(const std::string& gearSku, const std::string& gearInstanceId,
                              const std::string& gearType, const std::string& gearRarity, int32_t gearLevel,
                              const std::string& heroSku, const std::string& equipType, const std::string& playerLevel,
                              int32_t sessionCount, int32_t heroPower, int32_t heroLevel, int32_t heroRank,
                              const std::string& heroInstanceId);
    // Mirrors SendGameGearEquipped position by position, with unequipType in the place of
    // equipType.
    void SendGameGearUnequipped(const std::string& gearSku, const std::string& gearInstanceId,
                                const std::string& gearType, const std::string& gearRarity, int32_t gearLevel,
                                const std::string& heroSku, const std::string& unequipType,
                                const std::string& playerLevel, int32_t sessionCount, int32_t heroPower,
                                int32_t heroLevel, int32_t heroRank, const std::string& heroInstanceId);
    // The gear instance id comes fourth, after type and rarity, not second as in the equip and
    // unequip sends.
    void SendGameGearLevelUp(const std::string& gearSku, const std::string& gearType, const std::string& gearRarity,
                             const std::string& gearInstanceId, int32_t previousGearLevel, int32_t gearLevel,
                             int32_t maxGearLevel, const std::string& currencyUsed,
                             const std::string& currencySelection, const std::string& playerLevel,
                             int32_t sessionCount);
    // Both wave count and region pairs put the wave count first. The hero skus travel as one
    // string, so the caller joins them beforehand.
    void SendKinfoldJoined(const std::string& kinfoldId, const std::string& kinfoldName, int32_t kinfoldWaveCount,
                           int32_t kinfoldRegion, int32_t previousWaveCount, int32_t previousRegion,
                           const std::string& heroInstanceId, const std::string& heroSku, int32_t heroLevel,
                           int32_t heroRank, int32_t heroPower, int32_t kinfoldPower,
                           const std::string& kinfoldHeroSkus, int32_t nbKinfoldCreated, int32_t nbKinfoldJoined,
                           int32_t heroCount, int32_t playerCount, const std::string& joinType);
    // The hero being replaced is described in full before the new one, each as instance id, sku,
    // level, rank, power.
    void SendMainLoopHeroChanged(const std::string& kinfoldId, const std::string& kinfoldName,
                                 const std::string& oldHeroInstanceId, const std::string& oldHeroSku,
                                 int32_t oldHeroLevel, int32_t oldHeroRank, int32_t oldHeroPower,
                                 const std::string& heroInstanceId, const std::string& heroSku, int32_t heroLevel,
                                 int32_t heroRank, int32_t heroPower, const std::string& playerLevel,
                                 int32_t playerRegion, int32_t playerWaveCount);
    // The caller works out the averages and should divide in floating point: levels 10, 20 and 25
    // average about 18.33, while integer division gives 18. An empty inventory needs its own case,
    // since its average would divide by zero.
    void SendHeroInventoryStat(const std::string& playerLevel, int32_t sessionCount, int32_t heroCount,
                               int32_t uniqueHeroCount, float avgHeroLevel, float avgHeroRank);
    // The hero count is separate because the lineup array always has size 5. A team of three
    // passes 3 and leaves the last two slots at their defaults.
    void SendGameplayAdventureLoopStarted(const std::string& loopSku, int32_t nbLoopPlayed, int32_t heroCount,
                                          int32_t nbConcurrentLoop, int32_t loopRank, const std::string& overlayId,
                                          const HeroLineup& heroes, const std::string& playerLevel,
                                          int32_t sessionCount);
    // Has the same parameter list as SendPlayerMobileIapSecondaryStore, so a change to one
    // signature usually concerns the other. The balances are 64-bit, but nbCurrencyUsed must fit
    // in 32 bits.
    void SendTempPlayerMobileIapSecondaryStore(const std::string& itemId, int32_t itemQuantity,
                                               const std::string& promotionType, const std::string& moneyCurrency,
                                               int64_t virtualCurrencyIAP, int32_t percentDiscounted,
                                               const std::string& purchaseType, int32_t nbCurrencyUsed,
                                               const std::string& transactionId, const std::string& itemType,
                                               const std::string& itemSource, int64_t itemBalance,
                                               int64_t currencyBalance, int64_t scBalance, int64_t hcBalance,
                                               int32_t totalPurchases, const std::string& playerLevel,
                                               int32_t sessionCount, int32_t storeLevel);
    // Volumes are whole numbers. A fractional volume such as 0.8 would be truncated to 0, so scale
    // it before the call.
    void SendGameSettingChange(const std::string& deviceQuality, const std::string& originalQualitySetting,
                               int32_t musicVolumeSetting, int32_t effectsVolumeSetting);
    void SendGameCinematicSkipped();
    // Rank comes before the number of loops played, whereas SendGameplayAdventureLoopStarted takes
    // the number of loops played second and the rank fifth. The tap count and the autoSpell flag
    // are neighbours that convert into each other silently: a count of 12 passed as the flag
    // becomes true.
    void SendGameplayAdventureLoopRewardClaimed(const std::string& loopSku, int32_t loopRank, int32_t nbLoopPlayed,
                                                int32_t heroCount, int32_t nbWaveCompleted, int64_t nbEnemyKilled,
                                                int32_t loopDuration, const std::string& endReason,
                                                int32_t spellTapCount, bool autoSpell, const HeroLineup& heroes,
                                                const std::string& playerLevel, int32_t sessionCount);
    void SendTutorialComplete();

    // Standard events that carry the game's attributes ahead of their own.
    void SendCustomEconomyVirtualTransaction(int64_t virtualAmount, VirtualSign virtualSign, int64_t virtualBalance,
                                             const std::string& virtualName, const std::string& virtualType,
                                             const std::string& virtualSubType, int32_t playerProgression,
                                             float totalUsdSpent, const std::string& virtualTransactionId,
                                             const std::string& virtualSource, const std::string& virtualLocation,
                                             float virtualDiscount, const std::string& virtualDiscountName,
                                             const std::string& instanceId);
    // All four arguments are strings, so only their order tells them apart.
    void SendCustomGameplayMissionCompleted(const std::string& missionName, const std::string& missionType,
                                            const std::string& missionDayTab, const std::string& playerLevel);
    void SendPlayerMobileIapSecondaryStore(const std::string& itemId, int32_t itemQuantity,
                                           const std::string& promotionType, const std::string& moneyCurrency,
                                           int64_t virtualCurrencyIAP, int32_t percentDiscounted,
                                           const std::string& purchaseType, int32_t nbCurrencyUsed,
                                           const std::string& transactionId, const std::string& itemType,
                                           const std::string& itemSource, int64_t itemBalance, int64_t currencyBalance,
                                           int64_t scBalance, int64_t hcBalance, int32_t totalPurchases,
                                           const std::string& playerLevel, int32_t sessionCount, int32_t storeLevel);
    void SendGameplayCoreLoopStarted(const std::string& coreLoopId, const std::string& gameType,
                                     const std::string& levelName, const std::string& playerLevel,
                                     const std::string& chapterSku, int32_t chapterStageNumber,
                                     const std::string& stageSku, int32_t nbTry, int32_t nbConcurrentLoop,
                                     int32_t teamPower, int32_t opponentsPower, int32_t heroCount,
                                     const HeroLineup& heroes);
    // Repeats the start event's loop id and its run from gameType to teamPower, so the values
    // given at the start should be kept for the end. After teamPower the lists part:
    // opponentsPower is absent and spellTapCount stands in its position.
    void SendGameplayCoreLoopEnded(const std::string& coreLoopId, bool coreLoopSucceeded, int32_t coreLoopTime,
                                   const std::string& endReason, const std::string& gameType,
                                   const std::string& levelName, const std::string& playerLevel,
                                   const std::string& chapterSku, int32_t chapterStageNumber,
                                   const std::string& stageSku, int32_t nbTry, int32_t nbConcurrentLoop,
                                   int32_t teamPower, int32_t spellTapCount, bool autoSpell, int32_t heroCount,
                                   const HeroLineup& heroes);

    // Standard events as they are.
    // Reports nothing: the standard event needs a placement, which the game does not have.
    void SendGameAdStart(bool adIsAvailable, RewardType_Category rewardCategory, const std::string& rewardName,
                         const std::optional<std::string>& adProvider, AdType_Purpose adPurpose,
                         AdType_Format adFormat);
    // An absent provider is std::nullopt, which is distinct from an empty string.
    void SendGameAdStop(bool isLoaded, const std::optional<std::string>& adProvider, AdType_Purpose adPurpose,
                        AdType_Format adFormat, int32_t adViewingDuration, bool adLimitReached);
    // Analytics consent is the first flag and marketing consent the second; swapping them compiles
    // and reports the wrong choice.
    void SendGameConsentPopup(bool analyticsOptIn, bool marketingOptIn);
    void SendGameConsentPopupDisplay(SourceType source);
    void SendPlayerAchievement(int32_t achievementId);
    // The size is 32-bit, so its largest value is 2,147,483,647; counted in bytes, that is just
    // under 2 GiB.
    void SendPlayerContentDownload(StatusType status, DownloadType_Category downloadCategory,
                                   const std::string& downloadName, int32_t size, int32_t duration);
    void SendPlayerMobileMarketing(bool isAllowed);
    // The retry count sits between the two durations: 42 in total, one retry and 12 for this step
    // are passed as 42, 1, 12.
    void SendCustomGameFtueStepReached(int32_t cumulativeStepDuration, int32_t nbRetry, int32_t stepDuration,
                                       const std::string& stepGroup, const std::string& stepName, int32_t stepNumber);
    // The price is a float with about seven significant digits, so 4.99 is stored as the nearest
    // value and not exactly.
    void SendPlayerMobileIap(const std::string& storeTransactionId, const std::string& ostrelTransactionId,
                             const std::string& itemId, const std::string& promotionType,
                             const std::string& moneyCurrency, float moneyIAP, int32_t totalPurchases,
                             int32_t totalStoreVisits);

private:
    // Shared by design of its signature with the four sends that take a lineup: the payload is a
    // mutable reference, so the heroes can join one already being built. Array index 0 is slot 1
    // and index 4 is slot 5. Since attribute order matters to the backend, where a send calls this
    // is part of that event's layout.
    void PushHeroLineup(const HeroLineup& heroes, OptionalPayload& payload);
};

}  // namespace kinfolds::analytics
