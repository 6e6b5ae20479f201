/*
 * Checks the saved record of secondary loops as text: what is read must be written back, a damaged
 * entry must cost only itself and those after it, and edits must show in the next text. The tests
 * wrap two sample entries, one regular and one campaign, in a document and read it into a fresh
 * record. Ids then gives the surviving entries in their order.
 */
#include "loops/secondary/records/persistence_data_secondary_loops.h"

#include <gtest/gtest.h>

#include "support/base/log_capture.h"
#include "support/state/record_checks.h"

namespace kinfolds::loops {
namespace {

const std::string kRegular =
    R"({"loopContentId":7,"loopTypeId":1130001,"lastTimeLoopWasActive":"2026-03-02T10:21:00",)"
    R"("loopStartedAt":"2026-03-02T10:20:30","hasBattleData":false,"state":2,"completedThroughBlackbox":true,)"
    R"("autoAbilities":false,"abilityTapCount":4,"lastUsedHeroes":{"3":"b","1":"a"},"loopRank":2})";
// The dates come in three forms: without a fraction, with seven digits of it, and with one digit
// and a Z.
const std::string kCampaign =
    R"({"loopContentId":9,"loopTypeId":1130002,"lastTimeLoopWasActive":"9999-12-31T23:59:59",)"
    R"("loopStartedAt":"9999-12-31T23:59:59","hasBattleData":false,"state":1,"completedThroughBlackbox":false,)"
    R"("autoAbilities":true,"abilityTapCount":0,"lastUsedHeroes":{},"currentStage":4,"currentChapter":2,)"
    R"("campaignLoopEndState":2,"predictedEndTime":"9999-12-31T23:59:59.9999999","lastTimeAFKCollected":"2026-03-02T10:20:30.5Z"})";

std::string Document(const std::vector<std::string>& entries) {
    return R"({"loops":[)" + Join(entries, ",") + "]}";
}

std::vector<int> Ids(const PersistenceDataSecondaryLoops& record) {
    std::vector<int> ids;
    for (const auto& entry : record.secondaryLoops()) {
        ids.push_back(entry->loopContentId);
    }
    return ids;
}

TEST(SecondaryLoopsRecord, WritesWhatItReadAndSurvivesACutFile) {
    const test::LogCapture log;
    test::ExpectRoundTripAndSurvival<PersistenceDataSecondaryLoops>(Document({kRegular, kCampaign}));
}

TEST(SecondaryLoopsRecord, ABattleIsSavedWithWholeSecondsUntilItIsCleared) {
    PersistenceDataSecondaryLoops record;
    record.ReadFromText(Document({kRegular}));
    battle::LoopRawState battle;
    battle.waveCount = 6;
    record.SetBattleSnapshot(7, battle, DateTime(2026, 3, 2, 10, 21, 10, DateTimeKind::Utc).AddSeconds(0.5));

    PersistenceDataSecondaryLoops loaded;
    loaded.ReadFromText(record.ToText());
    EXPECT_EQ(loaded.RequireLoop(7).battleSnapshot.waveCount, 6);
    // The loop started at 10:20:30 and the battle was stored at 10:21:10.5. The text drops the
    // half second, which leaves 40.
    EXPECT_EQ(loaded.RequireLoop(7).GetSecondsLoopHasRanFor(), 40);

    record.ClearBattleSnapshot(7);
    EXPECT_FALSE(ContainsText(record.ToText(), "battleSnapshot"));
    EXPECT_EQ(record.RequireLoop(7).GetSecondsLoopHasRanFor(), 0);
}

TEST(SecondaryLoopsRecord, ABadEntryEndsTheReadingAndKeepsThoseBefore) {
    // Four kinds of damage: an unknown loop type, a missing state, a state that is no number, and
    // a hero slot that is no number.
    const std::pair<const char*, const char*> damages[] = {{"1130002", "1130003"},
                                                           {R"("state":1,)", ""},
                                                           {R"("state":1)", R"("state":"x")"},
                                                           {R"("lastUsedHeroes":{})", R"("lastUsedHeroes":{"x":"a"})"}};
    for (const auto& [from, to] : damages) {
        const test::LogCapture log;
        PersistenceDataSecondaryLoops record;
        // An intact campaign entry follows the damaged one, so a reader that merely skipped the
        // bad entry would return 9 as well.
        record.ReadFromText(Document({kRegular, ReplaceAll(kCampaign, from, to), kCampaign}));
        EXPECT_EQ(Ids(record), std::vector{7}) << to;
        EXPECT_EQ(log.Errors().size(), 1U) << to;
    }
}

TEST(SecondaryLoopsRecord, AReplacedEntryHandsOnThePlayersChoicesAndMovesToTheEnd) {
    PersistenceDataSecondaryLoops record;
    record.ReadFromText(Document({kRegular, kCampaign}));
    const auto fresh = std::make_shared<RegularLoopData>();
    fresh->loopContentId = 7;
    record.AddSecondaryLoop(fresh);
    // The old entry 7 stood before 9, and the new one is appended instead of taking its place.
    // Choices such as the heroes carry over, but the old rank of 2 does not.
    EXPECT_EQ(Ids(record), (std::vector{9, 7}));
    EXPECT_FALSE(fresh->autoAbilities);
    EXPECT_EQ(fresh->lastUsedHeroes, (HeroesBySlot{{3, "b"}, {1, "a"}}));
    EXPECT_EQ(fresh->loopRank, 0);
}

}  // namespace
}  // namespace kinfolds::loops
