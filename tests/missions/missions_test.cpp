/*
 * Runs the mission, context and progress services together on a small catalogue, a clock that
 * moves when told and a fake network that holds replies until a test delivers or fails them. A
 * test typically records progress, claims, delivers the reply and then reads states, the wallet or
 * the journal. Time passes through PlayUntil, whose application updates let days, weeks and the
 * event turn over. The ids, points and levels that the tests expect are those of MissionContent,
 * so the two must change together.
 */
#include <gmock/gmock.h>

#include "base/clock.h"
#include "base/frame_time.h"
#include "cheats/cheats.pb.h"
#include "missions/records/persistence_data_progress_recorder.h"
#include "support/base/log_capture.h"
#include "support/content/test_content.h"
#include "support/missions/test_missions.h"

namespace kinfolds::missions {
namespace {

using state::ObjectiveSkus;
using testing::ElementsAre;
using testing::IsEmpty;
namespace Events = foundation::MessengerEvents;

constexpr int kEvent = 1090001;
constexpr int kAchievements = 1090002;
constexpr int kDaily = 1090003;
constexpr int kWeekly = 1090004;
constexpr int kDailyRefresh = 1;
constexpr int kDailyFinishAll = 2;
constexpr int kWeeklyRefresh = 4;
constexpr int kEventRefresh = 5;
constexpr int kEventLogins = 6;
// Milestone 12 needs 10 points and 11 needs 20, so neither the ids nor the table rows follow the
// order in which they are reached.
constexpr int kLowMilestone = 12;
constexpr int kHighMilestone = 11;
constexpr auto kCollect = NetworkActionsNames::Mission::Collect;

auto MissionContent() {
    // Loaded once and shared by the tests. The event's 48 hours of progress run from noon on 28
    // March to noon on the 30th, and its 24 hours of collecting end at noon on the 31st. Mission 3
    // needs level 5, so a low-level player has two daily missions.
    static const auto s_catalog =
        test::TestContent()
            .Set("missionContext", "context_onboarding", "progressHoursDuration", "48")
            .Set("missionContext", "context_onboarding", "collectExtraHoursDuration", "24")
            .Replace("mission",
                     "id,sku,enabled,missionContextId,objectiveSku,minPlayerLevel,maxPlayerLevel,milestonePoint,"
                     "targetValue,rewards\n"
                     "1,refresh,1,1090003,shop_refresh,1,-1,10,1,A[sc:50]\n"
                     "2,all,1,1090003,general_finish_all_missions_from_day,1,-1,10,0,\n"
                     "3,veteran,1,1090003,shop_buy,5,-1,10,1,\n"
                     "4,weekly,1,1090004,shop_refresh,1,-1,0,1,\n"
                     "5,event,1,1090001,shop_refresh,1,-1,0,1,\n"
                     "6,logins,1,1090001,general_log_in_different_day,1,-1,0,2,")
            .Replace(
                "missionContextMilestone",
                "id,sku,enabled,missionContextId,pointsRequiredToComplete\n11,high,1,1090003,20\n12,low,1,1090003,10")
            .Replace("missionContextMilestoneReward",
                     "sku,enabled,missionContextMilestoneId,minPlayerLevel,maxPlayerLevel,Rewards\nlate,1,12,5,-1,A[hc:"
                     "9]\nearly,1,12,1,4,A[hc:3]")
            .Load();
    return s_catalog;
}

// An hour ahead of UTC, and two from 01:00 UTC on Sunday 29 March 2026. The tests start at noon on the Saturday.
struct WithClock {
    WithClock() {
        clock.SetTimeZone([](DateTime utc) { return TimeSpan::FromHours(utc < DateTime(2026, 3, 29, 1) ? 1 : 2); });
        Time::Reset();
    }

    SteppedClock clock{1, DateTime(2026, 3, 28, 12)};
};

// WithClock stands before TestMissions among the bases, so the clock and its time zone are set
// before the services are built.
struct MissionsTest : testing::Test, WithClock, test::TestMissions {
    MissionsTest() : TestMissions({.catalog = MissionContent()}) {
        // The fake server gives exactly what the request asked for, so the amounts in the wallet
        // come from the catalogue's rewards.
        network->On(kCollect, [](const rpc::cheats::AddCurrenciesCheatRequest& request) {
            rpc::cheats::AddCurrenciesCheatResponse response;
            *response.mutable_givencurrencies()->mutable_fungible() = request.currencies();
            return response;
        });
        // The contexts start here, so a milestone pays for the player level of this moment and not
        // for one that a test sets later.
        LoadMissions();
    }

    // Plays for two seconds, ending at that moment.
    void PlayUntil(DateTime utc) {
        // The clock jumps to two seconds before the given moment and 8 frames of 0.25 s cover the
        // rest. For 23:00:02 the jump lands on 23:00:00, so the frames run just after local
        // midnight.
        clock.SetUtcNow(utc.AddSeconds(-2));
        for (int frame = 0; frame < 8; ++frame) {
            clock.Advance(0.25);
            Time::BeginFrame();
            engineEvents->ApplicationUpdate.Invoke();
        }
    }
    void RefreshAShop() {
        progressRecorder->RecordProgress(ObjectiveSkus::ShopRefresh, state::ShopRefreshProgressData("s"));
    }
    // True means that the claim was accepted and sent; the payment waits for the reply.
    bool Claim(int missionId) { return missions->ClaimMissionReward(missionId, {}, {}); }
    MissionState StateOf(int missionId) const { return missions->GetMissionState(missionId); }

    test::LogCapture log;
};

TEST_F(MissionsTest, AClaimPaysOnceAndCompletesWhatDependsOnIt) {
    EXPECT_FALSE(Claim(kDailyRefresh));
    RefreshAShop();
    // Watching starts after the shop refresh, so the journal leaves out the message that mission 1
    // itself became claimable.
    journal->Watch(*messenger,
                   {Events::CurrencyChanged, Events::MissionSetAsClaimable, Events::MissionNewMilestoneClaimable});
    EXPECT_TRUE(missions->ClaimMissionReward(
        kDailyRefresh, [&] { journal->lines.push_back("sent"); },
        [&](const battle::RewardPackResult& reward) { journal->lines.push_back(reward.ToString()); }));
    // The first claim is still unanswered, so this one must be refused and must not cause a second
    // flush.
    EXPECT_FALSE(Claim(kDailyRefresh));
    EXPECT_EQ(network->flushCount, 1);
    network->Deliver();
    EXPECT_FALSE(Claim(kDailyRefresh));

    // The caller gets its reward before the messages go out. Mission 1's 10 points reach the low
    // milestone, and claiming it is what makes mission 2 claimable.
    EXPECT_THAT(journal->lines, ElementsAre("sent", "sc:50", "CurrencyChanged", "MissionNewMilestoneClaimable",
                                            "MissionSetAsClaimable"));
    EXPECT_EQ(wallet->GetAmount("sc"), 50u);
    EXPECT_EQ(StateOf(kDailyFinishAll), MissionState::CanClaimReward);
    EXPECT_EQ(progressRecorder->GetProgress(kAchievements, ObjectiveSkus::CurrencyGet,
                                            state::CurrencyGetProgressData("missions", "sc", 0)),
              50);
    EXPECT_THAT(log.Errors(), IsEmpty());
}

TEST_F(MissionsTest, ALostClaimIsReportedAndCanBeRepeatedAndAFailingScreenLosesNothing) {
    RefreshAShop();
    int failures = 0;
    missions->ClaimMissionReward(kDailyRefresh, {}, {}, [&] { ++failures; });
    network->Fail(kCollect);
    // This success callback throws after the payment, so the failure count stays at 1 and the
    // mission stays claimed.
    EXPECT_TRUE(missions->ClaimMissionReward(
        kDailyRefresh, {}, [](const auto&) { throw Exception("closed"); }, [&] { ++failures; }));
    network->Deliver();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(wallet->GetAmount("sc"), 50u);
    EXPECT_EQ(StateOf(kDailyRefresh), MissionState::RewardAlreadyClaimed);
}

TEST_F(MissionsTest, AMilestonePaysOnceForTheLevelAtWhichItsContextStarted) {
    profile->SetPlayerLevel(9);
    RefreshAShop();
    // A finished mission gives its points when it is claimed, so nothing is pending yet.
    EXPECT_THAT(contexts->GetMilestonesPendingToClaim(kDaily), IsEmpty());
    Claim(kDailyRefresh);
    network->Deliver();
    EXPECT_FALSE(contexts->ClaimMilestoneReward(kDaily, kHighMilestone, {}, {}));
    EXPECT_TRUE(contexts->ClaimMilestoneReward(kDaily, kLowMilestone, {}, {}));
    EXPECT_FALSE(contexts->ClaimMilestoneReward(kDaily, kLowMilestone, {}, {}));
    network->Deliver();
    EXPECT_FALSE(contexts->ClaimMilestoneReward(kDaily, kLowMilestone, {}, {}));
    // The context started before the level was set to 9, so the row for levels 1 to 4 pays 3 and
    // not 9. The analytics event carries the current level instead.
    EXPECT_EQ(wallet->GetAmount("hc"), 3u);
    EXPECT_THAT(analytics->Sent(analytics::GameAnalyticsEventID::GameMissionMilestoneReached),
                ElementsAre("{missionMilestone:1, missionType:context_daily, milestoneThreshold:10, playerLevel:9}"));
    EXPECT_EQ(contexts->GetHighestNeededMilestonePoints(kDaily), 20);
    EXPECT_EQ(contexts->GetHighestNeededMilestonePoints(kWeekly), 0);

    // The next day's run starts at level 9: the milestone is out of reach again, it now pays 9,
    // and mission 3 joins the list.
    PlayUntil(DateTime(2026, 3, 29, 12));
    EXPECT_EQ(contexts->GetMilestonesForContext(kDaily).front().milestoneState, ContextMilestoneState::NotReached);
    EXPECT_EQ(contexts->GetRewardsForMilestone(kDaily, kLowMilestone), "A[hc:9]");
    EXPECT_EQ(missions->GetCurrentMissionsForContext(kDaily, 0).size(), 3u);
}

TEST_F(MissionsTest, DaysAndWeeksTurnOverAtLocalMidnightAcrossADaylightSavingChange) {
    // Local midnight is 23:00 UTC before the change and 22:00 UTC after it, so that Sunday lasts
    // 23 hours. Weeks start on Monday, which makes 5 April a new day of the same week. A new year
    // also starts a week, although 31 December 2026 and 1 January 2027 are a Thursday and a
    // Friday.
    const std::tuple<DateTime, bool, bool> moments[] = {
        {DateTime(2026, 3, 28, 22, 59, 59), false, false},
        {DateTime(2026, 3, 28, 23, 0, 2), true, false},
        {DateTime(2026, 3, 29, 21, 59, 59), false, false},
        {DateTime(2026, 3, 29, 22, 0, 2), true, true},
        {DateTime(2026, 4, 5, 21, 59, 59), true, false},
        {DateTime(2026, 12, 31, 12), true, true},
        {DateTime(2027, 1, 1, 12), true, true},
    };
    for (const auto& [utc, newDay, newWeek] : moments) {
        // Progress is made before the clock moves, so a mission found in progress afterwards was
        // reset by the move.
        RefreshAShop();
        PlayUntil(utc);
        EXPECT_EQ(StateOf(kDailyRefresh) == MissionState::InProgress, newDay) << utc.ToString();
        EXPECT_EQ(StateOf(kWeeklyRefresh) == MissionState::InProgress, newWeek) << utc.ToString();
    }
    EXPECT_EQ(progressRecorder->GetProgress(kDaily, ObjectiveSkus::ShopRefresh, state::ShopRefreshProgressData("*")),
              0);
    // 12:00 UTC is 14:00 local time, which leaves 10 hours until midnight.
    EXPECT_EQ(contexts->GetSecondsLeftOfProgressState(kDaily, clock.UtcNow()), 10 * 3600);
    EXPECT_THAT(log.Errors(), IsEmpty());
}

TEST_F(MissionsTest, AReplyThatArrivesAfterMidnightPaysWithoutUsingUpTheNewDaysMission) {
    RefreshAShop();
    Claim(kDailyRefresh);
    PlayUntil(DateTime(2026, 3, 28, 23, 0, 2));
    // The reply belongs to Saturday's claim: it still pays, but Sunday's mission must stay open.
    network->Deliver();
    EXPECT_EQ(wallet->GetAmount("sc"), 50u);
    EXPECT_EQ(StateOf(kDailyRefresh), MissionState::InProgress);
}

// The event's days of login run from its start in UTC, but a day's or a week's run that begins while the game is
// played begins with a login of its own, and counts it once.
TEST_F(MissionsTest, ADayOrWeekThatBeginsWhilePlayingCountsItsLogin) {
    const auto logins = [this](int contextId) {
        return progressRecorder->GetProgress(contextId, ObjectiveSkus::GeneralLogInDifferentDay,
                                             state::GeneralLogInDifferentDayProgressData());
    };
    EXPECT_EQ(logins(kDaily), 1);
    PlayUntil(DateTime(2026, 3, 28, 23, 0, 2));
    EXPECT_EQ(logins(kDaily), 1);
    EXPECT_EQ(logins(kWeekly), 1);
    EXPECT_EQ(logins(kEvent), 1);
    // This is 34 hours after the event's start, so its second day has begun, while the new day and
    // week hold one login.
    PlayUntil(DateTime(2026, 3, 29, 22, 0, 2));
    EXPECT_EQ(logins(kDaily), 1);
    EXPECT_EQ(logins(kWeekly), 1);
    EXPECT_EQ(logins(kEvent), 2);
    EXPECT_THAT(log.Errors(), IsEmpty());
}

TEST_F(MissionsTest, AnEventCountsLoginsThenStopsRecordingForGoodAndEnds) {
    journal->Watch(*messenger, {Events::MissionContextNewDayAvailable});
    // A minute short of 24 hours is still the event's first day; two minutes later the second
    // login meets the target of 2.
    PlayUntil(DateTime(2026, 3, 29, 11, 59));
    EXPECT_EQ(StateOf(kEventLogins), MissionState::InProgress);
    PlayUntil(DateTime(2026, 3, 29, 12, 1));
    EXPECT_EQ(StateOf(kEventLogins), MissionState::CanClaimReward);
    EXPECT_EQ(journal->Last<int>(Events::MissionContextNewDayAvailable), 2);

    PlayUntil(DateTime(2026, 3, 30, 12, 1));
    EXPECT_EQ(contexts->GetContextState(kEvent), MissionContextState::CollectExtraTime);
    // As after a new launch.
    const auto counters = persistence->GetPersistence<PersistenceDataProgressRecorder>();
    // The counters go to text and back before the reload, since the end of recording must survive
    // a launch. The refresh below therefore leaves mission 5 in progress.
    counters->ReadFromText(counters->ToText());
    LoadMissions();
    RefreshAShop();
    EXPECT_EQ(StateOf(kEventRefresh), MissionState::InProgress);

    PlayUntil(DateTime(2026, 3, 31, 12, 1));
    LoadMissions();
    EXPECT_EQ(contexts->GetContextState(kEvent), MissionContextState::Ended);
}

TEST_F(MissionsTest, AStoredContextThatLeftTheContentIsIgnoredWithOneWarning) {
    contexts->StartANewContext(77);
    PlayUntil(DateTime(2026, 3, 28, 13));
    RefreshAShop();
    EXPECT_THAT(contexts->GetAllActiveContextsIds(), ElementsAre(kEvent, kAchievements, kDaily, kWeekly));
    // Time and progress both pass over context 77, and the warning must not come again with later
    // frames.
    EXPECT_EQ(std::ranges::count_if(
                  log.Lines(), [](const auto& line) { return ContainsText(line.text, "no longer in the content"); }),
              1);
}

}  // namespace
}  // namespace kinfolds::missions
