/*
 * Checks what the tutorial draws over the game: the loader that shares one instance of a template
 * among its requests, the cinematic controller that skips, pauses and goes on along a timeline,
 * and the placing of messages around a highlighted target. The loader and cinematic tests spawn
 * moulds written as text and step the game, since loads and signals are answered over frames. The
 * message tests need no engine, as they call static functions with plain rectangles.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/controls/selectable.h"
#include "tutorial/overlay/tutorial_assets_loader.h"
#include "tutorial/overlay/tutorial_cinematic_controller.h"
#include "tutorial/overlay/tutorial_ui_highlight.h"
#include "tutorial/register_types.h"
#include "tutorial_fixture.h"

namespace kinfolds::tutorial::test {
namespace {

using testing::ElementsAre;

class TutorialOverlayTest : public TutorialTest {
protected:
    // The moulds below name the tutorial components and tracks as text, so their types are
    // registered before a test spawns one.
    TutorialOverlayTest() { RegisterTutorialTypes(); }

    using Loader = TutorialAssetsLoader<TutorialCinematicController>;
    using Instance = engine::Ref<TutorialCinematicController>;

    // Instances are made under Parent, which the first test checks through the transform of what
    // it got.
    std::unique_ptr<Loader> MakeLoader(Loader::TemplatesById templates) {
        return std::make_unique<Loader>(engine::Ref<engine::Transform>(parent->GetTransform()), std::move(templates));
    }

    engine::Ref<engine::SceneObject> parent = game.Spawn("name: Parent");
};

// The markers try the search for checkpoints: they lie in a track nested in a group, stand out of
// time order, and have a plain Marker at 8 between them that must not count. What is left is 5 and
// 12, in a timeline that ends at 20.
constexpr const char* kCinematic = R"(
TutorialCinematicController:
  m_tapToContinueGroup: {rootObject: TapToContinue, button: TapToContinue}
  m_skipTouchAreaGroup: {rootObject: SkipArea, button: SkipArea}
  m_skipButtonGroup: {rootObject: SkipButton, button: SkipButton}
TimelinePlayer:
  timeline:
    duration: 20
    tracks:
      - type: GroupTrack
        tracks:
          - type: TutorialCinematicSkipCheckpointsTrack
            markers: [{type: TutorialCinematicSkipCheckpointMarker, time: 12}, {type: Marker, time: 8},
                      {type: TutorialCinematicSkipCheckpointMarker, time: 5}]
children:
  TapToContinue: {Button: {}}
  SkipArea: {Button: {}}
  SkipButton: {Button: {}}
)";

TEST_F(TutorialOverlayTest, LoadsATemplateOnceForEveryoneAndReusesItsInstance) {
    const auto address = game.AddAsset("Cinematic.mould", kCinematic);
    const auto loader = MakeLoader({{"intro", engine::AssetReference(address)}});
    std::vector<Instance> got;
    // A request without a callback starts the load too; the two after it join that load, and each
    // still gets its own answer.
    loader->GetInstanceAsync("intro");
    loader->GetInstanceAsync("intro", [&](Instance instance) { got.push_back(instance); });
    loader->GetInstanceAsync("intro", [&](Instance instance) { got.push_back(instance); });
    // The callbacks wait for the load to end, so none has run before the game is stepped.
    EXPECT_TRUE(got.empty());
    ASSERT_TRUE(game.RunUntil([&] { return got.size() == 2; }, 2));
    EXPECT_EQ(got[0], got[1]);
    EXPECT_EQ(&got[0]->GetTransform().Parent()->GetSceneObject(), parent.get());

    // The instance is there by now, so the callback runs before the call returns and no step is
    // needed before looking at it.
    loader->GetInstanceAsync("intro", [&](Instance instance) { got.push_back(instance); });
    EXPECT_EQ(got.back(), got[0]);

    // Without unloading, the kept template makes a new instance at once; with it, the template is loaded again.
    loader->DestroyInstance("intro", false);
    loader->GetInstanceAsync("intro", [&](Instance instance) { got.push_back(instance); });
    ASSERT_EQ(got.size(), 4u);
    EXPECT_NE(got.back().get(), got[0].get());
    loader->DestroyInstance("intro", true);
    loader->GetInstanceAsync("intro", [&](Instance instance) { got.push_back(instance); });
    // The template went with the instance this time, so the fifth answer has to wait for a load
    // again.
    EXPECT_TRUE(loader->IsLoading("intro"));
    EXPECT_TRUE(game.RunUntil([&] { return got.size() == 5; }, 2));

    // An id without a template throws from the call itself, rather than ending as an empty
    // instance as a failed load does.
    EXPECT_THAT([&] { loader->GetInstanceAsync("outro"); },
                testing::ThrowsMessage<MissingReferenceException>(
                    testing::StrEq("No asset was defined for TutorialCinematicController with Id \"outro\"")));
}

TEST_F(TutorialOverlayTest, AFailedLoadEndsItsRequestsEmptyAndTheNextOneTriesAgain) {
    const auto loader = MakeLoader({{"broken", engine::AssetReference("Assets/Missing.mould")}});
    std::vector<bool> got;
    // An empty instance is recorded as false, which tells a request answered with nothing from one
    // never answered.
    loader->GetInstanceAsync("broken", [&](Instance instance) { got.push_back(static_cast<bool>(instance)); });
    loader->GetInstanceAsync("broken", [&](Instance instance) { got.push_back(static_cast<bool>(instance)); });
    ASSERT_TRUE(game.RunUntil([&] { return got.size() == 2; }, 2));
    EXPECT_THAT(got, ElementsAre(false, false));
    EXPECT_FALSE(loader->IsLoading("broken"));

    // The asset now exists at the address that failed. The same loader finds it, so a failure must
    // not be kept as the answer for that id.
    game.AddAsset("Missing.mould", kCinematic);
    loader->GetInstanceAsync("broken", [&](Instance instance) { got.push_back(static_cast<bool>(instance)); });
    ASSERT_TRUE(game.RunUntil([&] { return got.size() == 3; }, 2));
    EXPECT_TRUE(got.back());
    log.Clear();
}

TEST_F(TutorialOverlayTest, TheCinematicSkipsOneSectionAtATimeOnceTheSkipButtonIsEarned) {
    const auto cinematic = game.Spawn(kCinematic)->GetComponent<TutorialCinematicController>();
    game.Step();
    const auto shown = [&](const char* name) {
        return cinematic->GetTransform().Find(name)->GetSceneObject().ActiveSelf();
    };
    // Two of the three markers: the plain one at 8 is left out.
    ASSERT_EQ(cinematic->skipCheckpointMarkers().size(), 2u);
    EXPECT_EQ(cinematic->director->State(), engine::TimelinePlayer::PlayState::Playing);
    EXPECT_TRUE(shown("SkipArea"));
    EXPECT_FALSE(shown("SkipButton"));
    EXPECT_FALSE(shown("TapToContinue"));

    // Two taps are not enough with the controller's default; the third hides the touch area and
    // brings the button in its place.
    cinematic->OnSkipTouchArea();
    cinematic->OnSkipTouchArea();
    EXPECT_FALSE(shown("SkipButton"));
    cinematic->OnSkipTouchArea();
    EXPECT_FALSE(shown("SkipArea"));
    EXPECT_TRUE(shown("SkipButton"));

    // The next checkpoint is strictly later than the present time: from 3 it is 5, but from
    // exactly 5 it is 12, or a second skip would stay where it was. From 12 on there is none left,
    // so the skip goes to the end at 20.
    const std::pair<double, double> skips[] = {{3, 5}, {5, 12}, {11.9, 12}, {12, 20}, {15, 20}};
    for (const auto& [from, to] : skips) {
        cinematic->director->SetTime(from);
        cinematic->SkipToNextCheckPoint();
        EXPECT_EQ(cinematic->director->Time(), to) << "from " << from;
    }

    // A pause signal hides the skip controls until the player taps to continue.
    cinematic->director->SetTime(1);
    // This timeline has no signal track, so the test calls the handler itself.
    cinematic->OnPauseSignal();
    EXPECT_FALSE(shown("SkipButton"));
    EXPECT_TRUE(shown("TapToContinue"));
    EXPECT_EQ(cinematic->director->State(), engine::TimelinePlayer::PlayState::Paused);
    cinematic->OnTapToContinue();
    EXPECT_TRUE(shown("SkipButton"));
    // The touch area was hidden when the button was earned, yet going on shows it again together
    // with the button.
    EXPECT_TRUE(shown("SkipArea"));
    EXPECT_FALSE(shown("TapToContinue"));
    EXPECT_EQ(cinematic->director->State(), engine::TimelinePlayer::PlayState::Playing);
}

// The last part, past every checkpoint, plays on towards its pause: a tap there goes on at once, where it went
// unanswered until the pause came. Before it, the parts go on by themselves and a tap asks for nothing.
TEST_F(TutorialOverlayTest, ATapOnTheLastPartBeforeItsPauseGoesOn) {
    const auto cinematic = game.Spawn(R"(
TutorialCinematicController:
  m_tapToContinueGroup: {rootObject: TapToContinue, button: TapToContinue}
  m_skipTouchAreaGroup: {rootObject: SkipArea, button: SkipArea}
  m_skipButtonGroup: {rootObject: SkipButton, button: SkipButton}
  m_tapsToShowSkipButton: 0
TimelinePlayer:
  timeline:
    duration: 18
    tracks:
      - type: TutorialCinematicSkipCheckpointsTrack
        markers: [{type: TutorialCinematicSkipCheckpointMarker, time: 4.5}, {type: TutorialCinematicSkipCheckpointMarker, time: 13.5}]
      - type: SignalTrack
        signals: [{time: 16.8, signal: OnPauseSignal}]
children:
  TapToContinue: {Button: {}}
  SkipArea: {Button: {}}
  SkipButton: {Button: {}}
)")
                               ->GetComponent<TutorialCinematicController>();
    game.Step();
    const auto shown = [&](const char* name) {
        return cinematic->GetTransform().Find(name)->GetSceneObject().ActiveSelf();
    };
    // 10 lies between the checkpoints at 4.5 and 13.5, so this is not yet the last part and no tap
    // is asked for.
    cinematic->director->SetTime(10);
    game.Step();
    EXPECT_FALSE(shown("TapToContinue"));

    // Goes from 10 to 13.5, the last checkpoint, still 3.3 short of the pause signal at 16.8.
    cinematic->SkipToNextCheckPoint();
    game.Step();
    EXPECT_TRUE(shown("TapToContinue"));
    cinematic->OnTapToContinue();
    // Going on must land past the signal at 16.8; from any earlier time the timeline would still
    // run into it and pause again.
    EXPECT_GT(cinematic->director->Time(), 16.8);
    EXPECT_EQ(cinematic->director->State(), engine::TimelinePlayer::PlayState::Playing);
    // Less than 1.2 is left before the end at 18, so the run ends in Stopped; a pause met on the
    // way would show as Paused.
    game.Run(2);
    EXPECT_EQ(cinematic->director->State(), engine::TimelinePlayer::PlayState::Stopped);
}

// In a portrait column of 1080 by 1920, for a message of 1000 by 380: the high place starts at 1290, the low one,
// above the main menu, at 330.
TEST(TutorialMessagePlaceTest, AMessageStandsAcrossTheScreenFromItsTargetUnlessItWouldCoverIt) {
    const engine::Rect area{{0, 0}, {1080, 1920}};
    const engine::Vector2 size{1000, 380};
    // The high place spans 1290 to 1670 and the low one 330 to 710. The tall panel spans 650 to
    // 1280, so its middle at 965 is just above the screen's at 960; the low place would still
    // overlap it, and the high one clears it by 10. The last panel, 600 to 1400, overlaps both,
    // and the low place is taken.
    const struct {
        const char* what;
        engine::Rect target;
        float y;
    } cases[] = {
        {"a button low down", {{400, 300}, {280, 120}}, 1290},
        {"a button high up", {{400, 1500}, {280, 120}}, 330},
        {"a tall panel that reaches up to the high place", {{40, 650}, {1000, 630}}, 1290},
        {"a panel that both places would cover", {{40, 600}, {1000, 800}}, 330},
    };
    for (const auto& test : cases) {
        const engine::Vector2 place = TutorialUIHighlight::MessagePlace(area, test.target, size);
        // The message is centred across: (1080 - 1000) / 2 = 40, wherever the target is.
        EXPECT_FLOAT_EQ(place.x, 40) << test.what;
        EXPECT_FLOAT_EQ(place.y, test.y) << test.what;
    }
}

// Beside the column, low: only where the view leaves room for the message and its margins on the column's left.
TEST(TutorialMessagePlaceTest, AMessageBesideTheInterfaceStandsLeftOfItWhereTheViewHasRoom) {
    const engine::Rect area{{0, 0}, {1080, 1920}};
    const engine::Vector2 size{1000, 250};
    EXPECT_EQ(TutorialUIHighlight::MessageBeside(area, 1080, size), std::nullopt) << "a tall view";
    // (3000 - 1080) / 2 = 960 on each side, less than the message's own 1000.
    EXPECT_EQ(TutorialUIHighlight::MessageBeside(area, 3000, size), std::nullopt) << "a view 960 wide for each side";
    const auto wide = TutorialUIHighlight::MessageBeside(area, 3413, size);
    ASSERT_TRUE(wide.has_value());
    // A view of 3413 leaves 1166.5 on each side. The message ends 24 short of the column's left
    // edge at 0, so it starts at -(1000 + 24), and it stands 24 above the bottom.
    EXPECT_FLOAT_EQ(wide->x, -1024);
    EXPECT_FLOAT_EQ(wide->y, 24);
}

}  // namespace
}  // namespace kinfolds::tutorial::test
