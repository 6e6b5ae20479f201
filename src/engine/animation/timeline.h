#pragma once

#include <map>

#include "base/event.h"
#include "engine/animation/animation_clip.h"

namespace kinfolds::engine {

class TimelinePlayer;

// One row of a timeline. Its `name` is what a player binds it by.
class TimelineTrack : public Asset {
public:
    // The time of its last content.
    virtual double End() const { return 0; }
};

// Only gathers other tracks.
class GroupTrack : public TimelineTrack {
public:
    static void Describe(Fields<GroupTrack>& fields);
    double End() const override;

    std::vector<std::shared_ptr<TimelineTrack>> tracks;
};

// Plays a clip, with its events, on the objects below the player.
class AnimationTrack : public TimelineTrack {
public:
    static void Describe(Fields<AnimationTrack>& fields);
    double End() const override { return start + clip->length; }

    double start = 0;
    AnimationClipPtr clip;
};

// A point in time that means something to whoever reads the timeline.
class Marker : public Asset {
public:
    static void Describe(Fields<Marker>& fields);

    double time = 0;
};

class MarkerTrack : public TimelineTrack {
public:
    static void Describe(Fields<MarkerTrack>& fields);
    double End() const override;

    std::vector<std::shared_ptr<Marker>> markers;
};

// Sends signals as playing passes them; seeking passes them by.
class SignalTrack : public TimelineTrack {
public:
    struct Signal {
        static void Describe(Fields<Signal>& fields);

        double time = 0;
        std::string signal;
        Node argument;
    };

    static void Describe(Fields<SignalTrack>& fields);
    double End() const override;

    std::vector<Signal> signals;
};

// Tracks that play side by side, in a ".timeline" file or inside the template that plays it.
class Timeline : public GroupTrack {
public:
    static void Describe(Fields<Timeline>& fields);
    void OnLoaded() override { duration = std::max(duration, End()); }

    // Every track that is no group, depth first.
    std::vector<std::shared_ptr<TimelineTrack>> OutputTracks() const;

    double duration = 0;
};

// Turns the signals of a timeline into operations of its own object or one above it.
class SignalReceiver : public Component {
public:
    static void Describe(Fields<SignalReceiver>& fields);

    // A signal without a reaction calls the operation of its own name, if there is one.
    void Receive(const std::string& signal, const Node& argument = {});

    // From signal to operation.
    std::map<std::string, std::string> reactions;
};

// Plays a timeline once, on the objects below it. It stops at the end, and when its object is switched off.
class TimelinePlayer : public Component {
public:
    enum class PlayState { Stopped, Playing, Paused };

    static void Describe(Fields<TimelinePlayer>& fields);

    // Goes on from the present time.
    void Play();
    void Pause();
    void Resume();
    // Leaves the objects as they are and goes back to time 0.
    void Stop();
    PlayState State() const { return m_state; }

    double Time() const { return m_time; }
    // A playing timeline that is set to its end stops in the next update.
    void SetTime(double seconds);
    double Duration() const { return timeline ? timeline->duration : 0; }

    // Signals of a track that is not bound go to the receiver beside the player, or else call the operation of their
    // name.
    void SetBinding(const TimelineTrack& track, Ref<SignalReceiver> receiver) {
        m_receivers[&track] = std::move(receiver);
    }

    std::shared_ptr<Timeline> timeline;
    bool playOnEnable = false;
    bool unscaledTime = false;
    Event<TimelinePlayer&> played;
    Event<TimelinePlayer&> stopped;

private:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Sends the signals up to `until` in order of time; false when a reaction paused, stopped or moved the player.
    bool SendSignals(double until);
    void Send(const SignalTrack& track, const SignalTrack::Signal& signal);
    void Show();
    const BoundProperty& BindingOf(const AnimatedProperty& property);

    PlayState m_state = PlayState::Stopped;
    double m_time = 0;
    // Signals and events after this time are still to come.
    double m_passed = -1;
    std::vector<std::shared_ptr<TimelineTrack>> m_tracks;
    std::vector<BoundProperty> m_bindings;
    std::map<const TimelineTrack*, Ref<SignalReceiver>> m_receivers;
};

}  // namespace kinfolds::engine
