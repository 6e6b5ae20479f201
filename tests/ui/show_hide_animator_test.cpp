/*
 * Plays show, hide and loop animations on spawned objects and checks the values they pass through,
 * when they end and how often they call back. Each test spawns its object from YAML first, as the
 * animator is unset until then, and moves time on by hand. Checks made with no step in between
 * prove that the work was done inside the call.
 */
#include <gtest/gtest.h>

#include "ui/animation/show_hide_animator.h"

#include "engine/scene/component.h"
#include "engine/ui/canvas.h"
#include "support/engine/test_engine.h"
#include "ui/animation/animation_preset.h"

namespace kinfolds::ui {
namespace {

using State = ShowHideAnimator::State;

class ShowHideAnimatorTest : public testing::Test {
protected:
    // The object rests at x 5. The show's start is an offset from that, so it moves from -5 to 5
    // while it fades in.
    static constexpr const char* kFades = R"(
active: false
position: [5, 0, 0]
ShowHideAnimator:
  m_showAnimation: {fade: {from: 0, duration: 1}, move: {from: [-10, 0, 0], duration: 1}}
  m_hideAnimation: {fade: {to: 0, duration: 1}}
)";

    void Spawn(const std::string& yaml) {
        engine::RegisterTypes<ShowHideAnimator>();
        animator = game.Spawn(yaml)->GetComponent<ShowHideAnimator>();
    }
    float Alpha() const { return animator->canvasGroup().alpha; }
    bool IsActive() const { return animator->GetSceneObject().ActiveSelf(); }

    test::TestEngine game;
    engine::Ref<ShowHideAnimator> animator;
    int callbacks = 0;
    Action count = [this] { ++callbacks; };
};

TEST_F(ShowHideAnimatorTest, ShowPlaysToTheRestValuesAndOnlyAForcedOneRestarts) {
    Spawn(kFades);
    animator->Show(false, count);
    game.Step(15);
    // Neither call disturbs the show in progress. After 15 steps, half of its second, alpha is
    // still 0.5 and x is halfway from -5 to 5, at 0.
    animator->Show();
    animator->ForceShow(true);
    EXPECT_NEAR(Alpha(), 0.5f, 1e-3);
    EXPECT_NEAR(animator->GetTransform().LocalPosition().x, 0, 1e-2);

    animator->ForceShow();
    EXPECT_EQ(Alpha(), 0);
    game.Run(1.1);
    EXPECT_EQ(animator->state(), State::Visible);
    EXPECT_EQ(animator->GetTransform().LocalPosition().x, 5);
    // The callback given to the first show runs once in all, although the play was restarted.
    EXPECT_EQ(callbacks, 1);
}

TEST_F(ShowHideAnimatorTest, SkippedHideEndsInsideTheCallAndAForcedOneReplays) {
    Spawn(kFades);
    int postEvents = 0;
    // Added before the show, so the two events expected below cover both skipped calls.
    animator->OnHidePostAnimation.Add(animator.get(), [&](ShowHideAnimator&) { ++postEvents; });
    animator->Show(true);
    animator->Hide(true, count);
    EXPECT_FALSE(IsActive() || animator->canvasGroup().blocksRaycasts);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(postEvents, 2);

    // The object is already hidden, so a forced hide has to switch it on again and start from full
    // alpha to be seen.
    animator->ForceHide();
    EXPECT_TRUE(IsActive());
    EXPECT_EQ(Alpha(), 1);
    game.Step(10);
    // Toggling during the hide starts a show from alpha 0. The hide cut short must not finish
    // later, or it would switch the object off and raise a third event.
    animator->Toggle();
    EXPECT_EQ(Alpha(), 0);
    game.Run(2);
    EXPECT_TRUE(IsActive());
    EXPECT_EQ(postEvents, 2);
}

// The root lists itself among its followers, which must not double its callback. Near follows the
// root, but Near's own follower stays inactive.
TEST_F(ShowHideAnimatorTest, FollowersGoOneLevelDeepAndEmptyAnimationsCompleteAtOnce) {
    Spawn(R"(
active: false
ShowHideAnimator: {m_animatorsToTrigger: [., Near]}
children:
  Near: {active: false, ShowHideAnimator: {m_animatorsToTrigger: [Far]}}
  Far: {active: false, ShowHideAnimator: {}}
)");
    animator->Show(false, count);
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(animator->GetTransform().Find("Near")->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(animator->GetTransform().Find("Far")->GetSceneObject().ActiveSelf());
}

TEST_F(ShowHideAnimatorTest, LoopWithAMoveIsRelativeAndPlaysAfterEachShow) {
    Spawn("ShowHideAnimator: {m_loopAnimation: {move: {to: [0, 1, 0]}, scale: {to: [0.1, 0.1, 0]}}}");
    for (int round = 0; round < 2; ++round) {
        animator->ForceShow();
        // The loop adds 0.1 to a scale of 1. Each show begins from 1 again, or the second round
        // would end at 1.2.
        EXPECT_EQ(animator->GetTransform().LocalScale().x, 1);
        game.Run(1);
        EXPECT_FLOAT_EQ(animator->GetTransform().LocalScale().x, 1.1f);
    }
}

TEST_F(ShowHideAnimatorTest, PresetsSurviveJson) {
    Spawn(kFades);
    AnimationPresetCollection saved;
    saved.Modify(5, AnimationPreset(animator->hideAnimation()));
    // Ids go on from the highest in use, so the preset added after 5 gets 6.
    EXPECT_EQ(saved.Add(AnimationPreset(animator->showAnimation())), 6);

    AnimationPresetCollection loaded;
    loaded.FromJson(saved.ToJson());
    ShowHideAnimation animation(AnimationType::Loop);
    animation.Apply(loaded.GetPresetsByType(AnimationType::Show).at(0));
    // Inverting swaps the ends: the show's start of -10 becomes the target. Scale was never set in
    // the preset, so it stays inactive.
    animation.InvertAnimators();
    EXPECT_EQ(animation.moveAnimator.to(), engine::Vector3(-10, 0, 0));
    EXPECT_EQ(animation.fadeAnimator.durationSecs(), 1);
    EXPECT_FALSE(animation.scaleAnimator.active());
}

}  // namespace
}  // namespace kinfolds::ui
