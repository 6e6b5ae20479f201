/*
 * Runs the tutorial actions that open, change or close a screen and checks each against the screen
 * it drives. A test makes an action from a JSON script, executes it, lets frames pass and then
 * compares the action's state with the state the UI service gives for the screen. Popup and
 * dialogue actions wait for taps, while a shadow action waits for its shade to reach the state
 * asked for. The popup tests share one popup between two actions, so the order of executing,
 * running and tapping matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/hero.h"
#include "state/records/persistence_data_heroes.h"
#include "tutorial/actions/action_test_fixture.h"
#include "tutorial/overlay/tutorial_ui_dialogue_popup.h"
#include "tutorial/overlay/tutorial_ui_popup.h"
#include "tutorial/overlay/tutorial_ui_shadow_popup.h"

namespace kinfolds::tutorial::test {
namespace {

using State = TutorialAction::State;
using ScreenState = ui::Screen::State;
using testing::ElementsAre;
using testing::HasSubstr;

class PresentationActions : public ActionTest {
protected:
    ScreenState StateOf(const std::string& screenId) const { return ui.service->GetScreenState(screenId); }
    // The path stops at the parent of the layouts, so the same tap works whichever layout the
    // popup is showing.
    void TapAway() { game.Tap("PF_TutorialPopup(Clone)/LayoutParent"); }
};

TEST_F(PresentationActions, AChainOfPopupsKeepsOnePopupAndTheLastClosesIt) {
    const auto first = Make(R"({"type": "popup", "layout": "NpcHero1", "tidMessage": "TID_TUTORIAL_OVERLAY_VAEL"})");
    // Apart from its text and layout, this action differs from the first by finishSequence, and
    // that decides what the tap does to the popup: it stays in Foreground after the first action
    // and is closed after this one.
    const auto last = Make(
        R"({"type": "popup", "layout": "NpcVillain", "tidMessage": "TID_TUTORIAL_OVERLAY_FOREMAN", "finishSequence": true})");
    first->Execute();
    // The popup ignores a tap until its message has been up for its reading time, so the run has
    // to come before the tap.
    game.Run(1);
    const auto popup = ui.service->GetScreen<TutorialUIPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->currentLayout()->params().tidMessage, "TID_TUTORIAL_OVERLAY_VAEL");
    TapAway();
    EXPECT_EQ(first->state(), State::Completed);
    EXPECT_EQ(StateOf("TutorialUIPopup"), ScreenState::Foreground);

    last->Execute();
    game.Run(0.5);
    // The second action takes over the screen that is already open instead of opening another, so
    // the reference taken earlier still serves for reading the new layout.
    EXPECT_EQ(ui.service->GetScreen<TutorialUIPopup>(), popup);
    EXPECT_EQ(popup->currentLayout()->params().tidMessage, "TID_TUTORIAL_OVERLAY_FOREMAN");
    TapAway();
    EXPECT_EQ(last->state(), State::Completed);
    game.Run(0.5);
    EXPECT_EQ(StateOf("TutorialUIPopup"), ScreenState::Closed);
}

TEST_F(PresentationActions, APopupBehindAnotherIsBroughtToTheFrontAndTakenHoldOf) {
    const auto first = Make(R"({"type": "popup", "layout": "NpcHero1", "tidMessage": "TID_TUTORIAL_OVERLAY_VAEL"})");
    first->Execute();
    game.Run(1);
    // Executed in the frame in which another popup covers it, before the overlay brings it back.
    ui.service->OpenPopup<TutorialUIShadowPopup>();
    // Steps frame by frame and stops at the first frame in which the popup is in Background. A
    // fixed run could pass that moment, as the overlay brings the popup back by itself. If it has
    // not come within 30 frames, the assertion below fails.
    for (int frame = 0; frame < 30 && StateOf("TutorialUIPopup") != ScreenState::Background; ++frame)
        game.Step();
    ASSERT_EQ(StateOf("TutorialUIPopup"), ScreenState::Background);
    const auto next =
        Make(R"({"type": "popup", "layout": "NpcVillain", "tidMessage": "TID_TUTORIAL_OVERLAY_FOREMAN"})");
    next->Execute();
    game.Run(0.5);
    EXPECT_EQ(StateOf("TutorialUIPopup"), ScreenState::Foreground);
    // Coming to the front is not enough: the tap has to complete the action that was executed
    // while the popup lay behind.
    TapAway();
    EXPECT_EQ(next->state(), State::Completed);
}

TEST_F(PresentationActions, ADialogueEndsWithItsPopupAndAnEarlyEndClosesIt) {
    constexpr const char* kScript = R"({"type": "dialogue", "cast": ["Npc_Hero_1", "Npc_Villain"], "lines": [
        {"character": "Npc_Hero_1", "tidMessage": "TID_TUTORIAL_OVERLAY_VAEL"},
        {"character": "Npc_Villain", "tidMessage": "TID_TUTORIAL_OVERLAY_FOREMAN"}]})";
    const auto played = Make(kScript);
    played->Execute();
    game.Run(1);
    // The script has two lines, so this tap moves on to the second and leaves the action running;
    // the next tap ends it.
    game.Tap("Continue");
    EXPECT_EQ(played->state(), State::Running);
    game.Tap("Continue");
    game.Run(0.5);
    EXPECT_EQ(played->state(), State::Completed);

    const auto cut = Make(kScript);
    cut->Execute();
    game.Run(1);
    // Completed from outside with no line continued, so it is the action that has to close the
    // popup here.
    cut->Complete();
    game.Run(0.5);
    EXPECT_EQ(StateOf("TutorialUIDialoguePopup"), ScreenState::Closed);
}

TEST_F(PresentationActions, AShadeCompletesOnceItIsAsAskedAlsoWhenItAlreadyWas) {
    const auto open = Make(R"({"type": "shadow", "show": true, "color": "#10204080"})");
    open->Execute();
    EXPECT_EQ(open->state(), State::Running);
    game.Run(0.5);
    EXPECT_EQ(open->state(), State::Completed);

    const auto again = Make(R"({"type": "shadow", "show": true})");
    // No frame runs between Execute and the check, because a shade that is already shown has
    // nothing left to wait for.
    again->Execute();
    EXPECT_EQ(again->state(), State::Completed);

    const auto close = Make(R"({"type": "shadow", "show": false})");
    close->Execute();
    game.Run(0.5);
    EXPECT_EQ(close->state(), State::Completed);
    EXPECT_EQ(StateOf("TutorialUIShadowPopup"), ScreenState::Closed);

    const auto closeAgain = Make(R"({"type": "shadow", "show": false})");
    closeAgain->Execute();
    EXPECT_EQ(closeAgain->state(), State::Completed);
}

TEST_F(PresentationActions, ANewHeroIsDiscoveredAndNoLongerWaitsToBePresented) {
    const int volt = services.catalog->HeroTable()->GetIdFromSku("hero_volt");
    // The hero is listed twice around another id, so each entry of it has to go while 7 keeps its
    // place: {volt, 7, volt} becomes {7}.
    services.heroes->newHeroesPendingToShow = {volt, 7, volt};
    const auto action = Make(R"({"type": "openNewHeroScreen", "heroSku": "hero_volt"})");
    action->Execute();
    EXPECT_THAT(services.heroes->newHeroesPendingToShow, ElementsAre(7));
    EXPECT_THAT(services.heroes->heroesPersistenceData()->GetHeroesDiscovered(), testing::Contains(volt));
}

TEST_F(PresentationActions, ClosingAnUnknownScreenClosesNothing) {
    const kinfolds::test::LogCapture log;
    const auto action = Make(R"({"type": "closeScreen", "screenId": "NoSuchScreen"})");
    action->Execute();
    // A wrong id is logged but does not hold the action, so a step that contains it can go on.
    EXPECT_EQ(action->state(), State::Completed);
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("Could not find a Screen Type for ID: NoSuchScreen")));
}

}  // namespace
}  // namespace kinfolds::tutorial::test
