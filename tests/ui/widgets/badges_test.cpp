/*
 * Tests how badge notifications are stored as text, raised or cleared by messenger events, and
 * shown as dots. The record test stands alone; the others use the widgets fixture, where a
 * broadcast reaches the badge service and the outcome is read from the service or from the Dot of
 * a badge on a canvas. Further services made with MakeBadges show what depends on the single
 * service object and what does not.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/messaging/message_data.h"
#include "foundation/messaging/messenger_events.h"
#include "loops/main_loop/main_loop_service.h"
#include "state/records/persistence_data_rewards.h"
#include "support/state/record_checks.h"
#include "ui/badges/ui_badge.h"
#include "ui/widgets/widgets_fixture.h"

namespace kinfolds::ui {
namespace {

using enum state::IUIBadgeService::Category;
using enum state::IUIBadgeService::State;
using testing::ElementsAre;
namespace Events = foundation::MessengerEvents;

using BadgesTest = WidgetsTest;

TEST(BadgeRecord, RoundTripsAndSkipsLinesThatItCannotRead) {
    test::LogCapture log;
    test::ExpectRoundTripAndSurvival<state::PersistenceDataBadges>(
        "ShopTicketAvailable;a:New,b:Done\nNewHero;\nPlayerProfile;change_name:Viewed\n");

    // What the round trip may have logged is dropped first, so the 3 errors below belong to this
    // input alone.
    log.Clear();
    state::PersistenceDataBadges record;
    record.ReadFromText(
        "NewHero;a:New,A:Viewed\r\nNoSuch;b:New\r\nHeroRankUp;c\r\nHeroRankUp\r\nShopRefresh;3:Done\r\n");
    // Item names match regardless of case and the later state wins, so a:New and A:Viewed merge
    // into a:Viewed. The unknown category, the item without a state and the line without a
    // semicolon are dropped with one error each.
    EXPECT_EQ(record.ToText(), "NewHero;a:Viewed\nShopRefresh;3:Done\n");
    EXPECT_EQ(log.Errors().size(), 3u);
}

TEST_F(BadgesTest, ConsumedNewsIsNotRaisedAgain) {
    player.shops->InitializeAllShops();
    const std::string shop = std::to_string(player.shops->shopsByContentId().front().first);
    player.messenger->Broadcast(Events::ShopUpdated);
    EXPECT_EQ(badges->GetPendingNotifications(ShopRefresh).size(), 3u);
    badges->ConsumeNotification(ShopRefresh, shop);
    // Without data the event raised notifications for 3 shops; with a shopId it concerns one shop,
    // whose consumed entry must stay consumed.
    player.messenger->Broadcast(Events::ShopUpdated, state::Shop::UpdateEventData{.shopId = std::stoi(shop)});
    EXPECT_FALSE(badges->HasPendingNotifications(ShopRefresh, shop));

    EXPECT_TRUE(badges->HasPendingNotifications(PlayerProfile));
    player.messenger->Broadcast(Events::PlayerNameChanged);
    // The profile badge is there from the start; a new service must not raise it again after the
    // name was changed.
    EXPECT_FALSE(MakeBadges()->HasPendingNotifications(PlayerProfile));
}

TEST_F(BadgesTest, OnlyRegularLoopsWaitToBeClaimed) {
    const auto campaign = std::make_shared<loops::CampaignLoopData>();
    campaign->loopContentId = loops.kCampaign;
    campaign->loopTypeId = 1130002;
    loops.record->AddSecondaryLoop(campaign);
    for (const int loopId : {0, loops.kCampaign, loops.kCoinsLoop}) {
        player.messenger->Broadcast(Events::SecondaryLoopUnlocked, loopId);
    }
    // Three ids are announced, one of them a campaign added to the record above, and a single
    // notification results.
    EXPECT_THAT(badges->GetPendingNotifications(NewAdventureLoop), ElementsAre("760001"));

    for (const int loopId : {0, loops.kCampaign, loops.kCoinsLoop}) {
        player.messenger->Broadcast(Events::SecondaryLoopFinished, loopId);
    }
    EXPECT_THAT(badges->GetPendingNotifications(AdventureLoopReadyToBeClaimed), ElementsAre("760001"));
    // Finishing a loop also withdraws its notification as a new loop.
    EXPECT_FALSE(badges->HasPendingNotifications(NewAdventureLoop));
}

TEST_F(BadgesTest, RewardsLeftForADayAreRaisedByTheFirstResetOnly) {
    const auto mainLoop = std::make_shared<loops::MainLoopService>(
        player.network, player.engineEvents, player.messenger, player.rewards, *player.catalog, player.progressRecorder,
        player.profile, stage.features);
    battle::RewardPackResult pending;
    pending.Add("sc", 5);
    mainLoop->EnqueuePendingReward(pending);
    const auto raises = [&](UIBadgeService& service) {
        service.OnBroadcastMessage(Events::MainLoopCompleteReset, {});
        return service.HasPendingNotifications(PlayerClaimRewards);
    };

    EXPECT_FALSE(raises(*MakeBadges(mainLoop)));
    game.clock.Advance(TimeSpan::FromHours(23));
    const auto early = MakeBadges(mainLoop);
    EXPECT_FALSE(raises(*early));
    game.clock.Advance(TimeSpan::FromHours(2));
    // 25 hours have passed, but this service used up its first reset at 23 hours; a fresh one
    // raises the badge.
    EXPECT_FALSE(raises(*early));
    EXPECT_TRUE(raises(*MakeBadges(mainLoop)));

    player.messenger->Broadcast(Events::MainLoopRewardsCollected, true);
    EXPECT_FALSE(badges->HasPendingNotifications(PlayerClaimRewards));
}

TEST_F(BadgesTest, AViewedItemLightsItsOwnDotButNotItsCategory) {
    game.ShowCanvas(R"(
  All: {use: Assets/Moulds/UI/Widgets/PF_Badge.mould, with: {categories: [NewHero, HeroLevelUp]}}
  One: {use: Assets/Moulds/UI/Widgets/PF_Badge.mould, with: {categories: HeroLevelUp, main: false, sku: toll}})");
    const auto dots = [] { return std::pair(IsShown("All/Dot"), IsShown("One/Dot")); };
    badges->SetNotificationState(HeroLevelUp, "toll", New);
    EXPECT_EQ(dots(), std::pair(false, false));
    // Setting a state does not refresh the dots; the broadcast does, and for another item it
    // reaches the category badge but not the badge tied to toll.
    badges->BroadcastChanges(HeroLevelUp, "another");
    EXPECT_EQ(dots(), std::pair(true, false));
    badges->MarkAsViewed(HeroLevelUp, "toll");
    EXPECT_EQ(dots(), std::pair(false, true));
    game.Get<UIBadge>("One")->Consume();
    EXPECT_EQ(dots(), std::pair(false, false));
}

TEST_F(BadgesTest, MissionDotsIgnoreLaterDaysAndMissionsThatCannotBeClaimed) {
    player.LoadMissions();
    game.ShowCanvas(R"(
  ByDay:
    use: Assets/Moulds/UI/Widgets/PF_Badge.mould
    with: {categories: MissionCompletedOnboarding}
    UIBadgeFilteredByDay: {replaces: UIBadge, m_eventContextId: 1090001}
  Claimable:
    use: Assets/Moulds/UI/Widgets/PF_Badge.mould
    with: {categories: MissionCompletedOnboarding}
    UIBadgeMissions: {replaces: UIBadge})");
    // The broadcast announces 560011 without touching the mission's own state, so a badge that
    // relied on the message alone would light up here.
    player.messenger->Broadcast(Events::MissionSetAsClaimable,
                                foundation::MissionMessageData{560011, "onboarding_3_1", 1090001});
    EXPECT_FALSE(IsShown("ByDay/Dot") || IsShown("Claimable/Dot"));

    player.missions->CHEAT_SetMissionState(560002, missions::MissionState::CanClaimReward);
    EXPECT_TRUE(IsShown("ByDay/Dot") && IsShown("Claimable/Dot"));
}

}  // namespace
}  // namespace kinfolds::ui
