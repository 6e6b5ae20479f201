/*
 * Checks mission progress from the bottom up: the JSON tree that holds the counters, the records
 * that store it, and the recorder as the hero, gear and reward services feed it. A counter is
 * found by a path of keys, where "*" takes in the keys of its level when reading or deleting. The
 * last test covers the sentences shown for missions. In the catalogue tests the sku of a row is
 * itself the expected result, so changing a sku changes what is checked.
 */
#include <gmock/gmock.h>

#include "base/clock.h"
#include "missions/mission_localizer.h"
#include "missions/progress/progress_recorder_utils.h"
#include "missions/records/persistence_data_progress_recorder.h"
#include "support/base/log_capture.h"
#include "support/content/test_content.h"
#include "support/missions/test_missions.h"
#include "support/state/record_checks.h"

namespace kinfolds::missions {
namespace {

using namespace state;
using Utils = ProgressRecorderUtils;
using Keys = std::vector<std::string>;

constexpr int kAchievements = 1090002;
constexpr int kMax = std::numeric_limits<int>::max();

TEST(CounterTreeTest, EachCounterTypeAndItsLimits) {
    // The columns are the first value written, the second one and what is read back. Cumulative
    // counters stop at the largest int, so kMax plus 5 stays kMax instead of turning negative.
    const std::tuple<CounterType, int, int, int> cases[] = {{CounterType::Cumulative, 5, 5, 10},
                                                            {CounterType::Cumulative, kMax, 5, kMax},
                                                            {CounterType::Override, 5, 2, 2},
                                                            {CounterType::Highest, 5, 2, 5},
                                                            {CounterType::Lowest, 5, 2, 2}};
    for (const auto& [type, first, second, expected] : cases) {
        Json tree = Json::object();
        Utils::SetProgress(tree, type, first, Keys{"a", ""});
        Utils::SetProgress(tree, type, second, Keys{"a", ""});
        EXPECT_EQ(Utils::GetProgress(tree, Keys{"a", ""}), expected);
    }
}

TEST(CounterTreeTest, WildcardsSumAndDelete) {
    // A stored key may itself be "*", and it counts like its neighbours: "*", "x" gives 1 + 4 = 5.
    // The sum over everything would be 2147483654, so it is held at kMax. A missing branch reads
    // as 0.
    Json tree = ParseJson(R"({"a":{"x":1,"y":2},"*":{"x":4},"big":{"z":2147483647}})");
    EXPECT_EQ(Utils::GetProgress(tree, Keys{"*", "x"}), 5);
    EXPECT_EQ(Utils::GetProgress(tree, Keys{"*", "*"}), kMax);
    EXPECT_EQ(Utils::GetProgress(tree, Keys{"b", "*"}), 0);
    // A value may neither replace a branch nor hang below a counter, so a path that is too short
    // or too long throws.
    EXPECT_ANY_THROW(Utils::SetProgress(tree, CounterType::Override, 1, Keys{"a"}));
    EXPECT_ANY_THROW(Utils::SetProgress(tree, CounterType::Override, 1, Keys{"a", "x", "deeper"}));
    // Deleting takes the counters away but leaves their parent objects in place, empty.
    Utils::DeleteProgress(tree, Keys{"*", "x"});
    Utils::DeleteProgress(tree, Keys{"big", "*"});
    EXPECT_EQ(JsonText(tree), R"({"a":{"y":2},"*":{},"big":{}})");
}

TEST(MissionRecordsTest, KeepTheirFormatsAndSurviveCutOffFiles) {
    // These texts pin the stored form: the key names, states as numbers and timestamps with the
    // month first. Changing them means that existing saves read differently.
    test::ExpectRoundTripAndSurvival<PersistenceDataMissions>(
        R"({"version":1,"missions":[{"missionContentId":7,"missionState":2}]})");
    test::ExpectRoundTripAndSurvival<PersistenceDataMissionContexts>(
        R"({"version":1,"contexts":[{"contextId":1,"startedAtTimestamp":"12/18/2026 14:05:09","lastLoginAtTimestamp":"12/19/2026 01:00:00","contextState":1,"startedAtPlayerLevel":4,"contextDaysLogin":[1,3]}],"changedMilestones":[{"milestoneId":5,"milestoneState":1}]})");
    test::ExpectRoundTripAndSurvival<PersistenceDataProgressRecorder>(
        R"({"contexts":[{"contextId":1,"progressRecord":{"gear_equip":{"4":1},"shop_buy_all":{"s":{"Hc":2}}}},{"contextId":2,"progressRecord":{}}]})");
}

TEST(MissionRecordsTest, ALoadedAchievementContextCountsNoLoginsAndAMisshapenTreeIsRefused) {
    PersistenceDataProgressRecorder record;
    // Context 2 holds a number where hero_get needs a further level of keys, so the context is
    // dropped as a whole while the other two load.
    record.ReadFromText(
        R"({"contexts":[{"contextId":1090002,"progressRecord":{}},{"contextId":1,"progressRecord":{}},{"contextId":2,"progressRecord":{"hero_get":{"shallow":1}}}]})");
    const GeneralLogInDifferentDayProgressData login;
    record.RecordProgress(ObjectiveSkus::GeneralLogInDifferentDay, login);
    EXPECT_EQ(record.GetProgressGeneric(kAchievements, ObjectiveSkus::GeneralLogInDifferentDay, login), 0);
    EXPECT_EQ(record.GetProgressGeneric(1, ObjectiveSkus::GeneralLogInDifferentDay, login), 1);
    EXPECT_FALSE(record.IsProgressContextCreated(2));
}

TEST(ProgressRecorderTest, MissionsReadWhatTheServicesRecord) {
    // The sku of each row is the progress that it should read.
    const auto catalog =
        test::TestContent()
            .Replace("mission",
                     "sku,objectiveSku,category,subcategory,heroSku,heroRoleSku,heroRank,heroLevel,gearTypeSku\n"
                     "3 levels,hero_level_up,,,,,,0,\n"
                     "1 to level 3,hero_level_up,,,hero_volt,role_damage,1,3,\n"
                     "0 tanks,hero_level_up,,,,role_tank,,0,\n"
                     "2 recruits,hero_get,afk,,hero_ironvale,,rank_common,0,\n"
                     "1 find,gear_get,,,,,,0,gear_type_hands\n"
                     "1 dressed,gear_equip,1,,,,,0,\n"
                     "2 bare,gear_equip,0,,,,,0,\n"
                     "2147483647 gems,currency_get,afk,hc,,,,0,\n"
                     "0 elsewhere,currency_get,missions,hc,,,,0,")
            .Load();
    test::TestMissions game({.catalog = catalog});
    game.AddHero("h", "hero_volt");
    game.SetBalance("sc", 1'000'000);
    game.SetBalance("xp", 1'000'000);
    // Going up to level 4 counts as 3 levels, and the row for level 3 still reads 1 because that
    // level was passed on the way.
    game.heroes->LevelUp("h", 4, true);
    CurrenciesCollection loot;
    // Three billion does not fit an int, so the counter for the gems stops at 2147483647.
    loot.AddFungible(game.CurrencyId("hc"), 3'000'000'000);
    loot.AddNonFungible(game.CurrencyId("hero_ironvale"), "a");
    loot.AddNonFungible(game.CurrencyId("hero_ironvale"), "b");
    loot.AddNonFungible(game.CurrencyId("gear_damage_hands_rare"), "g");
    game.rewards->ApplyLoopRewards(loot, ICurrencyService::Source::Test, ICurrencyService::Location::Test,
                                   CurrencySourceType::afk);
    // The gear has to be granted by the loot before it can be worn. Now h wears one piece and the
    // two new heroes none, which the "dressed" and "bare" rows read.
    game.gear->PerformEquipGearClient("h", "g");
    for (const auto* mission : catalog->MissionTable()->GetDefinitions()) {
        EXPECT_EQ(game.progressRecorder->GetProgress(kAchievements, *mission), std::stoi(mission->Sku()))
            << mission->Sku();
    }
}

TEST(MissionLocalizerTest, FillsSentencesAndFallsBackToTheId) {
    const auto catalog =
        test::TestContent()
            .Replace("mission",
                     "sku,tid,targetValue,category,subcategory\n"
                     "TID_SHOP_GEAR/1/TID_MISSION_TIME,TID_MISSION_SHOP_REFRESH,1,shop_gear,\n"
                     "2/TID_CURRENCY_COINS_PL/"
                     "TID_LOOP_TYPE_MAIN,TID_MISSION_CURRENCY_GET_SPECIFIC_SOURCE_AMOUNT,2,main_loop,sc\n"
                     "4/TID_GEN_GEAR_PL/1,TID_MISSION_OBJECTIVE_GEAR_EQUIP,1,4,\n"
                     "3/TID_MISSION_TIMES/,TID_MISSION_SHOP_BUY_ITEM,3,nowhere,\n"
                     "TID_UNKNOWN,TID_UNKNOWN,1,,\n"
                     "nameless,,1,,")
            .Load();
    test::TestServices services;
    const foundation::LocalizationService localization(services.localiser, services.messenger);
    for (const auto* mission : catalog->MissionTable()->GetDefinitions()) {
        // The text shows the three arguments side by side. A target of 1 takes the singular
        // TID_MISSION_TIME and 3 the plural, and the unknown category "nowhere" leaves its
        // argument empty. TID_UNKNOWN has a text too, but still comes back as its id; a mission
        // with no tid gives its sku.
        services.localiser->texts[mission->Tid()] = "%U0/%U1/%U2";
        EXPECT_EQ(MissionLocalizer::GetMissionLocalizedDescription(localization, ContentService(catalog), *mission),
                  mission->Sku());
    }
}

}  // namespace
}  // namespace kinfolds::missions
