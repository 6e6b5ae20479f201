/*
 * Drives the loop screens through taps, drags and direct calls, then checks that the slots, the
 * figures on the field, the loop records and the messages agree. The fixture gives each test the
 * coin loop and four heroes; whatever else a test needs, such as a further loop, a balance or a
 * service, it adds before it opens the screen that reads it. The fixture is itself the message
 * listener, so a test subscribes it just before the step whose messages matter. The connection
 * state is global and is put back when the fixture goes.
 */
#include <gtest/gtest.h>

#include "content/definitions/extended_definitions.h"
#include "content/localiser/localiser.h"
#include "content/tables/campaign_loop_stage.h"
#include "engine/ui/controls/selectable.h"
#include "foundation/messaging/message_data.h"
#include "loops/control/loop_client_controller_base.h"
#include "loops/idle/afk_loops_service.h"
#include "loops/main_loop/main_loop_service.h"
#include "loops/secondary/records/persistence_data_secondary_loops.h"
#include "platform/reachability.h"
#include "presentation/effects/pool_service.h"
#include "presentation/hero/hero_battle_instance_view.h"
#include "state/ports/progress_data.h"
#include "state/ports/progress_recorder_service.h"
#include "state/rules/idle_rules.h"
#include "state/survey/in_game_survey_service.h"
#include "ui/screens/loops/campaign/afk_rewards_teaser.h"
#include "ui/screens/loops/loop_selection_widget.h"
#include "ui/screens/loops/prebattle/prebattle_screens.h"
#include "ui/screens/loops/prebattle/prebattle_widget.h"
#include "ui/screens/loops/regular/rank_up_popup.h"
#include "ui/view_models/hero_dtos.h"
#include "ui/widgets/hero_picker/selectable_hero_pill.h"
#include "ui/widgets/widgets_fixture.h"

namespace kinfolds::ui {
namespace {

namespace MessengerEvents = foundation::MessengerEvents;
namespace Actions = NetworkActionsNames::SecondaryLoops;
using loops::SecondaryLoopState;
using Strings = std::vector<std::string>;

// Takes two heroes at its first rank.
constexpr int kCoins = test::TestSecondaryLoops::kCoinsLoop;
// A second loop, titled TID_LOOP_XP. The fixture does not add it, so a test that needs two loops
// does so itself.
constexpr int kXp = 760002;

class LoopScreensTest : public WidgetsTest, public foundation::IMessageListener {
protected:
    // The healer and the twin share one definition and differ by instance id alone, so a check by
    // id can tell which of the two was placed.
    LoopScreensTest() {
        player.LoadMissions();
        player.Add<loops::IMainLoopService>(std::make_shared<loops::MainLoopService>(
            player.network, player.engineEvents, player.messenger, player.rewards, *player.catalog,
            player.progressRecorder, player.profile, stage.features));
        AddLoop(kCoins);
        player.AddHero("tank", "hero_ironvale", 3);
        player.AddHero("beam", "hero_volt", 5);
        player.AddHero("healer", "hero_stalwarth", 1);
        player.AddHero("twin", "hero_stalwarth", 1);
    }
    // Reachability is static, so a test that goes offline would leave the tests after it offline
    // too without this.
    ~LoopScreensTest() override {
        platform::Reachability::Set(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    }

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData&) override {
        heard.push_back(eventName);
    }

    // The local pointer ends with the call, so the returned reference is good for as long as the
    // record keeps the loop.
    loops::RegularLoopData& AddLoop(int id, SecondaryLoopState state = SecondaryLoopState::Runnable) {
        const auto loop = std::make_shared<loops::RegularLoopData>();
        loop->loopContentId = id;
        loop->loopTypeId = content::LoopTypeDefinition::RegularLoopId;
        loop->state = state;
        loops.record->AddSecondaryLoop(loop);
        return *loop;
    }

    // Fills the pools on the first call of a test and skips that on later ones, since exchange
    // hands back the old flag. The returned panel belongs to the open screen, so fetch it again
    // after closing and reopening.
    PrebattleWidget& OpenPreBattle(int loopId = kCoins) {
        if (!std::exchange(poolsAreFilled, true)) stage.FillPools();
        const auto screen =
            ui.Open("RegularPreBattleScreen", std::make_shared<SecLoopsPreBattleScreenParameters>(loopId));
        // Lets the opening play out before a test touches the panel. The test that closes the
        // screen during its opening goes to the screen service directly to avoid this wait.
        game.Run(1.5);
        return *screen.As<SecLoopsPreBattleScreen>()->prebattleWidget();
    }
    void ClosePreBattle() { ui.service->CloseScreen("RegularPreBattleScreen", false); }

    // In the list's order: beam, tank, healer, twin.
    static std::string Pill(int index) { return Format("HeroPill_PoolInstance{0}", index); }
    // Views that exist but are hidden are left out, so zero means that nothing can be seen, not
    // that no view is left.
    static int FiguresOnStage() {
        return static_cast<int>(std::ranges::count_if(engine::FindObjectsOfType<presentation::HeroBattleInstanceView>(),
                                                      [](const auto& view) { return view->isVisible(); }));
    }

    // Event names in order of arrival, repeats included, so that tests can check both the order
    // and the number of messages.
    Strings heard;
    bool poolsAreFilled = false;
};

// Taps fill the lowest free slot: beam takes slot 0 and tank slot 1, which is the whole team of
// two at this rank.
TEST_F(LoopScreensTest, AFullTeamRefusesAnotherHeroWhoCanJoinOnceThereIsRoom) {
    PrebattleWidget& panel = OpenPreBattle();
    game.Tap(Pill(0));
    game.Tap(Pill(1));
    // The field has more slots than the team has places, so an empty slot has to be closed once
    // the team is full.
    EXPECT_TRUE(panel.dragAndDropSystem()->slots()[2]->isDisabled());

    // Both ways in are tried with a full team: a tap on the healer, and a drop of the twin on
    // beam's slot, which must not push beam out.
    game.Tap(Pill(2));
    game.Drag(game.CentreOf(Pill(3)), game.CentreOf("Slot0"));
    game.Run(0.5);
    EXPECT_EQ(panel.GetAssignedSlots(), (HeroesBySlotIndex{{0, "beam"}, {1, "tank"}}));
    EXPECT_EQ(FiguresOnStage(), 2);

    // Beam moves from slot 0 to 3, the tap on tank takes him off slot 1, and the healer then lands
    // on slot 0 as the lowest one free.
    game.Drag(game.CentreOf("Slot0"), game.CentreOf("Slot3"));
    game.Tap(Pill(1));
    game.Tap(Pill(2));
    EXPECT_EQ(panel.GetAssignedSlots(), (HeroesBySlotIndex{{0, "healer"}, {3, "beam"}}));

    // Subscribed this late so that tank's removal above is not counted; the two messages expected
    // are for the healer and beam, one for each hero cleared.
    player.messenger->AddListener(MessengerEvents::SecondaryLoopHeroUnequipped, this);
    game.Tap("ClearButton");
    game.Run(0.5);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(FiguresOnStage(), 0);
}

// Remembered slots count from 1 and the panel's from 0, so tank's 3 comes back as slot 2. The
// player does not own "sacrificed", and beam's slot 9 is not on the field, so both are dropped.
TEST_F(LoopScreensTest, TheLastTeamComesBackWithoutThoseWhoCannot) {
    loops.record->SetLastUsedHeroes(kCoins, {{1, "sacrificed"}, {3, "tank"}, {9, "beam"}});
    PrebattleWidget& panel = OpenPreBattle();
    // An id that the player does not own is ignored and leaves the team as it was.
    panel.AssignHeroToSlot("nobody", 0);
    EXPECT_EQ(panel.GetAssignedSlots(), (HeroesBySlotIndex{{2, "tank"}}));
    // A negative slot takes the hero off the field.
    panel.AssignHeroToSlot("tank", -1);
    EXPECT_TRUE(panel.GetAssignedSlots().empty());
}

TEST_F(LoopScreensTest, AutoFillPutsTheStrongestInOrderOfRange) {
    PrebattleWidget& panel = OpenPreBattle();
    // The twin holds one of the two places beforehand, so the expected pair comes out only if the
    // fill replaces the present team and does not merely top it up.
    panel.AssignHeroToSlot("twin", 4);
    game.Tap("AutoFillButton");
    EXPECT_EQ(panel.GetAssignedSlots(), (HeroesBySlotIndex{{0, "tank"}, {1, "beam"}}));
}

TEST_F(LoopScreensTest, AutoFillPrefersAStrongerHeroToAHigherRank) {
    player.AddHero("rare", "hero_nuclear", 1, 2);
    PrebattleWidget& panel = OpenPreBattle();
    game.Tap("AutoFillButton");
    EXPECT_EQ(panel.GetAssignedSlots(), (HeroesBySlotIndex{{0, "tank"}, {1, "beam"}}));
    // States the premise of the choice above: beam outranks rare in power, which is what the fill
    // compares.
    EXPECT_GT(panel.GetHeroPower("beam"), panel.GetHeroPower("rare"));
}

// The refusals come in two kinds here: first because the team is full, then, after the clear,
// because of the item's own disabled state.
TEST_F(LoopScreensTest, AHeroWhoCannotJoinStaysThatWayWhenRefused) {
    PrebattleWidget& panel = OpenPreBattle();
    game.Tap("AutoFillButton");
    PrebattleDragItem& busy = *game.Get<PrebattleDragItem>(Pill(2));
    // Set by hand after the fill, while tank and beam hold both places and the healer is left out.
    busy.ChangeState(DragItem::State::Disabled);
    game.Tap(Pill(2));
    // There is room from here on, so if the refused tap had reset the item to a usable state, the
    // next tap or drag would place the healer.
    game.Tap("ClearButton");
    game.Tap(Pill(2));
    game.Drag(game.CentreOf(Pill(2)), game.CentreOf("Slot0"));
    EXPECT_FALSE(busy.IsInteractable());
    EXPECT_TRUE(panel.GetAssignedSlots().empty());
}

TEST_F(LoopScreensTest, LaunchingOfflineChangesNothing) {
    OpenPreBattle().AssignHeroToSlot("tank", 0);
    player.messenger->AddListener(MessengerEvents::ConnectionLost, this);
    player.messenger->AddListener(MessengerEvents::SecondaryLoopStarted, this);
    platform::Reachability::Set(platform::NetworkReachability::NotReachable);
    game.Tap("LaunchButton");
    // Comparing the whole list also proves that no start message was sent, since the fixture
    // listens for that one too.
    EXPECT_EQ(heard, Strings{MessengerEvents::ConnectionLost});
    EXPECT_TRUE(loops.service->GetLoopById(kCoins)->GetAlliedHeroes().empty());

    ClosePreBattle();
    // An id of -1 means that no loop is live.
    EXPECT_EQ(loops.service->GetLiveLoopContentId(), -1);
    EXPECT_EQ(FiguresOnStage(), 0);
}

// The stage's narrative plays between the team going into the loop and the start going out, so the connection can be
// gone by then; the next launch, with another team, must fight with that team alone.
TEST_F(LoopScreensTest, TheTeamThatFightsIsTheOneOnTheSlotsAfterAStartThatDidNotGoOut) {
    OpenPreBattle();
    SecLoopsPreBattleScreenController controller;
    // Reads the team afresh from the service at each call, keyed by battle slot, so it can be
    // compared before and after each launch.
    const auto allies = [&] {
        loops::HeroesBySlot bySlot;
        for (const auto& ally : loops.service->GetLoopById(kCoins)->GetAlliedHeroes()) {
            bySlot[ally->battleSlot] = ally->model()->instanceId;
        }
        return bySlot;
    };
    platform::Reachability::Set(platform::NetworkReachability::NotReachable);
    controller.StartLoop(kCoins, {{0, "tank"}, {1, "beam"}}, nullptr, nullptr, nullptr, false);
    // The team must be taken out again when the start fails, or tank and beam would still stand
    // beside the healer in the next launch.
    EXPECT_TRUE(allies().empty());

    platform::Reachability::Set(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    controller.StartLoop(kCoins, {{1, "healer"}}, nullptr, nullptr, nullptr, false);
    // Panel slot 1 is battle slot 2, as battle slots count from 1; the record remembers the team
    // by the same numbering.
    EXPECT_EQ(allies(), (loops::HeroesBySlot{{2, "healer"}}));
    EXPECT_EQ(loops.record->RequireLoop(kCoins).lastUsedHeroes, (loops::HeroesBySlot{{2, "healer"}}));
}

// AUTO can be pressed, by another finger, while a hero is being dragged; the pills ticked, the figures on the field and
// the team in the slots must still be the same heroes once the drag is let go.
TEST_F(LoopScreensTest, AutoFillDuringADragLeavesTheTicksTheFiguresAndTheSlotsAgreeing) {
    PrebattleWidget& panel = OpenPreBattle();
    game.Press(game.CentreOf(Pill(2)));
    game.MoveTo(game.CentreOf("Slot3"));
    // Invoked directly, because the test's own pointer is still holding the healer's pill and a
    // tap would need it.
    game.Get<engine::Button>("AutoFillButton")->onClick.Invoke();
    game.Run(0.5);
    // The drop comes after the fill has settled, which is when a drag begun with the old team
    // could add a third hero or leave a stale tick.
    game.Release();
    game.Run(0.5);

    Strings ticked;
    for (int i = 0; i < 4; ++i) {
        const auto& hero = game.Get<PrebattleDragItem>(Pill(i))->selectHeroPill()->pillDTO();
        if (hero->selected) ticked.push_back(hero->instanceId);
    }
    Strings placed;
    for (const auto& [slot, hero] : panel.GetAssignedSlots()) {
        placed.push_back(hero);
    }
    // Ticks are gathered in the order of the list and heroes in the order of the slots, so both
    // are sorted before they are compared.
    std::ranges::sort(ticked);
    std::ranges::sort(placed);
    EXPECT_EQ(ticked, placed);
    EXPECT_EQ(FiguresOnStage(), Count(placed));
    EXPECT_EQ(panel.dragAndDropSystem()->assignedSlotsCount(), Count(placed));
    EXPECT_FALSE(panel.dragAndDropSystem()->isDragging());
}

// A figure that the kinfold's battle let go while it played unseen behind this screen, as when a kinfold is joined,
// stands on the slot of the next player to take it from the pool: a hidden reason of its last user is not its own.
TEST_F(LoopScreensTest, AFigureLetGoByABattleInTheBackgroundStandsOnItsSlot) {
    PrebattleWidget& panel = OpenPreBattle();
    const auto pool = foundation::ServiceLocator::Instance().Get<presentation::IPoolService>();
    for (const auto flag : {presentation::HeroBattleInstanceView::HideFlag::InBackground,
                            presentation::HeroBattleInstanceView::HideFlag::Ability}) {
        // The pool is asked for beam's definition, so that the tap on beam's pill below draws from
        // the same figures as the one hidden here.
        const auto figure = pool->GetHeroView("hero_volt");
        ASSERT_TRUE(figure);
        figure->SetHideFlag(flag, true);
        pool->ReturnHeroView(figure);
        game.Tap(Pill(0));
        game.Run(1);
        ASSERT_EQ(panel.GetAssignedSlots().size(), 1u);
        EXPECT_EQ(FiguresOnStage(), 1) << static_cast<int>(flag);
        // Empties the slot for the second flag; with beam still placed, the next tap on the pill
        // would take beam off instead.
        panel.UnassignAllSlots();
        game.Run(0.5);
    }
}

// Closes the screen twice at awkward moments: with a pill held in mid-drag, then straight after
// opening with no time run in between.
TEST_F(LoopScreensTest, ClosingDuringTheOpeningOrADragLeavesNothingBehind) {
    AddLoop(kXp);
    OpenPreBattle();
    game.Tap(Pill(0));
    game.Press(game.CentreOf(Pill(1)));
    game.MoveTo(game.CentreOf("Slot2"));
    ClosePreBattle();
    // The pointer is let go after the screen has closed, so the end of the drag has to cope
    // without it.
    game.Release();
    game.Run(0.5);
    EXPECT_EQ(FiguresOnStage(), 0);

    ui.service->OpenScreen("RegularPreBattleScreen", std::make_shared<SecLoopsPreBattleScreenParameters>(kXp));
    ClosePreBattle();
    // Gives any delayed step of the cut-off opening time to run, so that a late start of the loop
    // would show up in the next check.
    game.Run(2);
    EXPECT_EQ(loops.service->GetLiveLoopContentId(), -1);
    // Beam was placed before the first close but never launched, so it is not remembered as the
    // last team.
    EXPECT_TRUE(OpenPreBattle().GetAssignedSlots().empty());
    EXPECT_EQ(TextOf("PrebattleWidget/Title"), "TID_LOOP_COINS");
}

TEST_F(LoopScreensTest, TheStripListsUnlockedLoopsAndTheBriefingFollowsItsSelection) {
    AddLoop(760003, SecondaryLoopState::Locked);
    AddLoop(kXp);
    ui.service->InstallOverlayElements();
    game.Step(2);
    ui.Open("RegularLoopsInfoScreen");
    const auto pills = ui.service->loopSelectionWidget()->GetComponentsInChildren<SecondaryLoopPill>();
    // Three loops exist and the locked one gets no pill. The test must stop here on a wrong count,
    // as the second pill is used below.
    ASSERT_EQ(pills.size(), 2u);
    EXPECT_EQ(TextOf("RegularLoopsInfoScreen(Clone)/LoopName"), "TID_LOOP_COINS");

    game.Press(engine::RectTransform::Of(pills[1]->GetSceneObject()).ScreenBounds().Center());
    game.Release();
    EXPECT_EQ(TextOf("RegularLoopsInfoScreen(Clone)/LoopName"), "TID_LOOP_XP");
}

TEST_F(LoopScreensTest, ABriefingWithoutALoopLeadsToTheList) {
    ui.service->InstallOverlayElements();
    game.Step(2);
    // No loop has this id, so the briefing finds nothing to show and the list opens in its place.
    ui.service->loopSelectionWidget()->SetSelectedLoop(123);
    ui.Open("RegularLoopsInfoScreen");
    EXPECT_EQ(ui.service->GetCurrentScreen()->screenId(), "RegularLoopSelectionScreen");
    log.Clear();
}

// The services the screen needs are registered, but no campaign loop is added, so both buttons are
// tapped with nothing behind them.
TEST_F(LoopScreensTest, ABriefingWithoutACampaignStaysAndItsButtonsDoNothing) {
    player.Add<loops::IAFKLoopsService>(std::make_shared<loops::AFKLoopsService>(
        loops.record, player.contentService, player.heroes, stage.cameras, player.engineEvents, stage.visuals,
        stage.environments, loops.service));
    player.Add<state::IInGameSurveyService>(std::make_shared<state::InGameSurveyService_FeatureDisabled>());
    ui.Open("CampaignInfoScreen");
    game.Run(1.5);
    game.Tap("BattleButton");
    game.Tap("IdleRewardsButton");
    game.Step();
    EXPECT_EQ(ui.service->GetCurrentScreen()->screenId(), "CampaignInfoScreen");
    // The loop below passes on an empty log, so this line makes sure that the missing campaign was
    // reported at all.
    EXPECT_FALSE(log.Errors().empty());
    for (const std::string& error : log.Errors()) {
        EXPECT_EQ(error, "[Secondary Loops] No campaign loop was found!");
    }
    log.Clear();
}

// The balance is there but no wave has been recorded, so the popup shows rank 2 and its team of
// three while the tap sends no request.
TEST_F(LoopScreensTest, TheNextRankIsOfferedButNotSoldBeforeItsWave) {
    player.SetBalance("loopUpgrade", 100);
    loops.record->SetRank(kCoins, 1);
    ui.Open("SecondaryLoopsRankUpPopup", std::make_shared<SecondaryLoopsRankUpPopup::Params>(kCoins));
    EXPECT_EQ(TextOf("RankRow/Value"), "2");
    EXPECT_EQ(TextOf("TeamSizeRow/Step/To"), "3");
    EXPECT_FALSE(IsShown("StartingWaveRow"));
    game.Tap("BuyRankButton");
    EXPECT_EQ(player.network->Count(Actions::RankUp), 0);
}

TEST_F(LoopScreensTest, ARankUpThatGetsNoReplyFreesTheInputAndSaysSo) {
    player.SetBalance("loopUpgrade", 100);
    // A recorded wave of 50 opens the purchase, which the test before this one leaves out to keep
    // it shut.
    player.progressRecorder->RecordProgress(state::ObjectiveSkus::LoopSecondaryMaxWave,
                                            state::LoopSecondaryMaxWaveProgressData("loop_coins", 50));
    ui.Open("SecondaryLoopsRankUpPopup", std::make_shared<SecondaryLoopsRankUpPopup::Params>(kCoins));
    player.messenger->AddListener(MessengerEvents::ShowLoadingOverlay, this);
    player.messenger->AddListener(MessengerEvents::HideLoadingOverlay, this);
    game.Tap("BuyRankButton");
    player.network->Fail(Actions::RankUp);
    game.Step();
    // The overlay blocks input while the request is out, so the hide has to follow the show even
    // when the request fails.
    EXPECT_EQ(heard, (Strings{MessengerEvents::ShowLoadingOverlay, MessengerEvents::HideLoadingOverlay}));
    const auto texts = engine::FindObjectsOfType<engine::Text>();
    EXPECT_TRUE(std::ranges::any_of(texts, [](const auto& text) { return text->GetText() == "TID_GEN_ERROR"; }));
    log.Clear();
}

// Seconds become minutes rounded up: 60 is one minute and shows no pile, 61 counts as two and
// shows the first, 841 counts as 15 and shows the second. Four billion exceeds a signed 32-bit
// integer, and the closing zero checks that a full chest empties again.
TEST_F(LoopScreensTest, TheChestFillsByWholeMinutesRoundedUp) {
    const auto teaser =
        game.ShowCanvas("  It: {use: Assets/Moulds/UI/Screens/SecLoopsBriefing/Campaign/PF_AfkRewardsTeaser.mould}")
            ->GetComponentInChildren<AfkRewardsTeaser>();
    for (const auto& [seconds, pile] :
         {std::pair{60u, 0}, {61u, 1}, {841u, 2}, {3600u, 3}, {4'000'000'000u, 4}, {0u, 0}}) {
        teaser->Refresh(seconds);
        for (int each = 1; each <= 4; ++each) {
            // Pile 0 does not exist, so an expected 0 means that all four are hidden; otherwise
            // exactly one shows.
            EXPECT_EQ(IsShown(Format("Pile{0}", each)), each == pile) << seconds;
        }
    }
}

// The idle popup's summary holds for the rates of the content. They run by the stage held in a chapter, so when they
// fall where a new chapter begins the summary says that they grow within a chapter, not the further the heroes get.
TEST_F(LoopScreensTest, TheIdleSummaryFitsTheRatesOfTheContent) {
    const state::IdleRules rules(*player.catalog);
    std::vector<const content::ICampaignLoopStageDefinition*> stages =
        player.catalog->GetTable<content::ICampaignLoopStageTable>()->GetDefinitions();
    bool falls = false;
    float before = 0;
    for (const auto* stage : stages) {
        const float rate = rules.GetRewardPerSec("sc", stage->Order());
        // Compares each stage with the one before it, so a single drop anywhere in the table sets
        // the flag for good.
        falls |= rate < before;
        before = rate;
    }
    // Fails for an empty table as well, since the last rate then keeps its initial zero.
    ASSERT_GT(before, 0);
    const std::string summary = content::Localiser::CreateWithGameContent()->Localise("TID_UI_AFK_REWARDS_INFO");
    // The wording is checked only when the rates do fall somewhere; steadily growing rates would
    // bear out either text.
    if (falls) {
        EXPECT_TRUE(ContainsText(summary, "chapter")) << summary;
        EXPECT_FALSE(ContainsText(summary, "The further they get, the more they earn")) << summary;
    }
}

}  // namespace
}  // namespace kinfolds::ui
