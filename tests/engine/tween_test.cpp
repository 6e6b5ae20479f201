/*
 * Plays, seeks, loops and kills tweens on one object and checks the value each leaves behind.
 * MoveX makes linear moves, so an expected x is a plain share of the distance. A tween waits for
 * Play, while Goto sets the value without running a frame.
 */
#include <gtest/gtest.h>

#include "engine/animation/tween.h"

#include "base/frame_time.h"
#include "engine/animation/tween_animation.h"
#include "engine/scene/component.h"
#include "support/engine/test_engine.h"

namespace kinfolds::engine {
namespace {

class TweenTest : public testing::Test {
protected:
    float X() const { return transform.LocalPosition().x; }
    Tween MoveX(float x, float seconds) {
        return Tweens::LocalMove(transform, {x, 0, 0}, seconds).SetEase(Ease::Linear);
    }

    // Members are built in this order and destroyed in reverse, so the engine is there before the
    // object and outlives it.
    test::TestEngine game;
    Ref<SceneObject> object = SceneObject::Create("Thing");
    Transform& transform = object->GetTransform();
    int completions = 0;
    Action count = [this] { ++completions; };
};

TEST_F(TweenTest, MovesOnlyOncePlayedAndEndsExactly) {
    const Tween tween = MoveX(0.3f, 1).SetDelay(0.5f).OnComplete(count);
    game.Run(2);
    EXPECT_EQ(X(), 0);

    object->SetActive(false);
    // Thirty steps make one second: half goes to the delay, half to the move, so x is 0.3 * 0.5 =
    // 0.15, although the object is inactive.
    tween.Play();
    game.Step(30);
    EXPECT_NEAR(X(), 0.15f, 1e-3);
    game.Run(1);
    EXPECT_EQ(X(), 0.3f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsAlive());
}

TEST_F(TweenTest, LoopsRepeatMirrorOrAddUp) {
    for (const auto& [type, expected] :
         {std::pair{LoopType::Restart, 1.0f}, {LoopType::Yoyo, 3.0f}, {LoopType::Incremental, 5.0f}}) {
        for (const bool inSequence : {false, true}) {
            transform.SetLocalPosition({});
            const Tween tween = inSequence ? Tweens::Sequence(transform).Append(MoveX(4, 1)) : MoveX(4, 1);
            // A quarter into the second round of a move by 4: Restart gives 1, Yoyo is coming back
            // at 4 - 1 = 3, Incremental adds 1 to the 4 already covered.
            tween.SetLoops(-1, type).Goto(1.25f);
            EXPECT_FLOAT_EQ(X(), expected) << EnumName(type) << inSequence;
        }
    }
}

TEST_F(TweenTest, SequenceSeeksBothWaysAndCompletesEachTimeItReachesItsEnd) {
    // x reaches 2 after one second, rests for another, then moves 1 further. At 2.5 seconds that
    // makes 2 + 0.5.
    const Tween sequence = Tweens::Sequence(transform).Append(MoveX(2, 1)).Insert(2, MoveX(1, 1).SetRelative());
    sequence.SetAutoKill(false).OnComplete(count).Goto(2.5f);
    EXPECT_FLOAT_EQ(X(), 2.5f);
    sequence.Goto(0.5f);
    EXPECT_FLOAT_EQ(X(), 1);
    sequence.Complete();
    EXPECT_FLOAT_EQ(X(), 3);

    sequence.PlayBackwards();
    game.Run(3.1);
    EXPECT_EQ(X(), 0);
    sequence.Restart();
    game.Run(3.1);
    // One completion comes from Complete, one from the replay; running backwards to the start adds
    // none.
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenTest, EndsSilentlyWithItsTargetAndCompletesOnlyWhenAsked) {
    MoveX(1, 1).OnComplete(count).Play();
    Tweens::Kill(transform);
    MoveX(2, 1).OnComplete(count).Play();
    Tweens::Kill(transform, true);
    EXPECT_EQ(X(), 2);

    MoveX(5, 1).OnComplete(count).Play();
    Destroy(object);
    game.Run(2);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, UnscaledAndEmptyTweensCompleteWhileTimeStandsStill) {
    Time::SetTimeScale(0);
    MoveX(1, 0.1f).Play();
    // An empty sequence has no length to wait for, so it completes even at time scale 0.
    Tweens::Sequence(transform).OnComplete(count).Play();
    Tweens::Scale(transform, Vector3(2), 0.1f).SetUnscaledTime().OnComplete(count).Play();
    game.Step(5);
    EXPECT_EQ(X(), 0);
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenTest, AdditiveMovesAddUpAndRotationsTakeTheShortWay) {
    Tweens::MoveBy(transform, {1, 0, 0}, 0.2f).Play();
    Tweens::MoveBy(transform, {2, 0, 0}, 0.5f).Play();
    game.Run(1);
    EXPECT_NEAR(X(), 3, 1e-4);

    // From 0 to 340 the short way is -20 degrees, so halfway is -10, read back as 350.
    Tweens::LocalRotate(transform, {0, 0, 340}, 1).SetEase(Ease::Linear).Goto(0.5f);
    EXPECT_NEAR(transform.LocalEulerAngles().z, 350, 1e-2);
}

TEST_F(TweenTest, AuthoredTweenReplaysFromItsRestValue) {
    // The authored value multiplies the object's own scale: 2 * 1.5 = 3.
    const auto card = game.Spawn("scale: 2\nTweenAnimation: {property: .scale, to: 1.5, duration: 0.2}");
    game.Run(0.5);
    EXPECT_NEAR(card->GetTransform().LocalScale().x, 3, 1e-4);
    card->GetComponent<TweenAnimation>()->Restart();
    EXPECT_NEAR(card->GetTransform().LocalScale().x, 2, 1e-4);
}

}  // namespace
}  // namespace kinfolds::engine
