/*
 * Lets particle systems run through simulated time and counts how often each reports its end, then
 * checks a constraint and the pointer input in the same stepped way. The fixture's Spawn hooks a
 * shared counter to every system it makes, so m_stops adds up the ends of all of them in a test.
 * Most checks sit just before and just after the moment at which the last particle should die.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/render/effects/constraints.h"
#include "engine/render/effects/particle_system.h"
#include "support/engine/test_engine.h"

namespace kinfolds::engine {
namespace {

class ParticlesTest : public testing::Test {
protected:
    Ref<ParticleSystem> Spawn(const std::string& fields, const std::string& rest = "") {
        // The stopped event is what the Callback action is for, so it is set for every system
        // here; rest follows on a new line, at the level of the object's other entries.
        const auto system = m_engine.Spawn("ParticleSystem: {stopAction: Callback, " + fields + "}\n" + rest)
                                ->GetComponent<ParticleSystem>();
        system->stopped.AddUnowned([this] { ++m_stops; });
        return system;
    }

    test::TestEngine m_engine;
    int m_stops = 0;
};

TEST_F(ParticlesTest, ItEndsOnceWhenTheLastParticleBelowItHasDiedEvenWhileHidden) {
    const auto system = Spawn("burst: 3", "children: {Smoke: {ParticleSystem: {burst: 1, startLifetime: 2}}}");
    system->SetEnabled(false);
    m_engine.Run(1.9);
    // The child's particle lives for 2 seconds, so at 1.9 the parent has not ended, though its own
    // component is disabled.
    EXPECT_EQ(m_stops, 0);
    m_engine.Run(3);
    EXPECT_EQ(m_stops, 1);
    EXPECT_FALSE(system->IsPlaying());
}

TEST_F(ParticlesTest, SimulationSpeedStretchesItsTime) {
    const auto system = Spawn("duration: 1, simulationSpeed: 0");
    // At speed 0 these five seconds do not count towards the duration.
    m_engine.Run(5);
    system->simulationSpeed = 0.5f;
    // At half speed 1.8 seconds are 0.9 of simulated time, short of the duration of 1; another 0.4
    // makes 1.1.
    m_engine.Run(1.8);
    EXPECT_EQ(m_stops, 0);
    m_engine.Run(0.4);
    EXPECT_EQ(m_stops, 1);
}

TEST_F(ParticlesTest, ALoopEndsOnlyWhenStopped) {
    const auto system = Spawn("loop: true, rate: 20, startLifetime: 1");
    m_engine.Run(5);
    // Twenty a second, each living one second, settle at about 20; the margin allows for births
    // and deaths at the edge of a step.
    EXPECT_NEAR(system->ParticleCount(), 20, 2);
    system->Stop();
    m_engine.Run(0.5);
    // A plain stop only ends the emission: the youngest particles still have about half a second
    // to live.
    EXPECT_EQ(m_stops, 0);
    system->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    m_engine.Step();
    EXPECT_EQ(m_stops, 1);
}

TEST_F(ParticlesTest, PlayGoesOnFromWhereSimulateLeftIt) {
    const auto system = Spawn("burst: 4, startLifetime: 3");
    system->Simulate(2.5f);
    // Simulate leaves the system standing. Had it gone on, 2.5 + 2 seconds would have outlived the
    // particles' 3.
    m_engine.Run(2);
    system->Play();
    m_engine.Step();
    EXPECT_EQ(system->ParticleCount(), 4);
    // 2.5 + 0.7 seconds pass the lifetime of 3.
    m_engine.Run(0.7);
    EXPECT_EQ(m_stops, 1);
}

TEST_F(ParticlesTest, APooledEffectStartsCleanAndBurstsOnce) {
    const auto system = Spawn("burst: 4, startLifetime: 3");
    m_engine.Run(1);
    system->SetObjectActive(false);
    system->SetObjectActive(true);
    system->Play();
    m_engine.Run(1);
    // Particles left over from before, or a second burst from Play, would make this 8.
    EXPECT_EQ(system->ParticleCount(), 4);
    EXPECT_EQ(m_stops, 0);
}

TEST_F(ParticlesTest, OneAtRestWakesWhenItsObjectIsSwitchedEvenWhileHidden) {
    const auto system = Spawn("burst: 2, startLifetime: 0.5");
    m_engine.Run(1);
    system->SetEnabled(false);
    m_engine.Run(1);
    system->SetObjectActive(false);
    m_engine.Run(1);
    // Switching off an object whose effect had already ended does not report a second end.
    EXPECT_EQ(m_stops, 1);

    system->SetObjectActive(true);
    m_engine.Step();
    EXPECT_EQ(system->ParticleCount(), 2);
    m_engine.Run(1);
    EXPECT_EQ(m_stops, 2);
}

TEST_F(ParticlesTest, SystemsDestroyedWhileTheyAreMovedLeaveTheRestMoving) {
    // The first to end destroys the second at once; the third destroys itself as it ends.
    const auto first = Spawn("burst: 1, startLifetime: 0.5");
    const auto second = Spawn("burst: 1, startLifetime: 2");
    const auto third = m_engine.Spawn("ParticleSystem: {stopAction: Destroy, burst: 1, startLifetime: 1}")
                           ->GetComponent<ParticleSystem>();
    const auto fourth = Spawn("burst: 1, startLifetime: 1.5");
    first->stopped.AddUnowned([&] { DestroyImmediate(&second->GetSceneObject()); });
    m_engine.Run(1.2);
    // Only first has counted. Second was destroyed before its end, and third was not made by the
    // fixture's Spawn, so it has no counter.
    EXPECT_EQ(m_stops, 1);
    EXPECT_FALSE(second);
    EXPECT_FALSE(third);
    m_engine.Run(0.5);
    // Fourth ends at 1.5 seconds, which shows that the removals did not make the update lose it.
    EXPECT_EQ(m_stops, 2);
    EXPECT_FALSE(fourth->IsPlaying());
}

TEST(ConstraintTest, FollowsItsLivingSourcesWhileActive) {
    test::TestEngine engine;
    const auto root = engine.Spawn(R"(
children:
  A: {position: [2, 0, 0], rotation: [0, 90, 0]}
  B: {position: [4, 0, 0], rotation: [0, 90, 0]}
  Follower: {ParentConstraint: {sources: [{sourceTransform: A}, {sourceTransform: B, weight: 3}]}})");
    const auto follower = root->GetComponentInChildren<ParentConstraint>();
    engine.Step();
    // The mean by weight, with 1 for A: (2 * 1 + 4 * 3) / 4 = 3.5. Once B is destroyed, A alone
    // remains and gives 2.
    EXPECT_FLOAT_EQ(follower->GetTransform().Position().x, 3.5f);
    EXPECT_NEAR(follower->GetTransform().EulerAngles().y, 90, 0.01f);
    DestroyImmediate(SceneObject::Find("B"));
    engine.Step();
    EXPECT_FLOAT_EQ(follower->GetTransform().Position().x, 2);
}

TEST(InputTest, AClickWithinOneFrameIsAPressAndThenARelease) {
    test::TestEngine engine;
    // All three events arrive before the first step. They are handed out over several frames, so a
    // quick click is not lost: the press is seen at (10, 10), the release one step later at (12,
    // 10), and the move does not show in either.
    Input::InjectPointerDown({10, 10});
    Input::InjectPointerUp({12, 10});
    Input::InjectPointerMove({300, 300});
    engine.Step();
    EXPECT_TRUE(Input::PointerPressed());
    EXPECT_EQ(Input::Touches(), std::vector{Vector2(10, 10)});
    engine.Step();
    EXPECT_TRUE(Input::PointerReleased());
    EXPECT_EQ(Input::PointerPosition(), Vector2(12, 10));
    engine.Step();
    EXPECT_FALSE(Input::PointerReleased());
}

}  // namespace
}  // namespace kinfolds::engine
