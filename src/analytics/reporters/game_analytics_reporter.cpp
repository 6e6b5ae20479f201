/*
 * Turns what happens in the game into analytics events by three routes. Events built entirely here
 * go through Report, which drops an unsupported event, prepares the payload, runs the lambda that
 * pushes the attributes and sends the result. Standard events with extra game attributes check
 * support, build a payload, push the extras and pass it to StandardAnalyticsReporter with the
 * remaining values as arguments. Standard events without extras go straight to that class with
 * std::nullopt as the payload. The methods here remember nothing between calls, so counts,
 * durations and previous values have to be worked out by the caller.
 */
#include "analytics/reporters/game_analytics_reporter.h"

#include "analytics/attributes/schema_attributes.h"

namespace kinfolds::analytics {
namespace {

// The game never asks for an age, and the backend expects this one then.
constexpr int32_t ReportedAge = 1;

// The consent event takes its answers as the schema's BoolType. Other flags here, such as isFatal
// and autoSpell, are pushed as plain bool and do not pass through this.
BoolType ToBoolType(bool value) {
    return value ? BoolType::True : BoolType::False;
}

}  // namespace

// Accepts only the generated attribute type, which is what makes the downcast in gameAttributes()
// valid. Widening this parameter to AnalyticsAttributes would break that.
GameAnalyticsReporter::GameAnalyticsReporter(const std::shared_ptr<QsAnalyticsManager>& manager,
                                             std::shared_ptr<AnalyticsConfiguration> configuration,
                                             std::shared_ptr<GeneratedConsumerAnalyticsAttributes> attributes)
    : GeneratedConsumerAnalyticsReporter(manager, std::move(configuration), std::move(attributes)) {}

// The base class keeps the store under its general type, so it is cast back here without a runtime
// check. Attributes() throws when the reporter was made without a store, so the cast is not
// reached with null.
GeneratedConsumerAnalyticsAttributes& GameAnalyticsReporter::gameAttributes() const {
    return static_cast<GeneratedConsumerAnalyticsAttributes&>(Attributes());
}

// Spreads a lineup over twenty numbered attributes: four values for each of five heroes. Positions
// count from 0 and attribute names from 1, so heroes[0].sku goes to PushHeroSku1 and
// heroes[4].power to PushHeroPower5. The lineup must have five entries, and all five are pushed
// whatever hero count the event reports. The order of the heroes decides which number each one
// gets.
void GameAnalyticsReporter::PushHeroLineup(const HeroLineup& heroes, OptionalPayload& payload) {
    PushHeroSku1(heroes[0].sku, payload);
    PushHeroSku2(heroes[1].sku, payload);
    PushHeroSku3(heroes[2].sku, payload);
    PushHeroSku4(heroes[3].sku, payload);
    PushHeroSku5(heroes[4].sku, payload);
    PushHeroRank1(heroes[0].rank, payload);
    PushHeroRank2(heroes[1].rank, payload);
    PushHeroRank3(heroes[2].rank, payload);
    PushHeroRank4(heroes[3].rank, payload);
    PushHeroRank5(heroes[4].rank, payload);
    PushHeroLevel1(heroes[0].level, payload);
    PushHeroLevel2(heroes[1].level, payload);
    PushHeroLevel3(heroes[2].level, payload);
    PushHeroLevel4(heroes[3].level, payload);
    PushHeroLevel5(heroes[4].level, payload);
    PushHeroPower1(heroes[0].power, payload);
    PushHeroPower2(heroes[1].power, payload);
    PushHeroPower3(heroes[2].power, payload);
    PushHeroPower4(heroes[3].power, payload);
    PushHeroPower5(heroes[4].power, payload);
}

// Report returns before it calls the lambda if the event is unsupported, and otherwise calls it
// before returning. The lambda may therefore capture the arguments by reference; it would need
// copies if it were ever kept for later.
void GameAnalyticsReporter::SendPlayerProgressionPlayerLevel(const std::string& playerLevel,
                                                             int32_t timeFromPreviousPlayerLevel,
                                                             int32_t timeFromFirstPlayerLevel) {
    Report(GameAnalyticsEventID::PlayerProgressionPlayerLevel, std::nullopt, [&](OptionalPayload& payload) {
        PushPlayerLevel(playerLevel, payload);
        // The attribute takes a float, while the caller counts in whole numbers. A float holds
        // whole numbers exactly up to 16,777,216; 16,777,217 would arrive as 16,777,216.
        PushTimeFromPreviousPlayerLevel(static_cast<float>(timeFromPreviousPlayerLevel), payload);
        PushTimeFromFirstPlayerLevel(static_cast<float>(timeFromFirstPlayerLevel), payload);
    });
}

// Pushes the same three attributes as SendPlayerProgressionPlayerLevel under a separate event id.
// The configuration decides on each id by itself, so one of the two can be sent while the other is
// dropped. A change to the attributes of one does not reach the other.
void GameAnalyticsReporter::SendTempPlayerProgressionPlayerLevel(const std::string& playerLevel,
                                                                 int32_t timeFromPreviousPlayerLevel,
                                                                 int32_t timeFromFirstPlayerLevel) {
    Report(GameAnalyticsEventID::TempPlayerProgressionPlayerLevel, std::nullopt, [&](OptionalPayload& payload) {
        PushPlayerLevel(playerLevel, payload);
        PushTimeFromPreviousPlayerLevel(static_cast<float>(timeFromPreviousPlayerLevel), payload);
        PushTimeFromFirstPlayerLevel(static_cast<float>(timeFromFirstPlayerLevel), payload);
    });
}

// Most arguments are int32_t, so two swapped ones still compile; check their order against the
// signature when calling. The previous and current ranks both come from the caller, and nothing
// here checks that the current one is higher.
void GameAnalyticsReporter::SendGameplayAdventureLoopRankUp(int32_t sessionCount, const std::string& loopName,
                                                            int32_t previousLoopRank, int32_t currentLoopRank,
                                                            int32_t nbLoopPlayed, const std::string& playerLevel,
                                                            int32_t loopWaveStart, int32_t loopTimer,
                                                            int32_t loopMinHeroSlots, int32_t loopMaxHeroSlots,
                                                            int64_t loopRankUpCost, int32_t loopWaveRequired) {
    Report(GameAnalyticsEventID::AdventureLoopRankUp, std::nullopt, [&](OptionalPayload& payload) {
        PushSessionCount(sessionCount, payload);
        PushLoopName(loopName, payload);
        PushPreviousLoopRank(previousLoopRank, payload);
        PushCurrentLoopRank(currentLoopRank, payload);
        PushNbLoopPlayed(nbLoopPlayed, payload);
        PushPlayerLevel(playerLevel, payload);
        PushLoopWaveStart(loopWaveStart, payload);
        PushLoopTimer(loopTimer, payload);
        // The maximum is pushed before the minimum, although the signature takes the minimum
        // first. Each value has its own push method, so this order does not mix them up.
        PushLoopMaxHeroSlots(loopMaxHeroSlots, payload);
        PushLoopMinHeroSlots(loopMinHeroSlots, payload);
        PushLoopRankUpCost(loopRankUpCost, payload);
        PushLoopWaveRequired(loopWaveRequired, payload);
    });
}

// Names both the screen that was left and the one that was entered, so the caller has to remember
// the former and measure the time between them.
void GameAnalyticsReporter::SendGameplayGameTime(const std::string& previousScreen, const std::string& screenName,
                                                 float timeSincePreviousScreen) {
    Report(GameAnalyticsEventID::GameplayGameTime, std::nullopt, [&](OptionalPayload& payload) {
        PushPreviousScreen(previousScreen, payload);
        PushScreenName(screenName, payload);
        PushTimeSincePreviousScreen(timeSincePreviousScreen, payload);
    });
}

// Takes finished figures: the minimum, maximum and average of each measure, and the FPS brackets,
// are computed by the caller over a period that it chooses. FPS and RAM are whole numbers, while
// round-trip times and temperature are floats. A float passed for a whole-number argument would
// lose its fraction, so 59.9 would be reported as 59.
void GameAnalyticsReporter::SendHeartbeatTech(const std::string& screenName, int32_t minFps, int32_t maxFps,
                                              int32_t avgFps, int32_t minRam, int32_t maxRam, int32_t avgRam,
                                              int32_t deviceRam, int32_t batteryLevel, float avgDeviceTemperature,
                                              float minRtt, float maxRtt, float avgRtt, int32_t bottomFpsBracket,
                                              int32_t lowFpsBracket, int32_t highFpsBracket, int32_t topFpsBracket) {
    Report(GameAnalyticsEventID::HeartbeatTech, std::nullopt, [&](OptionalPayload& payload) {
        PushScreenName(screenName, payload);
        PushMinFps(minFps, payload);
        PushMaxFps(maxFps, payload);
        PushAvgFps(avgFps, payload);
        PushMinRam(minRam, payload);
        PushMaxRam(maxRam, payload);
        PushAvgRam(avgRam, payload);
        PushDeviceRam(deviceRam, payload);
        PushBatteryLevel(batteryLevel, payload);
        PushAvgDeviceTemperature(avgDeviceTemperature, payload);
        PushMinRtt(minRtt, payload);
        PushMaxRtt(maxRtt, payload);
        PushAvgRtt(avgRtt, payload);
        PushBottomFpsBracket(bottomFpsBracket, payload);
        PushLowFpsBracket(lowFpsBracket, payload);
        PushHighFpsBracket(highFpsBracket, payload);
        PushTopFpsBracket(topFpsBracket, payload);
    });
}

// Does not check that this is the first login. Each call reports the event again if it is
// supported, so the caller must make sure that it happens once.
void GameAnalyticsReporter::SendGameFirstGameLogin(const std::string& inGameId) {
    Report(GameAnalyticsEventID::GameFirstGameLogin, std::nullopt,
           [&](OptionalPayload& payload) { PushInGameId(inGameId, payload); });
}

// Combines the caller's measurements with facts about the build and the device, which are read
// from the attribute store.
void GameAnalyticsReporter::SendGameLoadingTime(const std::string& loadingTimeAction, float loadingTimeSpan,
                                                const std::string& deviceQuality, float deviceQualityScore,
                                                float loadingTimeCumulated) {
    Report(GameAnalyticsEventID::GameLoadingTime, std::nullopt, [&](OptionalPayload& payload) {
        PushLoadingTimeAction(loadingTimeAction, payload);
        // The store is read inside the lambda, so an unsupported event never touches it. For a
        // supported event, a reporter without a store throws here, before anything is sent.
        PushBuildVersion(gameAttributes().GetBuildVersion(), payload);
        PushHardwareType(gameAttributes().GetManagedHardwareType(), payload);
        PushOsVersion(gameAttributes().GetManagedOsVersion(), payload);
        PushLoadingTimeSpan(loadingTimeSpan, payload);
        PushDeviceQuality(deviceQuality, payload);
        PushDeviceQualityScore(deviceQualityScore, payload);
        PushLoadingTimeCumulated(loadingTimeCumulated, payload);
    });
}

// The error texts are passed on as given, with no shortening here. Fatal and non-fatal errors
// share one event id and are told apart by isFatal alone.
void GameAnalyticsReporter::SendGeneralCrash(const std::string& playerLevel, bool isFatal, const std::string& errorType,
                                             const std::string& errorMessage, const std::string& screenName) {
    Report(GameAnalyticsEventID::GeneralCrash, std::nullopt, [&](OptionalPayload& payload) {
        PushPlayerLevel(playerLevel, payload);
        PushIsFatal(isFatal, payload);
        PushErrorType(errorType, payload);
        PushErrorMessage(errorMessage, payload);
        PushScreenName(screenName, payload);
    });
}

// Carries two play times, the total first and that of the session second. Both are int32_t, so the
// compiler does not notice if they are exchanged.
void GameAnalyticsReporter::SendGeneralAppStopped(bool isPayingSession, const std::string& playerLevel,
                                                  const std::string& appStoppedCause, int32_t totalPlayTime,
                                                  int32_t sessionPlaytime, const std::string& screenName) {
    Report(GameAnalyticsEventID::GeneralAppStopped, std::nullopt, [&](OptionalPayload& payload) {
        PushIsPayingSession(isPayingSession, payload);
        PushPlayerLevel(playerLevel, payload);
        PushAppStoppedCause(appStoppedCause, payload);
        PushTotalPlaytime(totalPlayTime, payload);
        PushSessionPlaytime(sessionPlaytime, payload);
        PushScreenName(screenName, payload);
    });
}

// missionMilestone and milestoneThreshold are separate attributes of the same type, with the
// mission type between them in the signature. The call does not compare them with any progress;
// the caller decides that a milestone has been reached.
void GameAnalyticsReporter::SendGameMissionMilestoneReached(int32_t missionMilestone, const std::string& missionType,
                                                            int32_t milestoneThreshold,
                                                            const std::string& playerLevel) {
    Report(GameAnalyticsEventID::GameMissionMilestoneReached, std::nullopt, [&](OptionalPayload& payload) {
        PushMissionMilestone(missionMilestone, payload);
        PushMissionType(missionType, payload);
        PushMilestoneThreshold(milestoneThreshold, payload);
        PushPlayerLevel(playerLevel, payload);
    });
}

// Takes five texts in a row, so exchanged arguments compile without a warning. The order is name,
// type, day tab, destination and player level.
void GameAnalyticsReporter::SendGameMissionRedirected(const std::string& missionName, const std::string& missionType,
                                                      const std::string& missionDayTab,
                                                      const std::string& destinationScreen,
                                                      const std::string& playerLevel) {
    Report(GameAnalyticsEventID::GameMissionRedirected, std::nullopt, [&](OptionalPayload& payload) {
        PushMissionName(missionName, payload);
        PushMissionType(missionType, payload);
        PushMissionDayTab(missionDayTab, payload);
        PushDestinationScreen(destinationScreen, payload);
        PushPlayerLevel(playerLevel, payload);
    });
}

// Uses the same day-tab attribute as SendGameMissionRedirected and
// SendCustomGameplayMissionCompleted, so the caller should give a tab the same text in all three
// for the events to be matched.
void GameAnalyticsReporter::SendGameMissionTabUnlocked(const std::string& missionDayTab,
                                                       const std::string& playerLevel) {
    Report(GameAnalyticsEventID::GameMissionTabUnlocked, std::nullopt, [&](OptionalPayload& payload) {
        PushMissionDayTab(missionDayTab, payload);
        PushPlayerLevel(playerLevel, payload);
    });
}

// paidRefreshCount and refreshCount are two separate counters, and neither is derived from the
// other here. The price is pushed for every refresh type, so the caller has to choose a value for
// a refresh that costs nothing.
void GameAnalyticsReporter::SendGameShopRefreshed(const std::string& shopName, int32_t shopLevel,
                                                  const std::string& refreshType, int32_t refreshPrice,
                                                  const std::string& currencyName, int32_t paidRefreshCount,
                                                  int32_t refreshCount, const std::string& playerLevel,
                                                  int32_t sessionCount) {
    Report(GameAnalyticsEventID::GameShopRefreshed, std::nullopt, [&](OptionalPayload& payload) {
        PushShopName(shopName, payload);
        PushShopLevel(shopLevel, payload);
        PushRefreshType(refreshType, payload);
        PushRefreshPrice(refreshPrice, payload);
        PushCurrencyName(currencyName, payload);
        PushPaidRefreshCount(paidRefreshCount, payload);
        PushRefreshCount(refreshCount, payload);
        PushPlayerLevel(playerLevel, payload);
        PushSessionCount(sessionCount, payload);
    });
}

// Identifies the hero twice: heroSku names the kind of hero and heroInstanceId the single one that
// was levelled. The three levels are taken in the order previous, new, maximum, so a hero going
// from 9 to 10 out of 50 is passed as 9, 10, 50.
void GameAnalyticsReporter::SendGameHeroLevelUp(const std::string& heroSku, const std::string& heroInstanceId,
                                                int32_t previousHeroLevel, int32_t heroLevel, int32_t maxHeroLevel,
                                                const std::string& playerLevel, int32_t sessionCount) {
    Report(GameAnalyticsEventID::HeroLevelUp, std::nullopt, [&](OptionalPayload& payload) {
        PushHeroSku(heroSku, payload);
        PushHeroInstanceId(heroInstanceId, payload);
        PushPreviousHeroLevel(previousHeroLevel, payload);
        PushHeroLevel(heroLevel, payload);
        PushMaxHeroLevel(maxHeroLevel, payload);
        PushPlayerLevel(playerLevel, payload);
        PushSessionCount(sessionCount, payload);
    });
}

// Follows SendGameHeroLevelUp, but takes only the previous and the new rank, with no maximum.
// Copying a call from one method to the other therefore needs one number fewer.
void GameAnalyticsReporter::SendGameHeroRankUp(const std::string& heroSku, const std::string& heroInstanceId,
                                               int32_t previousHeroRank, int32_t heroRank,
                                               const std::string& playerLevel, int32_t sessionCount) {
    Report(GameAnalyticsEventID::HeroRankUp, std::nullopt, [&](OptionalPayload& payload) {
        PushHeroSku(heroSku, payload);
        PushHeroInstanceId(heroInstanceId, payload);
        PushPreviousHeroRank(previousHeroRank, payload);
        PushHeroRank(heroRank, payload);
        PushPlayerLevel(playerLevel, payload);
        PushSessionCount(sessionCount, payload);
    });
}

// The hero's figures come in the order level, rank, power, and the player's position as region
// before wave count. Other methods in this class use other orders for the same types, so arguments
// cannot be copied across without checking.
void GameAnalyticsReporter::SendMainLoopMenuEntered(const std::string& kinfoldId, const std::string& kinfoldName,
                                                    int32_t playerRegion, int32_t playerWaveCount,
                                                    const std::string& heroInstanceId, const std::string& heroSku,
                                                    int32_t heroLevel, int32_t heroRank, int32_t heroPower,
                                                    const std::string& lastHeroSwap, const std::string& playerLevel) {
    Report(GameAnalyticsEventID::GameplayMainLoopMenuEntered, std::nullopt, [&](OptionalPayload& payload) {
        PushKinfoldId(kinfoldId, payload);
        PushKinfoldName(kinfoldName, payload);
        PushPlayerRegion(playerRegion, payload);
        PushPlayerWaveCount(playerWaveCount, payload);
        PushHeroInstanceId(heroInstanceId, payload);
        PushHeroSku(heroSku, payload);
        PushHeroLevel(heroLevel, payload);
        PushHeroRank(heroRank, payload);
        PushHeroPower(heroPower, payload);
        PushLastHeroSwap(lastHeroSwap, payload);
        PushPlayerLevel(playerLevel, payload);
    });
}

// Here the hero's figures come as power, level, rank, unlike the level, rank, power of
// SendMainLoopMenuEntered. A hero of level 10, rank 2 and power 500 is passed as 500, 10, 2. All
// three are int32_t, so the wrong order compiles and is reported under the wrong names.
void GameAnalyticsReporter::SendGameGearEquipped(const std::string& gearSku, const std::string& gearInstanceId,
                                                 const std::string& gearType, const std::string& gearRarity,
                                                 int32_t gearLevel, const std::string& heroSku,
                                                 const std::string& equipType, const std::string& playerLevel,
                                                 int32_t sessionCount, int32_t heroPower, int32_t heroLevel,
                                                 int32_t heroRank, const std::string& heroInstanceId) {
    Report(GameAnalyticsEventID::GearEquipped, std::nullopt, [&](OptionalPayload& payload) {
        PushGearSku(gearSku, payload);
        PushGearInstanceId(gearInstanceId, payload);
        PushGearType(gearType, payload);
        PushGearRarity(gearRarity, payload);
        PushGearLevel(gearLevel, payload);
        PushHeroSku(heroSku, payload);
        PushEquipType(equipType, payload);
        PushPlayerLevel(playerLevel, payload);
        PushSessionCount(sessionCount, payload);
        PushHeroPower(heroPower, payload);
        PushHeroLevel(heroLevel, payload);
        PushHeroRank(heroRank, payload);
        PushHeroInstanceId(heroInstanceId, payload);
    });
}

// The counterpart of SendGameGearEquipped, with the same order of arguments and the same
// attributes except that unequipType replaces equipType. It has its own event id, so the
// configuration can allow one and not the other. An attribute added to one method has to be added
// to the other if the two events are to stay comparable.
void GameAnalyticsReporter::SendGameGearUnequipped(const std::string& gearSku, const std::string& gearInstanceId,
                                                   const std::string& gearType, const std::string& gearRarity,
                                                   int32_t gearLevel, const std::string& heroSku,
                                                   const std::string& unequipType, const std::string& playerLevel,
                                                   int32_t sessionCount, int32_t heroPower, int32_t heroLevel,
                                                   int32_t heroRank, const std::string& heroInstanceId) {
    Report(GameAnalyticsEventID::GearUnequipped, std::nullopt, [&](OptionalPayload& payload) {
        PushGearSku(gearSku, payload);
        PushGearInstanceId(gearInstanceId, payload);
        PushGearType(gearType, payload);
        PushGearRarity(gearRarity, payload);
        PushGearLevel(gearLevel, payload);
        PushHeroSku(heroSku, payload);
        PushUnequipType(unequipType, payload);
        PushPlayerLevel(playerLevel, payload);
        PushSessionCount(sessionCount, payload);
        PushHeroPower(heroPower, payload);
        PushHeroLevel(heroLevel, payload);
        PushHeroRank(heroRank, payload);
        PushHeroInstanceId(heroInstanceId, payload);
    });
}

// heroes are not part of this event; it describes the gear alone. The instance id is the fourth
// argument here, after type and rarity, whereas SendGameGearEquipped takes it second. All four are
// texts, so a call copied from there would compile and report them under the wrong names.
void GameAnalyticsReporter::SendGameGearLevelUp(const std::string& gearSku, const std::string& gearType,
                                                const std::string& gearRarity, const std::string& gearInstanceId,
                                                int32_t previousGearLevel, int32_t gearLevel, int32_t maxGearLevel,
                                                const std::string& currencyUsed, const std::string& currencySelection,
                                                const std::string& playerLevel, int32_t sessionCount) {
    Report(GameAnalyticsEventID::GearLevelUp, std::nullopt, [&](OptionalPayload& payload) {
        PushGearSku(gearSku, payload);
        PushGearType(gearType, payload);
        PushGearRarity(gearRarity, payload);
        PushGearInstanceId(gearInstanceId, payload);
        PushPreviousGearLevel(previousGearLevel, payload);
        PushGearLevel(gearLevel, payload);
        PushMaxGearLevel(maxGearLevel, payload);
        PushCurrencyUsed(currencyUsed, payload);
        PushCurrencySelection(currencySelection, payload);
        PushPlayerLevel(playerLevel, payload);
        PushSessionCount(sessionCount, payload);
    });
}

// Wave count comes before region here, both for the kinfold and for the previous values, while
// SendMainLoopMenuEntered takes region first. For wave 12 in region 3 the arguments are 12, 3. The
// previous pair has to be recorded by the caller before the join changes it.
void GameAnalyticsReporter::SendKinfoldJoined(const std::string& kinfoldId, const std::string& kinfoldName,
                                              int32_t kinfoldWaveCount, int32_t kinfoldRegion,
                                              int32_t previousWaveCount, int32_t previousRegion,
                                              const std::string& heroInstanceId, const std::string& heroSku,
                                              int32_t heroLevel, int32_t heroRank, int32_t heroPower,
                                              int32_t kinfoldPower, const std::string& kinfoldHeroSkus,
                                              int32_t nbKinfoldCreated, int32_t nbKinfoldJoined, int32_t heroCount,
                                              int32_t playerCount, const std::string& joinType) {
    Report(GameAnalyticsEventID::GameplayKinfoldJoined, std::nullopt, [&](OptionalPayload& payload) {
        PushKinfoldId(kinfoldId, payload);
        PushKinfoldName(kinfoldName, payload);
        PushKinfoldWaveCount(kinfoldWaveCount, payload);
        PushKinfoldRegion(kinfoldRegion, payload);
        PushPreviousWaveCount(previousWaveCount, payload);
        PushPreviousRegion(previousRegion, payload);
        PushHeroInstanceId(heroInstanceId, payload);
        PushHeroSku(heroSku, payload);
        PushHeroLevel(heroLevel, payload);
        PushHeroRank(heroRank, payload);
        PushHeroPower(heroPower, payload);
        PushKinfoldPower(kinfoldPower, payload);
        PushNbKinfoldCreated(nbKinfoldCreated, payload);
        PushNbKinfoldJoined(nbKinfoldJoined, payload);
        // One text holds the skus of all the kinfold's heroes, already joined by the caller. The
        // separator is thus the caller's choice, and has to stay the same for the values to be
        // read alike.
        PushKinfoldHeroSkus(kinfoldHeroSkus, payload);
        PushHeroCount(heroCount, payload);
        PushPlayerCount(playerCount, payload);
        PushJoinType(joinType, payload);
    });
}

// The signature takes the old hero before the new one, each as instance id, sku, level, rank and
// power. The two groups have identical types, so exchanging them compiles and would report the
// change backwards.
void GameAnalyticsReporter::SendMainLoopHeroChanged(const std::string& kinfoldId, const std::string& kinfoldName,
                                                    const std::string& oldHeroInstanceId, const std::string& oldHeroSku,
                                                    int32_t oldHeroLevel, int32_t oldHeroRank, int32_t oldHeroPower,
                                                    const std::string& heroInstanceId, const std::string& heroSku,
                                                    int32_t heroLevel, int32_t heroRank, int32_t heroPower,
                                                    const std::string& playerLevel, int32_t playerRegion,
                                                    int32_t playerWaveCount) {
    Report(GameAnalyticsEventID::GameplayMainLoopHeroChanged, std::nullopt, [&](OptionalPayload& payload) {
        PushKinfoldId(kinfoldId, payload);
        PushKinfoldName(kinfoldName, payload);
        // The new hero uses the plain hero attributes, the same ones as in
        // SendMainLoopMenuEntered. Only the replaced hero has the attributes marked Old.
        PushHeroInstanceId(heroInstanceId, payload);
        PushHeroSku(heroSku, payload);
        PushHeroLevel(heroLevel, payload);
        PushHeroRank(heroRank, payload);
        PushHeroPower(heroPower, payload);
        PushOldHeroInstanceId(oldHeroInstanceId, payload);
        PushOldHeroSku(oldHeroSku, payload);
        PushOldHeroLevel(oldHeroLevel, payload);
        PushOldHeroRank(oldHeroRank, payload);
        PushOldHeroPower(oldHeroPower, payload);
        PushPlayerLevel(playerLevel, payload);
        PushPlayerRegion(playerRegion, payload);
        PushPlayerWaveCount(playerWaveCount, payload);
    });
}

// The averages are computed by the caller, as is the value to use for an empty inventory, where a
// division by the hero count would fail. heroCount counts all heroes and uniqueHeroCount the
// different ones: two copies of one hero and one other give 3 and 2.
void GameAnalyticsReporter::SendHeroInventoryStat(const std::string& playerLevel, int32_t sessionCount,
                                                  int32_t heroCount, int32_t uniqueHeroCount, float avgHeroLevel,
                                                  float avgHeroRank) {
    Report(GameAnalyticsEventID::GameHeroInventoryStat, std::nullopt, [&](OptionalPayload& payload) {
        PushPlayerLevel(playerLevel, payload);
        PushSessionCount(sessionCount, payload);
        PushHeroCount(heroCount, payload);
        PushUniqueHeroCount(uniqueHeroCount, payload);
        PushAvgHeroLevel(avgHeroLevel, payload);
        PushAvgHeroRank(avgHeroRank, payload);
    });
}

// Reports the state at the start of a loop; SendGameplayAdventureLoopRewardClaimed later describes
// how it went. Both carry the loop sku, rank and play count, but this one takes nbLoopPlayed
// second and loopRank fifth, while the other takes the rank first.
void GameAnalyticsReporter::SendGameplayAdventureLoopStarted(const std::string& loopSku, int32_t nbLoopPlayed,
                                                             int32_t heroCount, int32_t nbConcurrentLoop,
                                                             int32_t loopRank, const std::string& overlayId,
                                                             const HeroLineup& heroes, const std::string& playerLevel,
                                                             int32_t sessionCount) {
    Report(GameAnalyticsEventID::AdventureLoopStarted, std::nullopt, [&](OptionalPayload& payload) {
        PushLoopSku(loopSku, payload);
        PushNbLoopPlayed(nbLoopPlayed, payload);
        PushHeroCount(heroCount, payload);
        PushNbConcurrentLoop(nbConcurrentLoop, payload);
        PushLoopRank(loopRank, payload);
        PushOverlayId(overlayId, payload);
        // Adds the twenty lineup attributes in one step. heroCount is independent of them: with a
        // count of 3 all five positions are still pushed, so the count tells which figures matter
        // only if the caller fills the lineup from the front.
        PushHeroLineup(heroes, payload);
        PushPlayerLevel(playerLevel, payload);
        PushSessionCount(sessionCount, payload);
    });
}

// Builds the whole purchase event itself: all nineteen arguments are pushed into one payload.
// SendPlayerMobileIapSecondaryStore takes the same arguments in the same order, but passes six of
// them to the base class. A change to the signature or the attributes here usually has to be made
// there too.
void GameAnalyticsReporter::SendTempPlayerMobileIapSecondaryStore(
    const std::string& itemId, int32_t itemQuantity, const std::string& promotionType, const std::string& moneyCurrency,
    int64_t virtualCurrencyIAP, int32_t percentDiscounted, const std::string& purchaseType, int32_t nbCurrencyUsed,
    const std::string& transactionId, const std::string& itemType, const std::string& itemSource, int64_t itemBalance,
    int64_t currencyBalance, int64_t scBalance, int64_t hcBalance, int32_t totalPurchases,
    const std::string& playerLevel, int32_t sessionCount, int32_t storeLevel) {
    Report(GameAnalyticsEventID::TempPlayerMobileIapSecondaryStore, std::nullopt, [&](OptionalPayload& payload) {
        PushPercentDiscounted(percentDiscounted, payload);
        PushPurchaseType(purchaseType, payload);
        PushNbCurrencyUsed(nbCurrencyUsed, payload);
        PushTransactionId(transactionId, payload);
        PushItemType(itemType, payload);
        PushItemSource(itemSource, payload);
        // The balances are int64_t, as is the virtual amount paid, so large sums are not cut to 32
        // bits on the way. A caller that narrows them first loses that range.
        PushItemBalance(itemBalance, payload);
        PushCurrencyBalance(currencyBalance, payload);
        PushScBalance(scBalance, payload);
        PushHcBalance(hcBalance, payload);
        PushPlayerLevel(playerLevel, payload);
        PushItemId(itemId, payload);
        PushItemQuantity(itemQuantity, payload);
        PushPromotionType(promotionType, payload);
        PushMoneyCurrency(moneyCurrency, payload);
        PushVirtualCurrencyIAP(virtualCurrencyIAP, payload);
        PushTotalPurchases(totalPurchases, payload);
        PushSessionCount(sessionCount, payload);
        PushStoreLevel(storeLevel, payload);
    });
}

// Both quality values are texts, the current one first and the original one second. The volumes
// are whole numbers, so a setting kept as a fraction has to be scaled by the caller: 0.8 passed
// directly would become 0.
void GameAnalyticsReporter::SendGameSettingChange(const std::string& deviceQuality,
                                                  const std::string& originalQualitySetting, int32_t musicVolumeSetting,
                                                  int32_t effectsVolumeSetting) {
    Report(GameAnalyticsEventID::GameSettingChange, std::nullopt, [&](OptionalPayload& payload) {
        PushDeviceQuality(deviceQuality, payload);
        PushOriginalQualitySetting(originalQualitySetting, payload);
        PushMusicVolumeSetting(musicVolumeSetting, payload);
        PushEffectsVolumeSetting(effectsVolumeSetting, payload);
    });
}

// Has no attributes of its own, but still goes through Report for the support check. The lambda is
// empty because Report calls it in any case; defaults may still be added when the event is sent.
void GameAnalyticsReporter::SendGameCinematicSkipped() {
    Report(GameAnalyticsEventID::GameCinematicSkipped, std::nullopt, [](OptionalPayload&) {});
}

// nbEnemyKilled is the one 64-bit count in this event; the wave, tap and play counts are int32_t.
// loopRank comes before nbLoopPlayed here, the reverse of SendGameplayAdventureLoopStarted, and
// both are int32_t. A call copied from there would exchange them unnoticed.
void GameAnalyticsReporter::SendGameplayAdventureLoopRewardClaimed(
    const std::string& loopSku, int32_t loopRank, int32_t nbLoopPlayed, int32_t heroCount, int32_t nbWaveCompleted,
    int64_t nbEnemyKilled, int32_t loopDuration, const std::string& endReason, int32_t spellTapCount, bool autoSpell,
    const HeroLineup& heroes, const std::string& playerLevel, int32_t sessionCount) {
    Report(GameAnalyticsEventID::GameplayAdventureLoopRewardClaimed, std::nullopt, [&](OptionalPayload& payload) {
        PushLoopSku(loopSku, payload);
        PushLoopRank(loopRank, payload);
        PushNbLoopPlayed(nbLoopPlayed, payload);
        PushHeroCount(heroCount, payload);
        PushNbWaveCompleted(nbWaveCompleted, payload);
        PushNbEnemyKilled(nbEnemyKilled, payload);
        PushLoopDuration(loopDuration, payload);
        PushEndReason(endReason, payload);
        PushSpellTapCount(spellTapCount, payload);
        PushAutoSpell(autoSpell, payload);
        // Goes through the same helper as the start event, so a hero keeps its number in both
        // events only if the caller passes the lineup in the same order.
        PushHeroLineup(heroes, payload);
        PushPlayerLevel(playerLevel, payload);
        PushSessionCount(sessionCount, payload);
    });
}

// Like SendGameCinematicSkipped, the event itself is the whole message. Nothing here prevents a
// second report, so the caller must call it once per completed tutorial.
void GameAnalyticsReporter::SendTutorialComplete() {
    Report(GameAnalyticsEventID::TutorialComplete, std::nullopt, [](OptionalPayload&) {});
}

// Adds one game attribute, instanceId, to the standard transaction event; the other thirteen
// values go to the base class as arguments. The direction is passed separately as virtualSign,
// next to the amount, so the caller has to set both to match.
void GameAnalyticsReporter::SendCustomEconomyVirtualTransaction(
    int64_t virtualAmount, VirtualSign virtualSign, int64_t virtualBalance, const std::string& virtualName,
    const std::string& virtualType, const std::string& virtualSubType, int32_t playerProgression, float totalUsdSpent,
    const std::string& virtualTransactionId, const std::string& virtualSource, const std::string& virtualLocation,
    float virtualDiscount, const std::string& virtualDiscountName, const std::string& instanceId) {
    // The support check has to come before the push. For an unsupported event BuildEventPayload
    // returns nothing, and SetAttribute takes a missing payload to mean that the value goes to the
    // manager, so an attribute could be set there for an event that is never sent.
    if (!IsEventSupported(VmbAnalyticsEventID::EconomyVirtualTransaction)) {
        return;
    }
    OptionalPayload payload = BuildEventPayload(VmbAnalyticsEventID::EconomyVirtualTransaction);
    PushInstanceId(instanceId, payload);
    // The class name before the call selects the base version. Without it, the name would be
    // looked up in this class first, where the method being defined hides the base one.
    StandardAnalyticsReporter::SendCustomEconomyVirtualTransaction(
        virtualAmount, virtualSign, virtualBalance, virtualName, virtualType, virtualSubType, playerProgression,
        totalUsdSpent, virtualTransactionId, virtualSource, virtualLocation, virtualDiscount, virtualDiscountName,
        std::move(payload));
}

// Splits the values between the two classes: the mission's name and type are arguments of the
// standard event, while the day tab and player level are extras pushed here. Pushing the first two
// here as well would set them twice.
void GameAnalyticsReporter::SendCustomGameplayMissionCompleted(const std::string& missionName,
                                                               const std::string& missionType,
                                                               const std::string& missionDayTab,
                                                               const std::string& playerLevel) {
    if (!IsEventSupported(VmbAnalyticsEventID::GameplayMissionCompleted)) {
        return;
    }
    OptionalPayload payload = BuildEventPayload(VmbAnalyticsEventID::GameplayMissionCompleted);
    PushMissionDayTab(missionDayTab, payload);
    PushPlayerLevel(playerLevel, payload);
    StandardAnalyticsReporter::SendCustomGameplayMissionCompleted(missionName, missionType, std::move(payload));
}

// The counterpart of SendTempPlayerMobileIapSecondaryStore for the standard event. Thirteen values
// are pushed here and the other six, which are the item, its quantity, the promotion, the
// currency, the amount and the total purchases, go to the base class. Together these are the same
// nineteen values.
void GameAnalyticsReporter::SendPlayerMobileIapSecondaryStore(
    const std::string& itemId, int32_t itemQuantity, const std::string& promotionType, const std::string& moneyCurrency,
    int64_t virtualCurrencyIAP, int32_t percentDiscounted, const std::string& purchaseType, int32_t nbCurrencyUsed,
    const std::string& transactionId, const std::string& itemType, const std::string& itemSource, int64_t itemBalance,
    int64_t currencyBalance, int64_t scBalance, int64_t hcBalance, int32_t totalPurchases,
    const std::string& playerLevel, int32_t sessionCount, int32_t storeLevel) {
    if (!IsEventSupported(AnalyticsEventID::VerifiedIAPSecondaryStore)) {
        return;
    }
    // The id must be the one checked above. With a different id the payload could come back empty,
    // although the event that was checked is supported.
    OptionalPayload payload = BuildEventPayload(AnalyticsEventID::VerifiedIAPSecondaryStore);
    PushPercentDiscounted(percentDiscounted, payload);
    PushPurchaseType(purchaseType, payload);
    PushNbCurrencyUsed(nbCurrencyUsed, payload);
    PushTransactionId(transactionId, payload);
    PushItemType(itemType, payload);
    PushItemSource(itemSource, payload);
    PushItemBalance(itemBalance, payload);
    PushCurrencyBalance(currencyBalance, payload);
    PushScBalance(scBalance, payload);
    PushHcBalance(hcBalance, payload);
    PushPlayerLevel(playerLevel, payload);
    PushSessionCount(sessionCount, payload);
    PushStoreLevel(storeLevel, payload);
    // totalPurchases follows the virtual amount directly in this call, while the signature above
    // has the discount, type and balances between them. The payload is moved, so nothing may be
    // pushed after this point.
    StandardAnalyticsReporter::SendPlayerMobileIapSecondaryStore(
        itemId, itemQuantity, promotionType, moneyCurrency, virtualCurrencyIAP, totalPurchases, std::move(payload));
}

// Adds the chapter, stage, team and lineup to the standard start event. playerLevel is not pushed
// here, because the base method takes it as an argument; in SendPlayerMobileIapSecondaryStore it
// is an extra and is pushed.
void GameAnalyticsReporter::SendGameplayCoreLoopStarted(const std::string& coreLoopId, const std::string& gameType,
                                                        const std::string& levelName, const std::string& playerLevel,
                                                        const std::string& chapterSku, int32_t chapterStageNumber,
                                                        const std::string& stageSku, int32_t nbTry,
                                                        int32_t nbConcurrentLoop, int32_t teamPower,
                                                        int32_t opponentsPower, int32_t heroCount,
                                                        const HeroLineup& heroes) {
    if (!IsEventSupported(VmbAnalyticsEventID::CoreLoopStarted)) {
        return;
    }
    OptionalPayload payload = BuildEventPayload(VmbAnalyticsEventID::CoreLoopStarted);
    PushChapterSku(chapterSku, payload);
    PushChapterStageNumber(chapterStageNumber, payload);
    PushStageSku(stageSku, payload);
    PushNbTry(nbTry, payload);
    PushNbConcurrentLoop(nbConcurrentLoop, payload);
    // The two powers are handed over as separate numbers and not compared. They are neighbouring
    // int32_t arguments, the team's first and the opponents' second.
    PushTeamPower(teamPower, payload);
    PushOpponentsPower(opponentsPower, payload);
    PushHeroCount(heroCount, payload);
    PushHeroLineup(heroes, payload);
    StandardAnalyticsReporter::SendCustomGameplayCoreLoopStarted(coreLoopId, gameType, levelName, playerLevel,
                                                                 std::move(payload));
}

// Reports the same loop as SendGameplayCoreLoopStarted, and the caller has to pass the same
// coreLoopId for the two events to be paired. It leaves out the opponents' power and adds the
// spell taps and the automatic-spell flag. Success, time and end reason go to the base class, so
// they are not pushed here.
void GameAnalyticsReporter::SendGameplayCoreLoopEnded(const std::string& coreLoopId, bool coreLoopSucceeded,
                                                      int32_t coreLoopTime, const std::string& endReason,
                                                      const std::string& gameType, const std::string& levelName,
                                                      const std::string& playerLevel, const std::string& chapterSku,
                                                      int32_t chapterStageNumber, const std::string& stageSku,
                                                      int32_t nbTry, int32_t nbConcurrentLoop, int32_t teamPower,
                                                      int32_t spellTapCount, bool autoSpell, int32_t heroCount,
                                                      const HeroLineup& heroes) {
    if (!IsEventSupported(VmbAnalyticsEventID::CoreLoopEnded)) {
        return;
    }
    // Filled only with the game's extras; the base method receives it by move together with the
    // standard values. For a signal it is empty although the event is supported.
    OptionalPayload payload = BuildEventPayload(VmbAnalyticsEventID::CoreLoopEnded);
    PushChapterSku(chapterSku, payload);
    PushChapterStageNumber(chapterStageNumber, payload);
    PushStageSku(stageSku, payload);
    PushNbTry(nbTry, payload);
    PushNbConcurrentLoop(nbConcurrentLoop, payload);
    PushTeamPower(teamPower, payload);
    PushSpellTapCount(spellTapCount, payload);
    PushAutoSpell(autoSpell, payload);
    PushHeroCount(heroCount, payload);
    PushHeroLineup(heroes, payload);
    StandardAnalyticsReporter::SendCustomGameplayCoreLoopEnded(coreLoopId, coreLoopSucceeded, coreLoopTime, endReason,
                                                               gameType, levelName, playerLevel, std::move(payload));
}

// Sends nothing for any arguments, so starting an ad produces no event through this method.
void GameAnalyticsReporter::SendGameAdStart(bool, RewardType_Category, const std::string&,
                                            const std::optional<std::string>&, AdType_Purpose, AdType_Format) {}

// Passes the outcome of an ad to the standard event without extras, which is why the payload is
// std::nullopt. adProvider is optional: std::nullopt says that there is no provider name, and it
// is handed on as such rather than turned into an empty text.
void GameAnalyticsReporter::SendGameAdStop(bool isLoaded, const std::optional<std::string>& adProvider,
                                           AdType_Purpose adPurpose, AdType_Format adFormat, int32_t adViewingDuration,
                                           bool adLimitReached) {
    StandardAnalyticsReporter::SendGameAdStop(isLoaded, adProvider, adPurpose, adFormat, adViewingDuration,
                                              adLimitReached, std::nullopt);
}

// The signature takes analytics before marketing, and the base call keeps that order after the
// age. Accepting analytics and refusing marketing is passed on as 1, BoolType::True,
// BoolType::False. The age is the fixed constant and says nothing about the player.
void GameAnalyticsReporter::SendGameConsentPopup(bool analyticsOptIn, bool marketingOptIn) {
    StandardAnalyticsReporter::SendGameConsentPopup(ReportedAge, ToBoolType(analyticsOptIn), ToBoolType(marketingOptIn),
                                                    std::nullopt);
}

// Reports that the popup was shown, apart from the answer, which SendGameConsentPopup reports. A
// popup closed without an answer can thus have the first event and not the second, if the caller
// sends each at its own moment.
void GameAnalyticsReporter::SendGameConsentPopupDisplay(SourceType source) {
    StandardAnalyticsReporter::SendGameConsentPopupDisplay(source, std::nullopt);
}

// Identifies the achievement by its number alone. Repeated calls are not filtered here, so the
// caller reports each achievement when it is earned.
void GameAnalyticsReporter::SendPlayerAchievement(int32_t achievementId) {
    StandardAnalyticsReporter::SendPlayerAchievement(achievementId, std::nullopt);
}

// size and duration are neighbouring int32_t values, size first. An int32_t ends at 2,147,483,647,
// so a size counted in bytes would not fit from 2 GiB upward; the unit is chosen by the caller.
void GameAnalyticsReporter::SendPlayerContentDownload(StatusType status, DownloadType_Category downloadCategory,
                                                      const std::string& downloadName, int32_t size, int32_t duration) {
    StandardAnalyticsReporter::SendPlayerContentDownload(status, downloadCategory, downloadName, size, duration,
                                                         std::nullopt);
}

// Takes a plain bool, unlike the consent popup event, so the answer is not converted to BoolType
// here.
void GameAnalyticsReporter::SendPlayerMobileMarketing(bool isAllowed) {
    StandardAnalyticsReporter::SendPlayerMobileMarketing(isAllowed, std::nullopt);
}

// The first three numbers are the cumulative duration, the retries and the duration of this step,
// in that order. If steps take 10, 5 and 7, the third is reported with a cumulative 22 and its own
// 7. The running total is kept by the caller.
void GameAnalyticsReporter::SendCustomGameFtueStepReached(int32_t cumulativeStepDuration, int32_t nbRetry,
                                                          int32_t stepDuration, const std::string& stepGroup,
                                                          const std::string& stepName, int32_t stepNumber) {
    StandardAnalyticsReporter::SendCustomGameFtueStepReached(cumulativeStepDuration, nbRetry, stepDuration, stepGroup,
                                                             stepName, stepNumber, std::nullopt);
}

// Takes two transaction ids, the store's first and the Ostrel one second; both are texts, so
// exchanging them compiles. moneyIAP is a float, so 4.99 is carried as the nearest one, about
// 4.9899998, and should be rounded before it is compared or added up. The secondary-store methods
// carry a whole-number virtual amount instead.
void GameAnalyticsReporter::SendPlayerMobileIap(const std::string& storeTransactionId,
                                                const std::string& ostrelTransactionId, const std::string& itemId,
                                                const std::string& promotionType, const std::string& moneyCurrency,
                                                float moneyIAP, int32_t totalPurchases, int32_t totalStoreVisits) {
    StandardAnalyticsReporter::SendPlayerMobileIap(storeTransactionId, ostrelTransactionId, itemId, promotionType,
                                                   moneyCurrency, moneyIAP, totalPurchases, totalStoreVisits,
                                                   std::nullopt);
}

}  // namespace kinfolds::analytics
