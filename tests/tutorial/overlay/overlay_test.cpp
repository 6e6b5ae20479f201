/*
 * Checks the tutorial's overlay without going through actions: its message popup, dialogue, shade
 * and input blocker, and the highlights that point at elements. Screens are opened through the UI
 * service with parameters, while highlights come from the overlay's loader, which keeps one
 * instance for each id and hands it out again. Both need frames to load, open and settle, so the
 * helpers let the game run before they return. Several tests compare rectangles on the display, in
 * a coordinate system whose y grows upwards from the lower edge.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/render/display.h"
#include "engine/ui/drawing/image.h"
#include "tutorial/actions/action_test_fixture.h"
#include "tutorial/overlay/tutorial_ui_dialogue_popup.h"
#include "tutorial/overlay/tutorial_ui_popup.h"
#include "tutorial/overlay/tutorial_ui_shadow_popup.h"
#include "ui/framework/panels/action_error_popup.h"

namespace kinfolds::tutorial::test {
namespace {

using ScreenState = ui::Screen::State;
using testing::ElementsAre;
using DialogueLine = TutorialUIDialoguePopup::DialogueLine;

class OverlayTest : public ActionTest {
protected:
    engine::Ref<TutorialUIPopup> OpenPopup(const std::string& layout, const std::string& tid) {
        ui.service->OpenPopup<TutorialUIPopup>(std::make_shared<TutorialUIPopup::Params>(layout, tid, true));
        // Long enough for the popup to open and for the message to have been up for its reading
        // time, so a test may close it straight away.
        game.Run(1);
        return ui.service->GetScreen<TutorialUIPopup>();
    }

    engine::Ref<TutorialUIDialoguePopup> OpenDialogue(std::vector<std::string> cast, std::vector<DialogueLine> lines) {
        auto parameters = std::make_shared<TutorialUIDialoguePopup::DialogueParams>();
        parameters->cast = std::move(cast);
        parameters->dialogLines = std::move(lines);
        ui.service->OpenPopup<TutorialUIDialoguePopup>(std::move(parameters));
        // Gives the popup time to open and to show its first line. A dialogue that cannot be shown
        // has closed again within this second.
        game.Run(1);
        return ui.service->GetScreen<TutorialUIDialoguePopup>();
    }

    ScreenState StateOf(const std::string& screenId) const { return ui.service->GetScreenState(screenId); }

    // Points the finger, with a message, at the element of the given id.
    engine::Ref<TutorialUIHighlight> PointAt(const std::string& elementId, bool lock = false) {
        auto* target = registry->GetUIElement(elementId);
        // The callback uses locals of this function by reference, so it has to run before the
        // function returns; the run below gives the loader time for that.
        Overlay().highlightsLoader->GetInstanceAsync("Finger", [&](engine::Ref<TutorialUIHighlight> highlight) {
            highlight->FitTo({target});
            highlight->Show(TutorialUIHighlight::OverlayLayoutConfig{"NpcHero1", "TID_TUTORIAL_OVERLAY_BRANN"});
            highlight->SetLockUI(lock);
        });
        game.Run(0.5);
        return HighlightOf("Finger");
    }
};

TEST_F(OverlayTest, APopupShownAgainKeepsItsLayoutAndAnotherLayoutGoesBack) {
    const auto popup = OpenPopup("NpcHero1", "TID_TUTORIAL_OVERLAY_VAEL");
    int closings = 0;
    Owner owner;
    popup->onLayoutClosed.Add(&owner, [&] { ++closings; });
    const auto first = popup->currentLayout();

    // The layout is the same and the text another, so the popup keeps the layout object and gives
    // it new parameters.
    OpenPopup("NpcHero1", "TID_TUTORIAL_OVERLAY_BRANN");
    EXPECT_EQ(popup->currentLayout(), first);
    EXPECT_EQ(first->params().tidMessage, "TID_TUTORIAL_OVERLAY_BRANN");
    first->OnCloseButton();
    EXPECT_EQ(closings, 1);

    OpenPopup("TextOnly", "TID_TUTORIAL_OVERLAY_VAEL");
    EXPECT_NE(popup->currentLayout(), first);
    EXPECT_FALSE(first->GetSceneObject().ActiveSelf());
    // A layout that is replaced goes back under the parent at which the loader keeps its
    // instances, so it can be used again.
    EXPECT_EQ(first->GetTransform().Parent(),
              Overlay().popupLayoutsLoader->loadedInstances.at("NpcHero1")->GetTransform().Parent());
    // Once replaced, the old layout is no longer heard by the popup: closing it must not count as
    // closing the message now shown.
    first->OnCloseButton();
    EXPECT_EQ(closings, 1);
}

TEST_F(OverlayTest, AMessageTappedTheMomentItComesStaysUntilItCanHaveBeenRead) {
    ui.service->OpenPopup<TutorialUIPopup>(
        std::make_shared<TutorialUIPopup::Params>("NpcHero1", "TID_TUTORIAL_OVERLAY_VAEL", true));
    // Two frames bring the layout up but leave the message far short of its reading time.
    game.Step(2);
    const auto popup = ui.service->GetScreen<TutorialUIPopup>();
    ASSERT_TRUE(popup && popup->currentLayout());
    int closings = 0;
    Owner owner;
    popup->onLayoutClosed.Add(&owner, [&] { ++closings; });

    // Closed at once and again after 0.2 s, both within the reading time, so neither call may
    // count.
    popup->currentLayout()->OnCloseButton();
    game.Run(0.2);
    popup->currentLayout()->OnCloseButton();
    EXPECT_EQ(closings, 0);

    // On top of the 0.2 s already gone, this takes the message safely past its reading time.
    game.Run(TutorialUIPopupLayout::kReadingSeconds);
    popup->currentLayout()->OnCloseButton();
    EXPECT_EQ(closings, 1);

    // The next message is a new one, read from its own start.
    OpenPopup("NpcHero1", "TID_TUTORIAL_OVERLAY_BRANN");
    popup->currentLayout()->OnCloseButton();
    EXPECT_EQ(closings, 2);
    // Shown for two frames after a message that had been up long enough. Were the time not started
    // afresh for each message, this close would count and make it 3.
    ui.service->OpenPopup<TutorialUIPopup>(
        std::make_shared<TutorialUIPopup::Params>("NpcHero1", "TID_TUTORIAL_OVERLAY_VAEL", true));
    game.Step(2);
    popup->currentLayout()->OnCloseButton();
    EXPECT_EQ(closings, 2);
}

TEST_F(OverlayTest, TheTutorialPopupComesBackAboveAScreenThatOpensButNotOnceClosed) {
    const auto popup = OpenPopup("TextOnly", "TID_TUTORIAL_OVERLAY_VAEL");
    ui.Open("TutorialUIShadowPopup");
    game.Run(0.5);
    // Among siblings the last one is drawn on top: with three children the popup has to be at
    // index 2.
    EXPECT_EQ(popup->GetTransform().SiblingIndex(), popup->GetTransform().Parent()->ChildCount() - 1);

    // The shade opens and the tutorial popup closes within the same frame. The overlay's wish to
    // bring the popup back above the new screen must not open it again after that.
    ui.service->ClosePopup<TutorialUIShadowPopup>();
    ui.service->OpenPopup<TutorialUIShadowPopup>();
    ui.service->ClosePopup<TutorialUIPopup>();
    game.Run(1);
    EXPECT_EQ(StateOf("TutorialUIPopup"), ScreenState::Closed);
}

TEST_F(OverlayTest, HidingAllClosesThePopupsAndHidesEveryHighlightAndTheBlocker) {
    OpenPopup("TextOnly", "TID_TUTORIAL_OVERLAY_VAEL");
    ui.Open("TutorialUIShadowPopup");
    Overlay().highlightsLoader->GetInstanceAsync("Frame",
                                                 [](engine::Ref<TutorialUIHighlight> highlight) { highlight->Show(); });
    game.Run(0.5);
    // The blocker is raised last, so that popup, shade, highlight and blocker are all up when
    // HideAll is called.
    Overlay().ToggleUIBlocker(true);
    Overlay().HideAll();
    game.Run(1);
    EXPECT_EQ(StateOf("TutorialUIPopup"), ScreenState::Closed);
    EXPECT_EQ(StateOf("TutorialUIShadowPopup"), ScreenState::Closed);
    EXPECT_FALSE(HighlightOf("Frame")->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(Overlay().isUIBlockerShown());
    // Hiding does not unload: the layout stays with the loader, ready for the next popup.
    EXPECT_TRUE(Overlay().popupLayoutsLoader->loadedInstances.contains("TextOnly"));
}

TEST_F(OverlayTest, AHighlightLeftWithoutTargetsHides) {
    const auto canvas = Show(R"(
  A: {rect: 100 100, Panel: {}, TutorialUIElement: {m_id: a}}
  B: {rect: 100 100, Panel: {}, TutorialUIElement: {m_id: b}})");
    (void)canvas;
    auto* a = registry->GetUIElement("a");
    auto* b = registry->GetUIElement("b");
    Overlay().highlightsLoader->GetInstanceAsync("Frame", [&](engine::Ref<TutorialUIHighlight> highlight) {
        // Two targets, so that losing one can be told from losing both: the highlight stays after
        // a is removed and hides after b.
        highlight->FitTo({a, b});
        highlight->Show();
    });
    game.Run(0.5);
    const auto highlight = HighlightOf("Frame");
    EXPECT_THAT(Overlay().GetHighlightsOnElement(*b), ElementsAre(highlight));
    highlight->RemoveTarget(*a);
    EXPECT_TRUE(highlight->GetSceneObject().ActiveSelf());
    highlight->RemoveTarget(*b);
    EXPECT_FALSE(highlight->GetSceneObject().ActiveSelf());
    // A hidden highlight no longer belongs to the element, so nothing is found on b although it
    // still exists.
    EXPECT_THAT(Overlay().GetHighlightsOnElement(*b), testing::IsEmpty());
}

TEST_F(OverlayTest, ALockedHighlightStandsAsideWhileItsTargetIsPutAwayAndComesBackWithIt) {
    Show("  Tab: {rect: bottom 200 100 -300 40, Panel: {}, TutorialUIElement: {m_id: tab}}");
    auto* tab = registry->GetUIElement("tab");
    const auto highlight = PointAt("tab", true);
    // The shade around the target is what holds the taps of everything else.
    const engine::SceneObject& shade = *highlight->GetSceneObject().Find("Shade");
    // Looks at the state in the hierarchy, since a shade that is active itself still holds no taps
    // when a parent is switched off. The message has to come and go together with the shade.
    const auto holdsAndShows = [&] {
        return shade.ActiveInHierarchy() && highlight->currentLayout()->GetSceneObject().ActiveInHierarchy();
    };
    ASSERT_TRUE(holdsAndShows());

    // With its target gone, a locked highlight would go on holding all other taps and leave
    // nothing to press, so it has to stand aside.
    tab->GetSceneObject().SetActive(false);
    game.Run(0.1);
    EXPECT_FALSE(shade.ActiveInHierarchy());
    EXPECT_FALSE(highlight->currentLayout()->GetSceneObject().ActiveInHierarchy());

    tab->GetSceneObject().SetActive(true);
    game.Run(0.1);
    EXPECT_TRUE(holdsAndShows());
}

// Where the tip of the finger lies in its picture, as fractions of the picture from its lower left corner.
constexpr engine::Vector2 kFingertip{59.f / 170, 1 - 7.f / 210};

TEST_F(OverlayTest, TheFingersTipTouchesItsTargetWhereverTheHandMustLieToStayInSight) {
    Show(
        "  Middle: {rect: 200 100 at 0.5 0.5, Panel: {}, TutorialUIElement: {m_id: middle}}\n"
        "  Side: {rect: right 90 90 0 0, Panel: {}, TutorialUIElement: {m_id: side}}\n"
        "  Tab: {rect: bottom 90 90 -150 0, Panel: {}, TutorialUIElement: {m_id: tab}}\n"
        "  Last: {rect: bottom-right 90 90 0 0, Panel: {}, TutorialUIElement: {m_id: last}}");
    // Compared with the hand's bounds below, so that no part of the picture may lie outside the
    // display.
    const engine::Rect display{{0, 0}, engine::Vector2(engine::Display::Size())};
    // Away from the edges the hand hangs below the target; at the foot of the display it is turned over to stand above
    // it, and at the right edge it is mirrored to lie on its left, or both.
    const struct {
        std::string id;
        bool above;
        bool onTheLeft;
    } cases[] = {{"middle", false, false}, {"side", false, true}, {"tab", true, false}, {"last", true, true}};
    for (const auto& [id, above, onTheLeft] : cases) {
        SCOPED_TRACE(id);
        // The same finger instance is fitted to each target in turn, so whatever was turned over
        // or mirrored for the last one must be worked out anew.
        const auto highlight = PointAt(id);
        const auto& finger = engine::RectTransform::Of(*highlight->GetSceneObject().Find("FingerAnchor/Finger"));
        // The bounds on the display already include turning and mirroring, so the same checks hold
        // for the four positions.
        const engine::Rect hand = finger.ScreenBounds();
        const engine::Rect target =
            engine::RectTransform::Of(registry->GetUIElement(id)->GetSceneObject()).ScreenBounds();
        const engine::Rect picture = finger.GetRect();
        // Takes the tip's place in the unturned picture and sends it through the finger's own
        // transform. For a picture of 170 by 210 the tip lies at 59, 203 from the lower left
        // corner, and a turned or mirrored hand carries it along.
        const engine::Vector2 tip =
            engine::UiWorldToScreen(finger.TransformPoint({picture.min + picture.size * kFingertip, 0}));
        EXPECT_TRUE(target.Contains(tip)) << tip.x << ", " << tip.y;
        EXPECT_TRUE(display.Contains(hand.min) && hand.Max().x <= display.Max().x && hand.Max().y <= display.Max().y);
        // The middle of the hand tells which way it lies: higher than the target's centre when it
        // is turned over, left of the tip when it is mirrored.
        EXPECT_EQ(hand.Center().y > target.Center().y, above);
        EXPECT_EQ(hand.Center().x < tip.x, onTheLeft);
        // Hidden and given a moment, so that the next target starts from a finger that is put
        // away.
        HighlightOf("Finger")->Hide();
        game.Run(0.1);
    }
}

TEST_F(OverlayTest, TheFingerGoesOnShowingItsDragOnceAnErrorShownOverItIsIgnored) {
    Show(
        "  From: {rect: 100 100 at 0.3 0.5, Panel: {}, TutorialUIElement: {m_id: from}}\n"
        "  To: {rect: 100 100 at 0.7 0.5, Panel: {}, TutorialUIElement: {m_id: to}}");
    const auto highlight = PointAt("from");
    const engine::Transform& hand = highlight->GetSceneObject().Find("FingerAnchor/Finger")->GetTransform();
    // The cast to a reference throws if the template behind this id is not a finger, which ends
    // the test with a clear cause.
    dynamic_cast<TutorialUIHighlight_Finger&>(*highlight)
        .SetFingerAnim(registry->GetUIElement("from")->GetTransform().Position(),
                       registry->GetUIElement("to")->GetTransform().Position());
    // Both ends of the drag lie at the same height and differ in x, from 0.3 to 0.7 of the width,
    // so a running drag shows as a change of x within 0.2 s.
    const auto moves = [&] {
        const float before = hand.Position().x;
        game.Run(0.2);
        return hand.Position().x != before;
    };
    // Makes sure the drag runs before the interruption; without it the check at the end would
    // prove little.
    ASSERT_TRUE(moves());

    const auto error = std::make_shared<ui::ActionErrorPopupParameters>();
    error->buttons = ui::ActionErrorPopupParameters::ButtonFlags::Ignore;
    ui.Open("ActionErrorPopup", error);
    game.Run(0.2);
    // The error switches off the whole overlay. The finger is thereby inactive through its parent
    // and not hidden itself, which is why its drag has to survive.
    ASSERT_FALSE(Overlay().GetSceneObject().ActiveSelf());
    game.Tap("IgnoreButton");
    game.Run(0.2);
    ASSERT_TRUE(highlight->GetSceneObject().ActiveInHierarchy());
    EXPECT_TRUE(moves());

    // Hidden itself, it forgets the drag; shown again, it waits for the next one.
    highlight->Hide();
    // No new drag is set between hiding and showing, so a hand that moves now would be replaying
    // the old one.
    highlight->Show();
    EXPECT_FALSE(moves());
}

TEST_F(OverlayTest, AMessageWithNoRoomAboveItsTargetGoesBelowIt) {
    Show("  Top: {rect: top 600 150 0 -40, Panel: {}, TutorialUIElement: {m_id: top}}");
    auto* top = registry->GetUIElement("top");
    const auto layout = PointAt("top")->currentLayout();
    ASSERT_TRUE(layout);
    const engine::Rect message = engine::RectTransform::Of(layout->GetSceneObject()).ScreenBounds();
    const engine::Rect target = engine::RectTransform::Of(top->GetSceneObject()).ScreenBounds();
    // The y axis points up, so a message whose upper edge is under the target's lower edge lies
    // below it.
    EXPECT_LT(message.Max().y, target.min.y);
    // Going below must not push the message out at the foot of the display.
    EXPECT_GT(message.min.y, 0);
}

TEST_F(OverlayTest, ADialogueGoesLineByLineAndClosesAfterTheLast) {
    const auto dialogue =
        OpenDialogue({"Npc_Hero_1", "Npc_Villain"}, {{"Npc_Hero_1", "TID_TUTORIAL_OVERLAY_VAEL"},
                                                     {"Npc_Hero_1", "TID_TUTORIAL_OVERLAY_BRANN"},
                                                     {"Npc_Villain", "TID_TUTORIAL_OVERLAY_FOREMAN"}});
    EXPECT_EQ(dialogue->currentActiveCharacter(), "Npc_Hero_1");
    game.Tap("Continue");
    // The index counts from 0, so one continue has brought the second line. The same character
    // speaks it, which is why the index is checked here as well.
    EXPECT_EQ(dialogue->currentLineIndex(), 1);
    EXPECT_EQ(dialogue->currentActiveCharacter(), "Npc_Hero_1");
    game.Tap("Continue");
    EXPECT_EQ(dialogue->currentActiveCharacter(), "Npc_Villain");
    game.Tap("Continue");
    game.Run(0.5);
    EXPECT_EQ(StateOf("TutorialUIDialoguePopup"), ScreenState::Closed);
}

TEST_F(OverlayTest, ADialogueIgnoresContinueUntilItsFirstLineIsShown) {
    auto parameters = std::make_shared<TutorialUIDialoguePopup::DialogueParams>();
    parameters->cast = {"Npc_Hero_1"};
    parameters->dialogLines = {{"Npc_Hero_1", "TID_TUTORIAL_OVERLAY_VAEL"}};
    ui.service->OpenPopup<TutorialUIDialoguePopup>(std::move(parameters));
    engine::Ref<TutorialUIDialoguePopup> dialogue;
    // Looks for the short time in which the popup is open but has no line yet. It goes frame by
    // frame, because a longer run would already show the first line.
    for (int frame = 0; frame < 30 && !(dialogue && dialogue->isOpen()); ++frame) {
        game.Step();
        dialogue = ui.service->GetScreen<TutorialUIDialoguePopup>();
    }
    ASSERT_TRUE(dialogue && dialogue->isOpen());
    // An index of -1 means that no line has been shown so far.
    ASSERT_EQ(dialogue->currentLineIndex(), -1);
    // The dialogue has one line. If this early continue counted, it would use up that line and
    // close the popup before anything could be read.
    dialogue->OnContinueButton();
    game.Run(1);
    EXPECT_EQ(dialogue->currentLineIndex(), 0);
    EXPECT_EQ(dialogue->currentActiveCharacter(), "Npc_Hero_1");
    EXPECT_EQ(StateOf("TutorialUIDialoguePopup"), ScreenState::Foreground);
}

TEST_F(OverlayTest, ADialogueThatCannotShowALineIsReportedAndCloses) {
    struct Case {
        std::vector<std::string> cast;
        std::vector<DialogueLine> lines;
        const char* error;
    };
    // The cases fail for different reasons: an empty cast, no lines, a speaker who is not in the
    // cast, a cast of four entries where a repeated one still takes a slot, and a character
    // without a template. Each pairs its input with a piece of the error it has to log.
    const std::vector<Case> cases = {
        {{}, {{"Npc_Hero_1", "TID_TUTORIAL_OVERLAY_VAEL"}}, "no cast"},
        {{"Npc_Hero_1"}, {}, "no lines"},
        {{"Npc_Hero_1"}, {{"Npc_Villain", "TID_TUTORIAL_OVERLAY_VAEL"}}, "outside the cast"},
        {{"Npc_Hero_1", "Npc_Villain", "Npc_Villain_2", "Npc_Hero_1"},
         {{"Npc_Hero_1", "TID_TUTORIAL_OVERLAY_VAEL"}},
         "not enough character slots"},
        {{"Nobody"}, {{"Nobody", "TID_TUTORIAL_OVERLAY_VAEL"}}, "has no template"},
    };
    for (const Case& each : cases) {
        // A new capture for each case, so an error logged by an earlier one cannot answer for it.
        const kinfolds::test::LogCapture log;
        OpenDialogue(each.cast, each.lines);
        EXPECT_EQ(StateOf("TutorialUIDialoguePopup"), ScreenState::Closed) << each.error;
        EXPECT_TRUE(log.Has(each.error)) << each.error;
    }
}

TEST_F(OverlayTest, AShadeTakesTheColourItIsGivenOrElseItsOwn) {
    auto tinted = std::make_shared<TutorialUIShadowPopup::Params>();
    tinted->color = engine::Color::TryParseHtml("#10204080");
    // The image is looked up once and read again after the shade has been reopened, which relies
    // on the popup instance being kept.
    const auto shade = ui.Open("TutorialUIShadowPopup", tinted);
    const auto image = shade->GetTransform().FindDeep("Shadow")->GetComponent<engine::Image>();
    EXPECT_EQ(image->GetColor(), *tinted->color);
    const engine::Color own = *engine::Color::TryParseHtml("#0d1024b3");

    ui.service->ClosePopup<TutorialUIShadowPopup>();
    game.Run(0.5);
    // Parameters without a colour must bring back the shade's own one and not leave the last tint.
    // Own alpha b3 is about 0.70 against 0.50 for the tint's 80, so the tolerance of 0.01 tells
    // them apart.
    ui.Open("TutorialUIShadowPopup", std::make_shared<TutorialUIShadowPopup::Params>());
    EXPECT_NEAR(image->GetColor().a, own.a, 0.01f);
    EXPECT_NEAR(image->GetColor().r, own.r, 0.01f);
}

}  // namespace
}  // namespace kinfolds::tutorial::test
