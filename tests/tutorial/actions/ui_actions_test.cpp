/*
 * Checks the actions that work on named elements of the interface: disabling, enabling, showing,
 * hiding, highlighting, waiting for a tap and waiting for elements to appear. A test usually puts
 * a small canvas on the display whose elements register under an id, and an action finds its
 * targets by those ids. Execute starts the search, the following frames carry it on, Complete ends
 * the action and Finish undoes or releases what it still holds. Targets that are missing, late or
 * already in the wanted state make up most of the cases, along with the input blocker that some
 * actions raise during their search.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/controls/selectable.h"
#include "tutorial/actions/action_test_fixture.h"
#include "tutorial/overlay/tutorial_ui_popup.h"
#include "ui/widgets/buttons/extended_button.h"

namespace kinfolds::tutorial::test {
namespace {

using State = TutorialAction::State;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The scene names First and Second are used for finding and tapping the buttons, the ids first and
// second for naming them as targets in the scripts.
constexpr const char* kTwoButtons = R"(
  First: {rect: 300 120 at 0.3 0.5, Panel: {}, ExtendedButton: {}, TutorialUIElement: {m_id: first}}
  Second: {rect: 300 120 at 0.7 0.5, Panel: {}, ExtendedButton: {}, TutorialUIElement: {m_id: second}})";

class UIActions : public ActionTest {
protected:
    // Looks the element up through its canvas and not by its id, so it can also be found when it
    // is inactive or its id is taken.
    static engine::Ref<ui::TutorialUIElement> ElementIn(const engine::Ref<engine::SceneObject>& canvas,
                                                        std::string_view name) {
        return canvas->GetTransform().FindDeep(name)->GetComponent<ui::TutorialUIElement>();
    }

    engine::Ref<ui::ExtendedButton> Button(std::string_view path) const {
        return kinfolds::test::TestInterface::Get<ui::ExtendedButton>(path);
    }
};

TEST_F(UIActions, DisablingWithRestoreGivesEachButtonBackWhatItHad) {
    Show(kTwoButtons);
    // Second is disabled before the action so that a restore which simply enabled all targets
    // would be noticed: First has to come back enabled, Second has to stay disabled.
    Button("Second")->SetDisabled(true);
    const auto action = Make(R"({"type": "disable", "targetElements": ["first", "second"], "autoRestore": true})");
    action->Execute();
    game.Step();
    EXPECT_EQ(action->state(), State::Completed);
    EXPECT_TRUE(Button("First")->disabled());
    EXPECT_TRUE(Button("Second")->disabled());

    action->Finish();
    EXPECT_FALSE(Button("First")->disabled());
    EXPECT_TRUE(Button("Second")->disabled());
}

TEST_F(UIActions, EnablingAndShowingSwitchTheirTargetsOnAndLeaveThemSo) {
    const auto canvas = Show(kTwoButtons);
    Button("First")->SetDisabled(true);
    const auto second = ElementIn(canvas, "Second");
    // Switched off before the action runs, so the search has to find by its id an element whose
    // object is inactive.
    second->GetSceneObject().SetActive(false);
    const auto enable = Make(R"({"type": "enable", "targetElements": ["first"]})");
    const auto show = Make(R"({"type": "show", "targetElements": ["second"]})");
    enable->Execute();
    show->Execute();
    game.Step();
    // Neither script asks for autoRestore, so finishing has to leave both targets as the actions
    // made them.
    enable->Finish();
    show->Finish();
    EXPECT_FALSE(Button("First")->disabled());
    EXPECT_TRUE(second->GetSceneObject().ActiveSelf());
}

TEST_F(UIActions, ATargetThatArrivesDuringTheWaitIsRestoredToWhatItHadBeforeTheAction) {
    const auto action = Make(R"({"type": "hide", "targetElements": ["late"], "autoRestore": true})");
    action->Execute();
    // Hiding does not hold up its step: the action is complete although its target has not arrived
    // yet, and it goes on looking for it.
    EXPECT_EQ(action->state(), State::Completed);
    game.Run(0.5);
    const auto late = ElementIn(Show(R"(
  Late: {rect: 200 200, Panel: {}, TutorialUIElement: {m_id: late}})"),
                                "Late");
    // The late element is hidden on arrival. What it had before, being active, must be noted ahead
    // of that, or the restore at the end would give back the hidden state.
    EXPECT_FALSE(late->GetSceneObject().ActiveSelf());
    game.Run(2);

    action->Finish();
    EXPECT_TRUE(late->GetSceneObject().ActiveSelf());
}

TEST_F(UIActions, HidingFollowsTargetsUntilFinalizedOnly) {
    Show(kTwoButtons);
    const auto action = Make(R"({"type": "hide", "targetElements": ["first", "extra"], "waitForAllElements": false})");
    action->Execute();
    game.Step();
    EXPECT_EQ(action->state(), State::Completed);

    const auto beforeFinalization = ElementIn(Show(R"(
  Extra: {rect: 100 100, Panel: {}, TutorialUIElement: {m_id: extra}})"),
                                              "Extra");
    EXPECT_FALSE(beforeFinalization->GetSceneObject().ActiveSelf());

    action->Finish();
    // The first element to hold an id keeps it, so the earlier one has to give up its id before a
    // second can register as extra. Otherwise the new element would stay visible for the wrong
    // reason.
    beforeFinalization->SetId("");
    const auto afterFinalization = ElementIn(Show(R"(
  Extra: {rect: 100 100, Panel: {}, TutorialUIElement: {m_id: extra}})"),
                                             "Extra");
    EXPECT_TRUE(afterFinalization->GetSceneObject().ActiveSelf());
}

TEST_F(UIActions, MissingTargetsHoldInputUntilTheSearchGivesUp) {
    Show(kTwoButtons);
    const kinfolds::test::LogCapture log;
    const auto action =
        Make(R"({"type": "highlight", "targetElements": ["first", "nowhere"], "highlightType": "Frame"})");
    action->Execute();
    game.Step();
    EXPECT_TRUE(Overlay().isUIBlockerShown());
    EXPECT_EQ(action->state(), State::Running);

    // The script sets no time-out, so the search runs for its default time, which is over once
    // these 2.1 s have passed.
    game.Run(2.1);
    EXPECT_FALSE(Overlay().isUIBlockerShown());
    EXPECT_EQ(action->state(), State::Completed);
    // The first target was there, yet nothing is highlighted: when all targets are asked for, one
    // missing target skips the whole action.
    EXPECT_EQ(HighlightOf("Frame"), nullptr);
    // One error is expected, and it lists all target ids of the action, including the one that was
    // found.
    EXPECT_THAT(
        log.Errors(),
        ElementsAre(testing::AllOf(
            HasSubstr("Timeout while waiting for target UI elements to be registered for UI action \""),
            HasSubstr("\" of type \"TutorialActionHighlight\". Skipping action.\nTarget Ids: first, nowhere"))));
}

// Ended by its step while it searches, with a long time-out still to run, it lifts the blocker at once and says
// nothing of giving up.
TEST_F(UIActions, ASearchEndedFromOutsideLiftsTheBlockerAtOnce) {
    const kinfolds::test::LogCapture log;
    // With 600 s to go, a blocker lifted within two frames can come from the ending of the action
    // and not from its time-out.
    for (const char* script :
         {R"({"type": "highlight", "targetElements": ["nowhere"], "highlightType": "Frame", "timeout": 600})",
          R"({"type": "tap", "targetElements": ["nowhere"], "highlightType": "Finger", "timeout": 600})"}) {
        const auto action = Make(script);
        action->Execute();
        game.Step();
        EXPECT_TRUE(Overlay().isUIBlockerShown()) << script;
        // Complete ends the action and Finish releases it, in the order in which a step takes its
        // actions through these two stages.
        action->Complete();
        action->Finish();
        game.Step(2);
        EXPECT_FALSE(Overlay().isUIBlockerShown()) << script;
    }
    EXPECT_THAT(log.Errors(), testing::Each(testing::Not(HasSubstr("Timeout while waiting"))));
}

TEST_F(UIActions, WithoutWaitingForAllOneTargetIsEnoughToShowTheHighlight) {
    Show(kTwoButtons);
    const auto action = Make(
        R"({"type": "highlight", "targetElements": ["first", "nowhere"], "highlightType": "Frame", "waitForAllElements": false})");
    action->Execute();
    game.Step();
    EXPECT_FALSE(Overlay().isUIBlockerShown());
    EXPECT_EQ(action->state(), State::Completed);
    const auto highlight = HighlightOf("Frame");
    ASSERT_NE(highlight, nullptr);
    EXPECT_TRUE(highlight->GetSceneObject().ActiveSelf());
    // The highlight fits the target that was found and leaves out the missing one.
    EXPECT_EQ(highlight->targets.size(), 1u);

    action->Finish();
    EXPECT_FALSE(highlight->GetSceneObject().ActiveSelf());
}

TEST_F(UIActions, AStartDelayStandsStillWhileTimeDoes) {
    Show(kTwoButtons);
    // The delay counts scaled time. With the scale at 0 the 3 s run below is twice the delay and
    // still uses up none of it; a timer that ignored the scale would have ended.
    Time::SetTimeScale(0);
    const auto action =
        Make(R"({"type": "highlight", "targetElements": ["first"], "highlightType": "Frame", "delay": 1.5})");
    action->Execute();
    game.Run(3);
    EXPECT_EQ(action->state(), State::Running);
    // The highlight is already instantiated during the delay, but it is kept inactive.
    EXPECT_FALSE(HighlightOf("Frame")->GetSceneObject().ActiveSelf());

    Time::SetTimeScale(1);
    // The whole 1.5 s is still to run from here, so 1.6 s is just enough.
    game.Run(1.6);
    EXPECT_EQ(action->state(), State::Completed);
    EXPECT_TRUE(HighlightOf("Frame")->GetSceneObject().ActiveSelf());
}

TEST_F(UIActions, ATapCompletesOnAClickThatStillReachesTheButtonAndHidesItsHighlight) {
    Show(kTwoButtons);
    int clicks = 0;
    Owner owner;
    Button("First")->onClick.Add(&owner, [&] { ++clicks; });
    const auto action = Make(R"({"type": "tap", "targetElements": ["first"], "highlightType": "Shadow"})");
    action->Execute();
    game.Step();
    EXPECT_EQ(action->state(), State::Running);
    EXPECT_TRUE(HighlightOf("Shadow")->GetSceneObject().ActiveSelf());

    // A tap on a button that is not a target leaves the action waiting.
    game.Tap("Second");
    EXPECT_EQ(action->state(), State::Running);
    game.Tap("First");
    // The action listens in on the tap without swallowing it, so the button's own handler runs as
    // well, and runs once.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(action->state(), State::Completed);
    EXPECT_FALSE(HighlightOf("Shadow")->GetSceneObject().ActiveSelf());
}

TEST_F(UIActions, AnActionEndedDuringItsWaitLeavesNoBlockerAndDoesNoMore) {
    const kinfolds::test::LogCapture log;
    const auto action = Make(R"({"type": "tap", "targetElements": ["late"], "highlightType": "Frame"})");
    action->Execute();
    game.Step();
    EXPECT_TRUE(Overlay().isUIBlockerShown());
    action->Complete();
    // Longer than the default search time, so a search that outlived its action would log its
    // time-out or show the highlight by now.
    game.Run(2.5);
    EXPECT_FALSE(Overlay().isUIBlockerShown());
    EXPECT_EQ(HighlightOf("Frame"), nullptr);
    EXPECT_THAT(log.Errors(), IsEmpty());
}

// Neither waits for a template that never arrives: each is let go, empty-handed, and says so.
TEST_F(UIActions, ActionsWhoseTemplateFailsToLoadAreSkippedWithAnError) {
    Show(kTwoButtons);
    // The id is known and it is the asset behind it that cannot be loaded, so the failure comes
    // while the template loads and not when the id is looked up.
    const TutorialAssetsLoader<TutorialUIHighlight>::TemplatesById broken = {
        {"Broken", engine::AssetReference("Assets/Missing.mould")}};
    // Both loaders of the overlay are replaced, since the tap takes its highlight from one and the
    // popup its layout from the other.
    Overlay().highlightsLoader =
        std::make_unique<TutorialUIRoot::HighlightAssetLoader>(&Overlay().GetTransform(), broken);
    Overlay().popupLayoutsLoader =
        std::make_unique<TutorialAssetsLoader<TutorialUIPopupLayout>>(&Overlay().GetTransform(), broken);
    for (const char* script : {R"({"type": "tap", "targetElements": ["first"], "highlightType": "Broken"})",
                               R"({"type": "popup", "layout": "Broken"})"}) {
        // A fresh capture for each script keeps the error of the first from satisfying the check
        // of the second.
        const kinfolds::test::LogCapture log;
        const auto action = Make(script);
        action->Execute();
        ASSERT_TRUE(game.RunUntil([&] { return action->state() == State::Completed; }, 2)) << script;
        EXPECT_THAT(log.Errors(), testing::Contains(HasSubstr("could not"))) << script;
    }
}

TEST_F(UIActions, ActionsThatNeedAnotherScreenOrLoopAreSkippedWithAnError) {
    Show(kTwoButtons);
    // The drag has no screen with hero slots to work on, and the other script names a loop that
    // does not exist.
    for (
        const char* script : {
            R"({"type": "dragHero", "targetElements": ["first"], "highlightType": "Finger", "fromSlot": 0, "toSlot": 1})",
            R"({"type": "highlightDuringBattle", "targetElements": ["first"], "highlightType": "Frame", "loopSku": "nope"})",
        }) {
        const kinfolds::test::LogCapture log;
        const auto action = Make(script);
        action->Execute();
        game.Step();
        EXPECT_EQ(action->state(), State::Completed) << script;
        // Expects a single error that announces the skip, and a completed action, so that the step
        // is not held up.
        EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("Action will be skipped."))) << script;
        action->Finish();
    }
}

TEST_F(UIActions, WaitingForElementsEndsWhenTheLastArrives) {
    const auto action = Make(R"({"type": "waitForUIElements", "targetElements": ["first", "second"]})");
    action->Execute();
    game.Step();
    EXPECT_EQ(action->state(), State::Running);
    // Both elements register here, which leaves the action nothing to wait for at the next frame.
    Show(kTwoButtons);
    game.Step();
    EXPECT_EQ(action->state(), State::Completed);
    EXPECT_FALSE(Overlay().isUIBlockerShown());
}

}  // namespace
}  // namespace kinfolds::tutorial::test
