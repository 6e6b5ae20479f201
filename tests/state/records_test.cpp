/*
 * Pins the saved text of the player's records and how they recover from old or damaged input. The
 * first test hands a sample of each format to a shared check, with a callback that injects content
 * services into the hero and gear records before use. The other tests read hand-written text, look
 * at what was kept, then change a nested entry and expect the owning record to report itself
 * dirty.
 */
#include <gtest/gtest.h>

#include "state/records/persistence_data_currencies.h"
#include "state/records/persistence_data_rewards.h"
#include "state/records/persistence_data_tutorial.h"
#include "state_test.h"
#include "support/state/record_checks.h"

namespace kinfolds::state {
namespace {

using test::ExpectRoundTripAndSurvival;
using RecordsTest = StateTest;

TEST_F(RecordsTest, KeepTheirFormatsAndSurviveCutOffFiles) {
    ExpectRoundTripAndSurvival<PersistenceDataCurrencies>(
        R"({"fungible":{"160002":18446744073709551615,"160001":5},"unique":{"20001":["b","a"]}})");
    ExpectRoundTripAndSurvival<PersistenceDataHeroes>(
        R"({"heroes":[{"instanceId":"h","contentId":20002,"level":7,"rank":2}],"heroesDiscovered":"[3,7]"})",
        [this](auto& record) { record.InjectDependencies(heroes->heroContentService()); });
    ExpectRoundTripAndSurvival<PersistenceDataGear>(
        R"({"gear":[{"instanceId":"g","contentId":200001,"xp":4,"level":2,"subStats":[{"id":9,"level":1},{"id":5,"level":2}]}]})",
        [this](auto& record) { record.InjectDependencies(contentService); });
    ExpectRoundTripAndSurvival<PersistenceDataSocial>(
        R"({"playerName":"Ana","friends":[{"uuid":"1","playerName":"Bo"}]})");
    ExpectRoundTripAndSurvival<PersistenceDataTutorial>(
        R"({"sequences":{"intro":{"state":"Running","steps":{"tap":{"state":"Finished","retries":"-1"}}}}})");
    ExpectRoundTripAndSurvival<PersistenceDataRewards>("reward_collected;12/31/2024 23:59:59\nother;1\n");
}

TEST_F(RecordsTest, CurrenciesReadOlderAndDamagedFiles) {
    PersistenceDataCurrencies record;
    // For id 1 the "plain" amount 5 wins over the "fungible" 9, and the unique list under the same
    // id is dropped. The key "x", the amount -3 and the non-array 7 are skipped one by one without
    // losing the rest.
    record.ReadFromText(R"({"plain":{"1":5,"x":1,"2":-3},"fungible":{"1":9},"unique":{"1":["a"],"3":7}})");
    // Text that does not parse leaves the earlier contents in place.
    record.ReadFromText("not json");
    EXPECT_EQ(JsonText(ParseJson(record.ToText())), R"({"fungible":{"1":5},"unique":{}})");

    record.SetDirty(false);
    dynamic_cast<PersistenceDataCurrencyFungible&>(*record.GetPersistenceData(1)).Add(1);
    EXPECT_TRUE(record.dirty());
}

TEST_F(RecordsTest, UnfinishedTutorialStepsStartOverButKeepTheirRetries) {
    using Step = PersistenceDataTutorialStep;
    PersistenceDataTutorial record;
    record.ReadFromText(
        R"({"sequences":{"intro":{"state":"Running","steps":{"tap":{"state":"Running","retries":"2"}}}}})");
    // The saved Running state comes back as Standby, while the retry count, stored as a string,
    // survives as 2.
    const auto step = record.GetStepData("tap");
    EXPECT_EQ(std::pair(step->state(), step->retries()), std::pair(Step::State::Standby, 2));

    record.SetDirty(false);
    step->SetRetries(3);
    EXPECT_TRUE(record.dirty());
    // Finishing the sequence completes its steps, even though "tap" itself is still on Standby.
    record.GetSequenceData("intro")->SetState(PersistenceDataTutorialSequence::State::Finished);
    EXPECT_TRUE(record.IsStepCompleted("tap"));
    record.GetSequenceData("intro")->Reset();
    EXPECT_FALSE(record.IsStepCompleted("tap"));
}

}  // namespace
}  // namespace kinfolds::state
