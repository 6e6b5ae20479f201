/*
 * Tests the player profile, its stored level timestamps and the social service. Levels and names
 * change locally before the server answers, and the answers may then confirm or correct them.
 * Several tests leave two requests open at once, because each answer must be matched to its own
 * request and not to the newest local state.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "device/prefs/player_prefs.h"
#include "foundation/kernel/logging/log_channels.h"
#include "player/playerActions.pb.h"
#include "state_test.h"

namespace kinfolds::state {
namespace {

struct ProfileTest : StateTest {
    // Adds just the XP missing up to the base of the given level, so that level must lie above the
    // current XP.
    void EarnXpUpTo(int level) {
        wallet->Add("playerXp", profile->GetLevelBaseXp(level) - profile->GetPlayerXp(), ICurrencyService::Source::Test,
                    ICurrencyService::Location::Test, "t");
    }
    void ReplyWith(int level) {
        rpc::player::LevelUpResponse response;
        response.set_level(level);
        network->Reply(Actions::Player::LevelUp, response);
    }
    void Resume(const std::string& sessionId) {
        analytics->sessionId = sessionId;
        engineEvents->ApplicationPause.Invoke(false);
        clock.Advance(16);
        engineEvents->ApplicationUpdate.Invoke();
    }
};

TEST_F(ProfileTest, EachLevelUpReplyIsHeldAgainstItsOwnRequest) {
    journal->Watch(*messenger, {Events::PlayerLevelUp, Events::PlayerXPChanged});
    timeTracker->seconds = 310;
    EarnXpUpTo(3);
    EXPECT_THAT(journal->lines, ElementsAre("PlayerLevelUp", "PlayerXPChanged"));
    EXPECT_EQ(journal->Last<foundation::PlayerXPData>(Events::PlayerLevelUp).nextLevelBaseXp,
              profile->GetLevelBaseXp(3));
    // The request for level 3 is still open when level 4 is reached. Its reply must be compared
    // with 3, or it would pull the player back from 4.
    EarnXpUpTo(4);
    ReplyWith(3);
    EXPECT_EQ(profile->GetPlayerLevel(), 4);
    timeTracker->seconds = 500;
    ReplyWith(4);
    // Levels are stamped when the reply arrives: 2 and 3 together at 310, and 4 at 500 although it
    // was earned at 310. Analytics gets whole minutes, so 190 seconds give 3 and 500 give 8.
    EXPECT_EQ(profilePrefs->GetString("levelUpTimestamps"), "1=0~2=310~3=310~4=500");
    EXPECT_EQ(analytics->Sent(GameAnalyticsEventID::TempPlayerProgressionPlayerLevel).back(),
              "{playerLevel:4, timeFromPreviousPlayerLevel:3, timeFromFirstPlayerLevel:8}");
    EXPECT_THAT(log.Errors(), IsEmpty());
}

TEST_F(ProfileTest, TheServersLevelWinsButIsNeverBelowOne) {
    profile->SetPlayerLevel(0);
    EXPECT_EQ(profile->GetPlayerLevel(), 1);
    EarnXpUpTo(3);
    ReplyWith(0);
    EXPECT_EQ(profile->GetPlayerLevel(), 1);
    EarnXpUpTo(4);
    ReplyWith(2);
    EXPECT_EQ(profile->GetPlayerLevel(), 2);
}

TEST_F(ProfileTest, CountsPlayTimeAndSessions) {
    clock.Advance(100);
    engineEvents->ApplicationPause.Invoke(true);
    clock.Advance(5000);
    // The empty id is ignored and the second a is no new session, which leaves two. No pause falls
    // between these resumes, so only the last 16 seconds join the 100 played before: 116.
    for (const char* sessionId : {"a", "", "a", "b"}) {
        Resume(sessionId);
    }
    EXPECT_EQ(profilePrefs->GetInt("sessionCount"), 2);
    EXPECT_EQ(profile->GetTotalPlaytime(), 116);
    // With the clock set back, the running stretch is negative and must not reduce the stored 100.
    clock.SetUtcNow(clock.UtcNow().AddHours(-1));
    engineEvents->ApplicationPause.Invoke(true);
    EXPECT_EQ(profilePrefs->GetInt("totalPlaytime"), 100);
}

TEST(LevelUpTimestampsTest, KeepsWhatPrecedesTheFirstBadEntry) {
    // The bad entries are a level that is no number, a missing value, a repeated level, a time
    // that is no number and an empty entry. Valid ones after them, such as 3=9, are dropped too.
    for (const char* text : {"1=0~x=5~3=9", "1=0~2", "1=0~1=5", "1=0~2=y", "1=0~"}) {
        LevelUpTimestamps timestamps(foundation::LogChannels::Default());
        timestamps.Parse(text);
        EXPECT_EQ(timestamps.ToText(), "1=0") << text;
    }
}

using SocialTest = StateTest;

TEST_F(SocialTest, ARenameShowsAtOnceAndIsUndoneWhenItFails) {
    using Error = ISocialService::ChangeNameError;
    social->InitPlayerName("Ana");
    journal->Watch(*messenger, {Events::PlayerNameChanged});
    std::vector<Error> errors;
    // The first two names are refused locally, so only Bo reaches the network.
    for (const char* name : {"", "Ana", "Bo"}) {
        social->SetPlayerNewName(name, {}, [&](Error error) { errors.push_back(error); });
    }
    EXPECT_EQ(social->GetPlayerName(), "Bo");
    network->Fail(Actions::Player::ChangeName);
    EXPECT_THAT(errors, ElementsAre(Error::EmptyNewName, Error::SameName, Error::Unknwon));
    EXPECT_EQ(journal->Last<foundation::PlayerNameChangedData>(Events::PlayerNameChanged).playerName, "Ana");
    EXPECT_THAT(network->sent, SizeIs(1));
}

// A second rename sent before the first is answered names the first as the one to go back to. When the server refuses
// the first it refuses the second with it, and the name must come back to the server's, not to the refused one.
TEST_F(SocialTest, RenamesRefusedTogetherGoBackToTheNameTheServerHolds) {
    social->InitPlayerName("Ana");
    social->SetPlayerNewName("Bo\u202e", {}, {});
    social->SetPlayerNewName("Cy", {}, {});
    network->Fail(Actions::Player::ChangeName);
    network->Fail(Actions::Player::ChangeName);
    EXPECT_EQ(social->GetPlayerName(), "Ana");

    // One refused beside one taken ends on the one taken, in either order.
    social->SetPlayerNewName("Dee", {}, {});
    social->SetPlayerNewName("Eve", {}, {});
    // Answers go to open requests in the order sent, so this one accepts Dee and the failure hits
    // Eve.
    network->Reply(Actions::Player::ChangeName);
    network->Fail(Actions::Player::ChangeName);
    EXPECT_EQ(social->GetPlayerName(), "Dee");
    social->SetPlayerNewName("Fay", {}, {});
    social->SetPlayerNewName("Gil", {}, {});
    network->Fail(Actions::Player::ChangeName);
    network->Reply(Actions::Player::ChangeName);
    EXPECT_EQ(social->GetPlayerName(), "Gil");
}

TEST_F(SocialTest, AFailedSearchKeepsTheResultsAndStillEndsTheWait) {
    journal->Watch(*messenger, {Events::PlayerFoundInSearchUpdated});
    rpc::player::SearchResponse response;
    response.add_results()->set_name("Cleo");
    social->SearchPlayer("C");
    network->Reply(Actions::Player::Search, response);
    social->SearchPlayer("D");
    network->Fail(Actions::Player::Search);
    EXPECT_EQ(social->GetPlayersFoundInSearch().at(0).playerName, "Cleo");
    // The failed search raises the event as well, so a listener waiting for results is released.
    EXPECT_THAT(journal->lines, SizeIs(2));
}

}  // namespace
}  // namespace kinfolds::state
