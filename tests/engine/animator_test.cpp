/*
 * Builds small scenes from YAML and checks what animators, clips, timelines and the audio mixer do
 * with them as time passes. Spawn puts a Listener on the root and an Arm below it; clips move the
 * Arm or set the Listener's level, and events and signals call its operations. Tests move time
 * either with Advance, which gives exact amounts, or by running the engine. They then compare the
 * Arm's position, the level and the collected notes. The mixer tests at the end have a fixture of
 * their own and run once for each sound driver.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/animation/animator.h"

#include "engine/animation/timeline.h"
#include "engine/audio/audio_controller.h"
#include "engine/scene/component.h"
#include "support/engine/test_engine.h"

namespace kinfolds::engine {
namespace {

using testing::ElementsAre;

// A component for clips and timelines to act on. Describe makes level reachable as
// ":Listener.level" in a clip's keys, and makes Note and Hold callable by name from events and
// signals.
class Listener : public Component {
public:
    static void Describe(Fields<Listener>& fields) {
        fields.Optional("level", &Listener::level);
        fields.Operation("Note", &Listener::Note);
        fields.Operation("Hold", &Listener::Hold);
    }
    void Note(std::string text) { notes.push_back(std::move(text)); }
    // Needs a TimelinePlayer on the same object, so only a scene that has one may signal it.
    void Hold() { GetComponent<TimelinePlayer>()->Pause(); }

    float level = 0;
    std::vector<std::string> notes;
};

class AnimatorTest : public testing::Test {
protected:
    // Registers Listener before the text is read, since the text names it. The given YAML is
    // appended at the top level and so must start in the first column. A scene without an Animator
    // must not use the animator reference.
    void Spawn(const std::string& yaml) {
        RegisterTypes<Listener>();
        // The Arm rests at (0, 1, 0) and offsets add to that, so an offset of [2, 0, 0] shows as
        // (2, 1, 0).
        root = game.Spawn("Listener: {}\nchildren: {Body: {children: {Arm: {position: [0, 1, 0]}}}}\n" + yaml);
        listener = root->GetComponent<Listener>();
        animator = root->GetComponent<Animator>();
    }
    Vector3 Arm() const { return root->GetTransform().FindDeep("Arm")->LocalPosition(); }

    test::TestEngine game;
    Ref<SceneObject> root;
    Ref<Listener> listener;
    Ref<Animator> animator;
};

TEST_F(AnimatorTest, TriggerPlaysAClipWithItsEventsAndRestartsIt) {
    Spawn(R"(
Animator:
  controller:
    parameters: {Show: trigger}
    states: [Idle, Reveal]
    transitions: [{to: Reveal, when: Show}, {from: Reveal, to: Idle, exit: 2}]
    clips:
      Reveal:
        keys:
          - {time: 0, Arm.offset: 0, ":Listener.level": 0, Missing: [0, 0, 0]}
          - {time: 1, ease: Linear, Arm.offset: [2, 0, 0], ":Listener.level": 10}
        events: [{time: 0, call: Note, argument: start}, {time: 1, call: Note, argument: end}]
)");
    // The transition to Reveal names no source state, so it can start from Idle and also from
    // Reveal itself. The key for Missing has no object to act on and must not disturb the other
    // tracks.
    animator->SetTrigger("Show");
    animator->Advance(0.5f);
    // Half of a linear second gives half of each value: offset 1 and level 5.
    EXPECT_EQ(Arm(), Vector3(1, 1, 0));
    EXPECT_EQ(listener->level, 5);

    // Fired again at 0.5, the clip starts over: "start" is noted a second time, while "end", at
    // time 1, has not been reached yet.
    animator->SetTrigger("Show");
    animator->Advance(1.5f);
    animator->Advance(0.5f);
    // The clip is 1 long and 1.5 + 0.5 has passed since the restart, so the time is 2. The exit is
    // due, but the state is left only in the next update.
    EXPECT_EQ(animator->GetCurrentStateInfo().normalizedTime, 2);
    EXPECT_THAT(listener->notes, ElementsAre("start", "start", "end"));

    // An update of no length is enough to take the transition. Idle has no clip, so the Arm goes
    // back to where it rests.
    animator->Advance(0);
    EXPECT_TRUE(animator->GetCurrentStateInfo().IsName("Idle"));
    EXPECT_EQ(Arm(), Vector3(0, 1, 0));
}

TEST_F(AnimatorTest, ExclusiveLayerHidesTheOneBelowAndAPlayedStateSurvivesOneUpdate) {
    Spawn(R"(
Animator:
  controller:
    parameters: {Dead: false}
    layers:
      - states: [Walk]
      - {exclusive: true, states: [Empty, Lie], transitions: [{to: Lie, when: Dead}, {to: Empty}]}
    clips:
      Walk: {loop: true, length: 1, keys: [{time: 0, Arm.offset: [3, 0, 0]}]}
      Lie: {keys: [{time: 0, ":Listener.level": 1}]}
)");
    game.Step();
    // The upper layer is in Empty, which has no clip, so even an exclusive layer lets Walk show
    // through.
    EXPECT_EQ(Arm().x, 3);

    // Dead is still false, so the unconditional transition would lead straight back to Empty. The
    // played state must nevertheless last for one update.
    animator->Play("Lie");
    game.Step();
    // Lie does not touch the Arm at all, yet its exclusive layer hides Walk, and the offset falls
    // to 0.
    EXPECT_EQ(Arm().x, 0);

    animator->OverrideClip("Walk", Node::Parse("keys: [{time: 0, Arm.offset: [7, 0, 0]}]", "").As<AnimationClipPtr>());
    game.Step();
    // Lie has given way to Empty again, so the layer below is visible, now with the replaced clip.
    EXPECT_EQ(Arm().x, 7);
}

// A clip leaves alone what code changed while it wanted the same, until another clip takes the property over, which
// writes it even when it wants what was last shown. A clip put in place of the one playing brings its own length.
TEST_F(AnimatorTest, AClipTakingOverWritesWhatItWantsAndAnOverrideBringsItsLength) {
    Spawn(R"(
Animator:
  controller:
    parameters: {Go: trigger}
    states: [Hold, Again]
    transitions: [{from: Hold, to: Again, when: Go}]
    clips:
      Hold: {length: 2, keys: [{time: 0, Arm.offset: [1, 0, 0]}]}
      Again: {length: 2, keys: [{time: 0, Arm.offset: [1, 0, 0]}]}
)");
    animator->Advance(0.5f);
    EXPECT_EQ(Arm(), Vector3(1, 1, 0));
    // Moves the Arm behind the animator's back. Hold keeps wanting the same offset, so the next
    // update has nothing new to write.
    root->GetTransform().FindDeep("Arm")->SetLocalPosition({5, 1, 0});
    animator->Advance(0.5f);
    EXPECT_EQ(Arm(), Vector3(5, 1, 0));

    animator->SetTrigger("Go");
    animator->Advance(0.5f);
    EXPECT_EQ(Arm(), Vector3(1, 1, 0));
    // The trigger is taken before time moves, so the whole 0.5 counts towards Again: 0.5 / 2 =
    // 0.25.
    EXPECT_EQ(animator->GetCurrentStateInfo().normalizedTime, 0.25f);
    animator->OverrideClip(
        "Again", Node::Parse("length: 4\nkeys: [{time: 0, Arm.offset: [2, 0, 0]}]", "").As<AnimationClipPtr>());
    // The elapsed 0.5 is kept and measured against the new length at once: 0.5 / 4 = 0.125. The
    // pose follows only with the next update.
    EXPECT_EQ(animator->GetCurrentStateInfo().normalizedTime, 0.125f);
    animator->Advance(0);
    EXPECT_EQ(Arm(), Vector3(2, 1, 0));
}

TEST_F(AnimatorTest, ATargetDestroyedWhilePlayingIsLeftAloneAndOneMadeAfterwardsIsNot) {
    Spawn(R"(
Animator:
  controller:
    states: [Wave]
    clips:
      Wave: {loop: true, length: 1, keys: [{time: 0, Arm: [0, 0, 0]}, {time: 1, ease: Linear, Arm: [0, 0, 90]}]}
)");
    game.Step();
    // Destroyed at once, between two updates, so the next step already meets a binding without its
    // target.
    DestroyImmediate(root->GetTransform().FindDeep("Arm")->GetSceneObject());
    game.Step(3);
    EXPECT_FALSE(root->GetTransform().FindDeep("Arm"));

    // A new arm takes the old one's name, but the animator bound the old one.
    const auto arm = SceneObject::Create("Arm", root->GetTransform().FindDeep("Body").get());
    game.Step(3);
    // No rotation at all means that the running clip did not write to the new arm.
    EXPECT_EQ(arm->GetTransform().LocalRotation(), Quaternion());
}

// A clip written in poses is read pose by pose; one whose properties have keys of their own is read a track at a time.
// Both give what each track gives by itself.
TEST_F(AnimatorTest, AClipGivesEachTrackItsOwnValueWhetherItsKeysMakePosesOrNot) {
    // In the first text each key sets the same three properties, which makes poses; two keys share
    // time 0.5, so the values jump there. In the second, the middle key leaves out Body.scale, so
    // the tracks have different key times.
    for (const char* keys : {R"([{time: 0, Arm: [0, 0, 0], Body.scale: 1, Glow.active: false},
                               {time: 0.5, ease: OutBack, Arm: [10, 0, 0], Body.scale: 2, Glow.active: true},
                               {time: 0.5, Arm: [20, 0, 0], Body.scale: 1, Glow.active: false},
                               {time: 2, ease: Linear, Arm: [0, 0, 40], Body.scale: 3, Glow.active: true}])",
                             R"([{time: 0, Arm: [0, 0, 0], Body.scale: 1},
                               {time: 0.5, ease: OutBack, Arm: [10, 0, 0]},
                               {time: 2, ease: Linear, Arm: [0, 0, 40], Body.scale: 3}])"}) {
        const auto clip = Node::Parse(std::string("keys: ") + keys, "").As<AnimationClipPtr>();
        // Covers times before the first key, exactly on keys, between them and after the last one.
        for (const float time : {-1.0f, 0.0f, 0.25f, 0.5f, 0.75f, 1.9f, 2.0f, 5.0f}) {
            std::vector<Vector4> values;
            clip->Evaluate(time, [&](std::size_t track, Vector4 value) {
                // Tracks must be reported in order, without gaps or repeats, because values is
                // indexed by track below.
                EXPECT_EQ(track, values.size());
                values.push_back(value);
            });
            ASSERT_EQ(values.size(), clip->tracks.size());
            for (std::size_t track = 0; track < values.size(); ++track) {
                EXPECT_EQ(values[track], clip->tracks[track].Evaluate(time)) << keys << " at " << time;
            }
        }
    }
}

TEST_F(AnimatorTest, FaultyControllersFailWithTheirLine) {
    // In turn: an undeclared state, an undeclared parameter, a property that does not exist, and
    // key times that run backwards.
    for (const char* fault :
         {"transitions: [{to: Nowhere}]", "transitions: [{to: A, when: Unknown}]",
          "clips: {A: {keys: [{time: 0, Arm.colour: 1}]}}", "clips: {A: {keys: [{time: 1}, {time: 0}]}}"}) {
        static int s_count = 0;
        const std::string address =
            game.AddAsset(std::to_string(++s_count) + ".animator", std::string("states: [A]\n") + fault);
        EXPECT_THAT([&] { Assets::LoadAny(address); },
                    testing::ThrowsMessage<AssetException>(testing::HasSubstr(".animator:2")));
    }
}

TEST_F(AnimatorTest, TimelinePausesOnASignalSkipsWhatItSeeksPastAndStopsAtItsEnd) {
    Spawn(R"(
TimelinePlayer:
  timeline:
    tracks:
      - {type: AnimationTrack, start: 1, clip: {keys: [{time: 0, Arm.offset: 0}, {time: 4, ease: Linear, Arm.offset: 4}]}}
      - type: GroupTrack
        tracks:
          - type: SignalTrack
            signals: [{time: 0, signal: Note, argument: first}, {time: 2.01, signal: Hold}, {time: 3, signal: Note, argument: skipped}]
)");
    const auto player = root->GetComponent<TimelinePlayer>();
    player->stopped.Add(listener.get(), [&](TimelinePlayer&) { listener->Note("stopped"); });
    player->Play();
    game.Run(4);
    // The player stops exactly at the signal's time, not at the end of the frame that passed it.
    EXPECT_EQ(player->Time(), 2.01);
    // The clip starts at 1, so at 2.01 it is 1.01 in and has moved the Arm by as much.
    EXPECT_NEAR(Arm().x, 1.01f, 1e-4);

    player->Resume();
    game.Step(2);
    // Resuming must not fire the Hold at 2.01 again, or time would stay there.
    EXPECT_GT(player->Time(), 2.05);
    // Jumps over the signal at 3, which is therefore never noted. The next step finds the end,
    // reports the stop and leaves the Arm at its last offset.
    player->SetTime(player->Duration());
    game.Step();
    EXPECT_THAT(listener->notes, ElementsAre("first", "stopped"));
    EXPECT_EQ(Arm().x, 4);
}

// By the name of a sound driver.
class AudioMixerTest : public testing::TestWithParam<std::string> {
    // The mixer is one shared instance, so its device is closed for the next driver to be opened
    // afresh.
    void TearDown() override { AudioMixer::Instance().CloseDevice(); }
};
// SDL's "dummy" driver opens without sound hardware; "missing" names no driver, so opening fails.
INSTANTIATE_TEST_SUITE_P(Drivers, AudioMixerTest, testing::Values("dummy", "missing"));

TEST_P(AudioMixerTest, KeepsTrackOfSoundsWithOrWithoutADevice) {
    test::TestEngine game;
    AudioMixer& mixer = AudioMixer::Instance();
    // Must come before OpenDevice, because SDL reads the variable when audio is started.
    setenv("SDL_AUDIODRIVER", GetParam().c_str(), 1);
    EXPECT_EQ(mixer.OpenDevice(), GetParam() == "dummy");
    const auto controller =
        game.Spawn("AudioController: {banks: [Assets/Audio/Battle.sounds, Assets/Audio/Music.sounds]}");
    mixer.Play("Attack_Hit");
    mixer.Play("Ability_Valkyrie");
    const PlayingSoundPtr first = mixer.PlayMusic("Music_Main");
    const PlayingSoundPtr second = mixer.PlayMusic("Music_Battle");
    // Starting the second music ends the first at once. Music is not counted among the two
    // effects.
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_EQ(mixer.GetPlayingInCategory("SFX").size(), 2u);

    game.Run(1);
    // Stop answers whether anything was playing: the hit has ended by itself within the second,
    // even when there is no device to play it.
    EXPECT_FALSE(mixer.Stop("Attack_Hit"));
    EXPECT_TRUE(mixer.Stop("Ability_Valkyrie"));
    game.Run(30);
    EXPECT_TRUE(second->IsPlaying());

    // The sounds go with the controller that brought in their banks.
    DestroyImmediate(controller);
    EXPECT_FALSE(second->IsPlaying());
    EXPECT_FALSE(mixer.HasSounds());
}

}  // namespace
}  // namespace kinfolds::engine
