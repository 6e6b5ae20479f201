/*
 * Tests the decisions behind content delivery: which sync action follows from a server answer, how
 * a patched cell turns into text, whether a campaign is running, and which experiment group is
 * drawn. Server messages are written as JSON and parsed into protocol types, and times are passed
 * in, so no case depends on a server or the clock.
 */
#include <gtest/gtest.h>

#include "base/format.h"
#include "content_delivery/customizer/campaign_schedule.h"
#include "content_delivery/customizer/customizer_updater.h"
#include "content_delivery/updater/content_sync_handler.h"
#include "protocol/messages.h"

namespace kinfolds::content_delivery {
namespace {

using Answer = qs::ContentSyncResponse;
using protocol::ParseJson;

TEST(ContentSyncHandler, DecidesEveryRowOfTheTable) {
    using enum SyncActionType;
    const struct {
        int status;
        int revision;
        SyncActionType production;
        SyncActionType development;
    } rows[] = {
        {Answer::OK, 2, NONE, UPDATE_TO_LAST},
        {Answer::OK, 5, NONE, NONE},
        {Answer::INACTIVE, 4, REPORT_WARNING, UPDATE_TO_LAST},
        {Answer::INACTIVE, 5, REPORT_WARNING, NONE},
        {Answer::UPDATE, 1, UPDATE_TO_LAST_ACTIVE, UPDATE_TO_LAST_ACTIVE},
        {Answer::UPDATE, 2, REVERT_TO_LAST_ACTIVE, UPDATE_TO_LAST},
        {Answer::UPDATE, 5, REVERT_TO_LAST_ACTIVE, NONE},
        {Answer::CRC_MISMATCH, 2, OVERRIDE_CONTENT, OVERRIDE_CONTENT},
        {Answer::INVALID, 2, REPORT_WARNING, REPORT_WARNING},
        {Answer::VERSION_MISMATCH, 2, REPORT_WARNING, REPORT_WARNING},
        {7, 2, REPORT_WARNING, REPORT_WARNING},
    };
    // The newest revision is 5 and the newest active one is 2. On UPDATE, a client at 1 moves up
    // to 2 in both modes; at 2, production reverts while development goes on to 5; at 5,
    // development has nothing left to do.
    auto answer = ParseJson<Answer>(R"({"last": {"delta": 5}, "lastActive": {"delta": 2}})");
    for (const auto& row : rows) {
        SCOPED_TRACE(Format("status {0} at {1}", row.status, row.revision));
        answer.set_status(static_cast<Answer::Status>(row.status));
        EXPECT_EQ(ContentSyncHandler(false).GetSyncAction(row.revision, answer), row.production);
        EXPECT_EQ(ContentSyncHandler(true).GetSyncAction(row.revision, answer), row.development);
    }
    // An update without the revisions to move to cannot be decided and throws.
    EXPECT_THROW(ContentSyncHandler(false).GetSyncAction(1, ParseJson<Answer>(R"({"status": "UPDATE"})")), Exception);
}

TEST(Patches, ACellBecomesInvariantText) {
    // Doubles lose their rounding noise, so 0.30000000000000004 becomes 0.3, and booleans are
    // capitalised. A cell with no value set gives nullopt, which differs from empty text.
    for (const auto& [cell, text] : {std::pair{R"({"double": 0.30000000000000004})", "0.3"},
                                     {R"({"double": 1e16})", "1E+16"},
                                     {R"({"double": 0.0001})", "0.0001"},
                                     {R"({"long": "-9"})", "-9"},
                                     {R"({"boolean": false})", "False"}}) {
        EXPECT_EQ(GetContentValue(ParseJson<qs::ContentValue>(cell)), text);
    }
    EXPECT_EQ(GetContentValue({}), std::nullopt);
}

CampaignActivationData At(int hour, int minute, const std::string& schedule) {
    // 1 March 2026 is a Sunday, which the month, day and weekday limits below rely on. The
    // schedule text is placed between braces, so an empty string means a schedule without limits
    // or start.
    const DateTime sunday(2026, 3, 1, hour, minute, 0, DateTimeKind::Utc);
    return GetCampaignActivationData(ParseJson<qs::PlayerCampaign>("{\"schedule\": {" + schedule + "}}"), sunday);
}

TEST(CampaignSchedule, HoldsOnlyWhenEveryLimitDoes) {
    const std::string started = R"("start": "2026-03-01T10:00:00Z")";
    // The time is exactly 10:00. A start at that minute counts as begun and an end at that minute
    // as over, for the dates as well as the intervals. An interval from 9:00 to 2:00 does not wrap
    // past midnight, and an unreadable time never matches.
    for (const auto& [limit, holds] :
         {std::pair{"", true},
          {R"(, "end": "2026-03-01T10:00:00Z")", false},
          {R"(, "months": ["MARCH"], "days": [1], "weekDays": ["SUNDAY"])", true},
          {R"(, "months": ["APRIL"])", false},
          {R"(, "days": [2])", false},
          {R"(, "weekDays": ["MONDAY", "SATURDAY"])", false},
          {R"(, "timeIntervals": [{"from": "10:00", "to": "24:00"}])", true},
          {R"(, "timeIntervals": [{"from": "9:00", "to": "10:00"}, {"from": "9:00", "to": "2:00"}])", false},
          {R"(, "timeIntervals": [{"from": "nine", "to": "24:00"}])", false}}) {
        EXPECT_EQ(At(10, 0, started + limit).IsInSchedule(), holds) << limit;
    }
    EXPECT_FALSE(At(9, 59, started).IsInSchedule());
    EXPECT_FALSE(At(10, 0, "").IsInSchedule());
}

TEST(CampaignSchedule, CountsTheMinutesSinceAChange) {
    const std::string twice =
        R"("start": "2026-01-01T00:00:00Z", "timeIntervals": [{"from": "08:00", "to": "12:00"}, {"from": "18:00", "to": "22:00"}])";
    EXPECT_EQ(At(23, 30, twice).LastIntervalOffsetMinutes, 90);
    // Before the first interval of the day, the last change is yesterday's end: from 22:00 to 7:00
    // makes 540 minutes.
    EXPECT_EQ(At(7, 0, twice).LastIntervalOffsetMinutes, 540);
    // The interval opened at 08:00, 135 minutes earlier. The answer is true only when more minutes
    // than the argument have passed, so 134 holds and 135 does not.
    EXPECT_TRUE(At(10, 15, twice).IsActivationImminent(134));
    EXPECT_FALSE(At(10, 15, twice).IsActivationImminent(135));

    const std::string ended = R"("start": "2026-01-01T00:00:00Z", "end": "2026-03-01T10:00:00Z")";
    EXPECT_FALSE(At(10, 5, ended).IsDeactivationImminent(5));
    EXPECT_TRUE(At(10, 6, ended).IsDeactivationImminent(5));
}

TEST(ExperimentGroups, AreDrawnByWeight) {
    EXPECT_EQ(CustomizerUpdater::GetRandomWeightedIndex({0, 0}, 0, 0), -1);
    // The draw is scaled by the total weight: 0.25 of 4 is 1, which still falls to the first
    // group, and 0.26 gives 1.04 and the second. A total of zero draws no group, and a negative
    // weight is passed over.
    EXPECT_EQ(CustomizerUpdater::GetRandomWeightedIndex({1, 3}, 4, 0.25f), 0);
    EXPECT_EQ(CustomizerUpdater::GetRandomWeightedIndex({1, 3}, 4, 0.26f), 1);
    EXPECT_EQ(CustomizerUpdater::GetRandomWeightedIndex({-2, 3}, 1, 0), 1);
}

}  // namespace
}  // namespace kinfolds::content_delivery
