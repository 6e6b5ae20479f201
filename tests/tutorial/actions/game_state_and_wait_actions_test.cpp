/*
 * Checks tutorial actions that wait for something or change the player's state, mostly by running
 * them alone from script text. A test makes an action, executes it, then moves the world on by
 * engine time, a broadcast or an opened screen, and reads the action's state. Where an action
 * cannot do its work, the usual expectation is that it still completes and leaves a log entry, so
 * that a tutorial is not held up. Log captures are opened just before the part they judge, since
 * several checks demand an exact list of errors.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/json.h"
#include "battle/rewards/reward_pack_result.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/hero.h"
#include "content/tutorial/tutorial_tables.h"
#include "foundation/messaging/message_data.h"
#include "loops/main_loop/main_loop_service.h"
#include "state/records/persistence_data_heroes.h"
#include "state/records/persistence_data_tutorial.h"
#include "support/loops/test_secondary_loops.h"
#include "support/loops/test_stage.h"
#include "tutorial/actions/action_test_fixture.h"
#include "tutorial/actions/tutorial_actions_game_state.h"
#include "tutorial/overlay/tutorial_assets_loader.h"
#include "tutorial/tutorial_step.h"

namespace kinfolds::tutorial::test {
namespace {

using State = TutorialAction::State;
using testing::ElementsAre;
using testing::HasSubstr;
namespace Events = foundation::MessengerEvents;

// Adds two helpers to the action fixture: one builds a step out of several actions, the other
// announces a team change in a secondary loop.
class GameStateActions : public ActionTest {
protected:
    // A step of these actions that is never launched, so that each can be run by hand.
    TutorialStep& StepOf(const std::string& actions) {
        // The text is a comma-separated list of action objects without the brackets, which are
        // added here. The table is declared before the step, so it is destroyed after the step
        // made from its definition.
        const auto* definition = m_steps.CreateDefinitionFromJson(
            ParseJson(R"({"sku": "step", "nextStepSku": "", "actions": [)" + actions + "]}"));
        // Replaces the step held by the fixture, so a reference from an earlier call must not be
        // used after a second one.
        m_step = TutorialStep::CreateFromDef(definition, nullptr,
                                             std::make_shared<state::PersistenceDataTutorialStep>(), {}, nullptr);
        return *m_step;
    }

    void SlotsChanged(std::vector<std::string> heroIds, int loopId = 760001) {
        foundation::LoopPrebattleData data;
        // Passed on as given, so a test can name a loop other than the one it waits for.
        data.loopContentId = loopId;
        data.heroesInstanceIds = std::move(heroIds);
        services.messenger->Broadcast(Events::SecondaryLoopSlotChanged, data);
    }

    content::TutorialStepTable m_steps;
    std::shared_ptr<TutorialStep> m_step;
};

TEST_F(GameStateActions, AWaitForSecondsEndsOnTimeAndALateDelayLeavesALaterRunAlone) {
    const auto action = Make(R"({"type": "waitForSeconds", "duration": 1.5})");
    action->Execute();
    EXPECT_TRUE(Overlay().isUIBlockerShown());
    // With a duration of 1.5, the action must still run at 1.4 seconds and be done at 1.4 + 0.2 =
    // 1.6.
    game.Run(1.4);
    EXPECT_EQ(action->state(), State::Running);
    game.Run(0.2);
    EXPECT_EQ(action->state(), State::Completed);
    EXPECT_FALSE(Overlay().isUIBlockerShown());

    // The second half starts the action twice, one second apart. Counted from the first start, the
    // abandoned delay falls due at 1.5 and the live one at 1 + 1.5 = 2.5.
    action->Reset();
    action->Execute();
    game.Run(1);
    action->Reset();
    action->Execute();
    game.Run(1);
    // This is 2.0 on that count: the abandoned delay has run out and must not have completed the
    // new run.
    EXPECT_EQ(action->state(), State::Running);
    // Brings the count to 2.6, just past the live delay's end at 2.5.
    game.Run(0.6);
    EXPECT_EQ(action->state(), State::Completed);
}

TEST_F(GameStateActions, AWaitWithoutLockLiftsTheBlockerAndOneWithLockLiftsItWhenDone) {
    // Raised by hand, so that the check below shows the action taking it down and not merely
    // leaving it alone.
    Overlay().ToggleUIBlocker(true);
    const auto unlocked = Make(R"({"type": "waitForFrames", "amount": 3, "lockUI": false})");
    unlocked->Execute();
    EXPECT_FALSE(Overlay().isUIBlockerShown());
    // One step more than the three frames asked for.
    game.Step(4);
    EXPECT_EQ(unlocked->state(), State::Completed);

    // The script leaves lockUI out, and the blocker is expected: locking is the default here.
    const auto locked = Make(R"({"type": "waitForEvent", "eventName": "Go"})");
    locked->Execute();
    EXPECT_TRUE(Overlay().isUIBlockerShown());
    // An event with another name must not end the wait.
    services.messenger->Broadcast("Other");
    EXPECT_EQ(locked->state(), State::Running);
    services.messenger->Broadcast("Go");
    EXPECT_EQ(locked->state(), State::Completed);
    EXPECT_FALSE(Overlay().isUIBlockerShown());
}

TEST_F(GameStateActions, AHeroLevelWaitLooksOnlyAtTheHeroesOwnedWhenItStarts) {
    const auto first = services.AddHero("h1", "hero_volt", 3);
    const auto reached = Make(R"({"type": "waitForHeroLevel", "heroSku": "hero_volt", "level": 3})");
    // The level asked for is already reached (3 of 3), so the wait ends inside Execute without any
    // message.
    reached->Execute();
    EXPECT_EQ(reached->state(), State::Completed);

    const auto waiting = Make(R"({"type": "waitForHeroLevel", "heroSku": "hero_volt", "level": 5})");
    waiting->Execute();
    // Level 9 would be enough, but this hero arrives after Execute, so the update that follows
    // must not complete the wait.
    services.AddHero("h2", "hero_volt", 9);
    services.messenger->Broadcast(Events::HeroUpdated);
    EXPECT_EQ(waiting->state(), State::Running);
    // Changes the player's own record through the shared pointer. That broadcasts nothing, so the
    // test has to send the update itself for the action to look again.
    first->level = 5;
    services.messenger->Broadcast(Events::HeroUpdated);
    EXPECT_EQ(waiting->state(), State::Completed);
}

// Runs each rule set against one team change and compares only whether the wait has ended.
TEST_F(GameStateActions, ATeamWaitCountsWhatTheRulesAsk) {
    services.AddHero("v1", "hero_volt");
    services.AddHero("v2", "hero_volt");
    services.AddHero("k1", "hero_kabuki");
    // The script holds just the rule fields; the type and the braces are put around them in the
    // loop below.
    struct Case {
        const char* script;
        std::vector<std::string> placed;
        int loopId;
        bool completes;
    };
    // Without a loopSku any loop counts, even 999. Required skus count with repeats: two hero_volt
    // are not met by v1 and k1, but are by v1 and v2. Accepted skus limit which heroes are
    // counted: v1 and v2 give 0 of 1, while v1 and k1 give 1 of 1, and the extra hero does no
    // harm.
    const std::vector<Case> cases = {
        {R"("heroCount": 2)", {"v1", "k1"}, 999, true},
        {R"("heroCount": 2, "loopSku": "loop_coins")", {"v1", "k1"}, 760002, false},
        {R"("heroCount": 2, "requiredHeroSkus": ["hero_volt", "hero_volt"])", {"v1", "k1"}, 760001, false},
        {R"("heroCount": 2, "requiredHeroSkus": ["hero_volt", "hero_volt"])", {"v1", "v2"}, 760001, true},
        {R"("heroCount": 1, "acceptedHeroSkus": ["hero_kabuki"])", {"v1", "v2"}, 760001, false},
        {R"("heroCount": 1, "acceptedHeroSkus": ["hero_kabuki"])", {"v1", "k1"}, 760001, true},
    };
    for (const Case& each : cases) {
        const auto action = Make(std::string(R"({"type": "waitForLoopTeam", )") + each.script + "}");
        action->Execute();
        // Heroes already owned do not end the wait; it takes the slot message.
        EXPECT_EQ(action->state(), State::Running) << each.script;
        SlotsChanged(each.placed, each.loopId);
        EXPECT_EQ(action->state() == State::Completed, each.completes) << each.script;
        // Ends the cases that were still waiting, so that none is left running when the next one
        // broadcasts.
        action->Complete();
    }
}

TEST_F(GameStateActions, AScreenWaitCompletesAFrameAfterTheScreenOpens) {
    const auto action = Make(R"({"type": "waitForScreen", "screenId": "TutorialUIShadowPopup"})");
    action->Execute();
    EXPECT_EQ(action->state(), State::Running);
    // Open runs the engine for 0.4 seconds, which covers the frame that the action takes to
    // complete after the screen appears.
    ui.Open("TutorialUIShadowPopup");
    EXPECT_EQ(action->state(), State::Completed);

    // The screen is still open, so a new wait completes inside Execute, with no engine step
    // between.
    const auto open = Make(R"({"type": "waitForScreen", "screenId": "TutorialUIShadowPopup"})");
    open->Execute();
    EXPECT_EQ(open->state(), State::Completed);
}

TEST_F(GameStateActions, WaitsOnThingsThatDoNotExistAreSkippedWithAnError) {
    for (const char* script : {R"({"type": "waitForScreen", "screenId": "NoSuchScreen"})",
                               R"({"type": "waitForLoop", "loopSku": "no_such_loop"})"}) {
        // A fresh capture for each script, so an error from the first cannot satisfy the check for
        // the second.
        const kinfolds::test::LogCapture log;
        const auto action = Make(script);
        action->Execute();
        EXPECT_EQ(action->state(), State::Completed) << script;
        // A skipped wait must not leave the player behind the blocker.
        EXPECT_FALSE(Overlay().isUIBlockerShown());
        EXPECT_THAT(log.Errors(), testing::Contains(HasSubstr("skipped"))) << script;
    }
}

// Two heroes share the top level of 10, so the expected "first" proves both rules: level decides
// over the order of adding, and that order decides between equals.
TEST_F(GameStateActions, AHeroBySkuIsTheStrongestAndTheFirstAmongEquals) {
    services.AddHero("weak", "hero_kabuki", 1);
    services.AddHero("first", "hero_kabuki", 10);
    services.AddHero("second", "hero_kabuki", 10);
    // Opens up the hero search that the hero actions share, so its result can be read without
    // executing anything. It is written over the selectHero definition, so the scripts below must
    // be of that type.
    struct Picks : TutorialActionHero<content::TutorialActionSelectHeroDefinition> {
        using TutorialActionHero::TutorialActionHero;
        bool instantAction() const override { return true; }
        std::optional<std::string> Pick() const { return FindTargetHero(); }
    };
    const auto pick = [&](const std::string& script) {
        // Built directly and not through Make, which returns the shipped kind and so has no Pick.
        Picks action(&foundation::QsLogger::Instance());
        definitions.push_back(content::TutorialActionDefinitionFactory::CreateFromJsonText(script));
        action.InitFromDefinition(definitions.back(), nullptr);
        return action.Pick();
    };
    EXPECT_EQ(pick(R"({"type": "selectHero", "heroSku": "hero_kabuki"})"), "first");

    const kinfolds::test::LogCapture log;
    // The sku alone would find "first". An instance id that matches no hero gives nothing and does
    // not fall back to the sku.
    EXPECT_EQ(pick(R"({"type": "selectHero", "heroSku": "hero_kabuki", "heroInstanceId": "someone"})"), std::nullopt);
    EXPECT_EQ(pick(R"({"type": "selectHero", "heroSku": "hero_volt"})"), std::nullopt);
    // Exactly two errors in this order, one for each failed pick. The successful pick comes before
    // the capture.
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("Hero Instance Id \"someone\" doesn't correspond"),
                                          HasSubstr("doesn't own any hero with the given Sku \"hero_volt\"")));
}

TEST_F(GameStateActions, ActionsOnTheWrongScreenSayThereIsNoScreenAndComplete) {
    // The player owns the hero that the scripts name, so a missing hero cannot be the cause of the
    // skip.
    services.AddHero("h1", "hero_volt");
    for (const char* script :
         {R"({"type": "assignHeroToLoop", "heroSku": "hero_volt"})",
          R"({"type": "selectHero", "heroSku": "hero_volt"})", R"({"type": "startInRunningBattle"})"}) {
        // No screen has been opened in this test, so the actions find an empty current screen.
        const kinfolds::test::LogCapture log;
        const auto action = Make(script);
        action->Execute();
        EXPECT_EQ(action->state(), State::Completed) << script;
        // The actions word their message in two ways, and either one will do.
        EXPECT_TRUE(log.Has("got \"\"") || log.Has("Current screen: ")) << script;
    }
}

TEST_F(GameStateActions, ABattleStartedWithoutAHeroIsSkippedWithAnError) {
    const kinfolds::test::LogCapture log;
    // Opened so that the action gets past its screen check and fails on the missing hero instead.
    // The capture is already running, so opening the screen must not log an error either.
    ui.Open("TutorialFakeLoadingScreen");
    const auto action = Make(R"({"type": "startInRunningBattle"})");
    action->Execute();
    EXPECT_EQ(action->state(), State::Completed);
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("needs a hero of the player")));
}

// Covers a target that has completed, one that still runs, one without an id that must be left
// alone, and an id that no action has.
TEST_F(GameStateActions, FinalizingReachesActionsOfEveryBatchByTheirIds) {
    TutorialStep& step = StepOf(R"(
        {"type": "waitForEvent", "eventName": "A", "actionId": "a", "autoFinalize": false},
        {"type": "waitForEvent", "eventName": "B", "actionId": "b"},
        {"type": "waitForEvent", "eventName": "C"},
        {"type": "finalize", "targetActionIds": ["a", "b", "nowhere"]})");
    const auto& actions = step.actions();
    actions[0]->Execute();
    // With autoFinalize off, completing leaves this action short of Finalized, so the finalize
    // action still has work to do on it.
    actions[0]->Complete();
    actions[1]->Execute();
    actions[2]->Execute();
    // Reaches "a" and "b" by id through the step they share. The unknown "nowhere" is passed over,
    // and the action still completes.
    actions[3]->Execute();
    EXPECT_EQ(actions[0]->state(), State::Finalized);
    EXPECT_EQ(actions[1]->state(), State::Finalized);
    EXPECT_EQ(actions[2]->state(), State::Running);
    EXPECT_EQ(actions[3]->state(), State::Completed);
}

TEST_F(GameStateActions, DiscoveringAHeroTakesItOutOfThoseWaitingToBePresented) {
    const int volt = services.catalog->HeroTable()->GetIdFromSku("hero_volt");
    // Entered twice, so the check fails if only the first match is removed.
    services.heroes->newHeroesPendingToShow = {volt, volt};
    Make(R"({"type": "setHeroIsDiscoverFlag", "isDiscovered": true, "heroSkus": ["hero_volt"]})")->Execute();
    EXPECT_THAT(services.heroes->newHeroesPendingToShow, testing::IsEmpty());
    EXPECT_THAT(services.heroes->heroesPersistenceData()->GetHeroesDiscovered(), testing::Contains(volt));

    // Clearing the flag takes the hero out of the discovered list again.
    Make(R"({"type": "setHeroIsDiscoverFlag", "isDiscovered": false, "heroSkus": ["hero_volt"]})")->Execute();
    EXPECT_THAT(services.heroes->heroesPersistenceData()->GetHeroesDiscovered(), testing::Not(testing::Contains(volt)));
}

TEST_F(GameStateActions, RewardsForTheMainLoopWaitWithTheOthers) {
    // Added to the locator so that the action can reach it; the test keeps the pointer to queue
    // and read rewards directly.
    const auto mainLoop = services.Add<loops::IMainLoopService>(std::make_shared<loops::MainLoopService>(
        services.network, services.engineEvents, services.messenger, services.rewards, *services.catalog,
        services.progressRecorder, services.profile, ui.features));
    battle::RewardPackResult pending;
    pending.Add("sc", 5);
    // Queued before the action runs, to tell adding from replacing: 5 + 100 gives 105, where a
    // replacement would leave 100. For xp nothing waits yet, so the 20 stands alone.
    mainLoop->EnqueuePendingReward(pending);
    const auto action = Make(R"({"type": "addRewardsToMainLoop", "rewards": {"sc": 100, "xp": 20}})");
    action->Execute();
    EXPECT_EQ(action->state(), State::Completed);
    EXPECT_EQ(mainLoop->GetPendingRewards().GetAmount("sc"), 105u);
    EXPECT_EQ(mainLoop->GetPendingRewards().GetAmount("xp"), 20u);
}

TEST_F(GameStateActions, TheShopsAreAskedForAtOnceAndAMissingShopScreenIsReported) {
    Make(R"({"type": "refreshShop"})")->Execute();
    // Stops the test here if nothing was sent, because calling back() on an empty list is
    // undefined.
    ASSERT_FALSE(services.network->sent.empty());
    EXPECT_EQ(services.network->sent.back().name, "shops/getAll");
    // The request must be flushed at once and not left in the queue.
    EXPECT_TRUE(services.network->sent.back().flushed);

    const kinfolds::test::LogCapture log;
    // No screen has been opened, so the action has no shop screen to work on; it reports that and
    // completes.
    const auto action = Make(R"({"type": "setActiveShop", "shopSku": "shop_gear"})");
    action->Execute();
    EXPECT_EQ(action->state(), State::Completed);
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("the ShopScreen is not loaded")));
}

TEST_F(GameStateActions, BattleActionsOnALoopThatIsNotShownAreSkippedWithAWarning) {
    // The stage and the secondary loops are set up so that the loop exists but is not shown,
    // unlike the unknown loop in the test of skipped waits.
    const kinfolds::test::TestStage stage{game, services};
    const kinfolds::test::TestSecondaryLoops loops{game, services};
    for (
        const char* script : {
            R"({"type": "changeBattleStats", "loopSku": "loop_coins", "statsModifierSku": "stat_raw"})",
            R"({"type": "pauseBattle", "pause": true, "loopSku": "loop_coins"})",
            R"({"type": "setAllyStartingAbilityCooldown", "percentage": 50, "heroSkus": ["hero_volt"], "loopSku": "loop_coins"})",
        }) {
        const kinfolds::test::LogCapture log;
        const auto action = Make(script);
        action->Execute();
        EXPECT_EQ(action->state(), State::Completed) << script;
        // Searched in the whole log, since this message is a warning and not an error.
        EXPECT_TRUE(log.Has("Skipping action.")) << script;
    }
    // For the same loop, a wait ends inside Execute, with no engine step or message needed.
    const auto waitForLoop = Make(R"({"type": "waitForLoop", "loopSku": "loop_coins"})");
    waitForLoop->Execute();
    EXPECT_EQ(waitForLoop->state(), State::Completed);
}

// Unlike the skipped actions above, this one does not complete with a log entry: the exception
// comes out of Execute to the caller.
TEST_F(GameStateActions, AnUnknownCinematicIsTheLoadersMissingReference) {
    const auto action = Make(R"({"type": "cinematic", "cinematicSku": "none"})");
    EXPECT_THROW(action->Execute(), MissingReferenceException);
}

// No hero is added, so the search by sku finds none. The action must log exactly one error and
// complete.
TEST_F(GameStateActions, SettingTheMainLoopHeroNeedsAHero) {
    const kinfolds::test::LogCapture log;
    const auto action = Make(R"({"type": "setMainLoopHero", "heroSku": "hero_volt"})");
    action->Execute();
    EXPECT_EQ(action->state(), State::Completed);
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("doesn't own any hero")));
}

}  // namespace
}  // namespace kinfolds::tutorial::test
