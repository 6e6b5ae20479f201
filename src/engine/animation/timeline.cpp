/*
 * Describes the fields of timelines and their tracks, and plays a timeline on the objects below a
 * player. Play flattens the nested groups into `m_tracks`, which the later steps read. An update
 * first sends the signals that are due, then writes the animated values, then fires clip events,
 * and stops once the duration is reached. `m_time` is the position shown, while `m_passed` is how
 * far signals and events have been delivered. Reactions may pause, stop or move the player in the
 * middle of an update, so its state is checked again after they run.
 */
#include "engine/animation/timeline.h"

#include <ranges>

#include "base/console.h"
#include "base/frame_time.h"
#include "engine/assets/fields.h"

namespace kinfolds::engine {

namespace {

// The search starts at 0, so an empty range gives 0. Through std::invoke, `timeOf` can be a data
// member or a member function, on objects or on pointers to them.
template <class Range, class TimeOf>
double Latest(const Range& items, TimeOf timeOf) {
    double latest = 0;
    for (const auto& item : items) {
        latest = std::max(latest, std::invoke(timeOf, item));
    }
    return latest;
}

// A group is replaced by its content where it stands: A, group(B, C), D becomes A, B, C, D. The
// order matters, since Show lets later tracks override earlier ones.
void CollectOutputs(const GroupTrack& group, std::vector<std::shared_ptr<TimelineTrack>>& outputs) {
    for (const auto& track : group.tracks) {
        if (const auto* inner = dynamic_cast<const GroupTrack*>(track.get())) {
            CollectOutputs(*inner, outputs);
        } else {
            outputs.push_back(track);
        }
    }
}

}  // namespace

void GroupTrack::Describe(Fields<GroupTrack>& fields) {
    fields.Optional("tracks", &GroupTrack::tracks);
}

double GroupTrack::End() const {
    return Latest(tracks, &TimelineTrack::End);
}

void AnimationTrack::Describe(Fields<AnimationTrack>& fields) {
    fields.Optional("start", &AnimationTrack::start);
    fields.Required("clip", &AnimationTrack::clip);
}

void Marker::Describe(Fields<Marker>& fields) {
    fields.Required("time", &Marker::time);
}

void MarkerTrack::Describe(Fields<MarkerTrack>& fields) {
    fields.Optional("markers", &MarkerTrack::markers);
}

double MarkerTrack::End() const {
    return Latest(markers, &Marker::time);
}

void SignalTrack::Signal::Describe(Fields<Signal>& fields) {
    fields.Required("time", &Signal::time);
    fields.Required("signal", &Signal::signal);
    fields.Optional("argument", &Signal::argument);
}

void SignalTrack::Describe(Fields<SignalTrack>& fields) {
    fields.Optional("signals", &SignalTrack::signals);
}

double SignalTrack::End() const {
    return Latest(signals, &Signal::time);
}

void Timeline::Describe(Fields<Timeline>& fields) {
    fields.Base<GroupTrack>();
    fields.Optional("duration", &Timeline::duration);
}

std::vector<std::shared_ptr<TimelineTrack>> Timeline::OutputTracks() const {
    std::vector<std::shared_ptr<TimelineTrack>> outputs;
    CollectOutputs(*this, outputs);
    return outputs;
}

void SignalReceiver::Describe(Fields<SignalReceiver>& fields) {
    fields.Optional("reactions", &SignalReceiver::reactions);
}

void SignalReceiver::Receive(const std::string& signal, const Node& argument) {
    const auto reaction = reactions.find(signal);
    if (reaction == reactions.end()) {
        // The result is ignored here, so a signal that nobody answers is no error. A reaction that
        // is listed but finds no operation throws.
        InvokeOperationUpwards(GetTransform(), signal, argument);
    } else if (!InvokeOperationUpwards(GetTransform(), reaction->second, argument)) {
        throw AssetException("Nothing at or above '" + Name() + "' has the operation '" + reaction->second + "'");
    }
}

void TimelinePlayer::Describe(Fields<TimelinePlayer>& fields) {
    fields.Optional("timeline", &TimelinePlayer::timeline);
    fields.Optional("playOnEnable", &TimelinePlayer::playOnEnable);
    fields.Optional("unscaledTime", &TimelinePlayer::unscaledTime);
}

void TimelinePlayer::OnEnable() {
    if (playOnEnable) Play();
}

void TimelinePlayer::OnDisable() {
    Stop();
}

void TimelinePlayer::Play() {
    // Without a timeline the state stays untouched, because the exchange is not reached. A paused
    // player does get past this line: unlike Resume, Play then collects the tracks anew and raises
    // `played` again.
    if (!timeline || std::exchange(m_state, PlayState::Playing) == PlayState::Playing) return;
    m_tracks = timeline->OutputTracks();
    Show();
    played.InvokeGuarded(*this);
}

void TimelinePlayer::Pause() {
    if (m_state == PlayState::Playing) m_state = PlayState::Paused;
}

void TimelinePlayer::Resume() {
    if (m_state == PlayState::Paused) m_state = PlayState::Playing;
}

void TimelinePlayer::Stop() {
    // The state changes before SetTime, which therefore skips Show and leaves the objects as they
    // are. A `stopped` handler that calls Stop again returns here.
    if (std::exchange(m_state, PlayState::Stopped) == PlayState::Stopped) return;
    SetTime(0);
    stopped.InvokeGuarded(*this);
}

void TimelinePlayer::SetTime(double seconds) {
    m_time = std::clamp(seconds, 0.0, Duration());
    // What lies exactly at the new time is still to come.
    m_passed = m_time - 1e-4;
    if (m_state != PlayState::Stopped) Show();
}

void TimelinePlayer::Update() {
    if (m_state != PlayState::Playing) return;
    // Kept from before SendSignals, which moves `m_passed`, because the clip events below need the
    // old bound.
    const double from = m_passed;
    const float step = unscaledTime ? kinfolds::Time::UnscaledDeltaTime() : kinfolds::Time::DeltaTime();
    const double until = std::min(m_time + step, Duration());
    const bool arrived = SendSignals(until);
    // After an interruption the time set by the signal or its reaction must stand, so it is not
    // overwritten.
    if (arrived) m_time = m_passed = until;
    // Stop has already gone back to time 0, and showing that would reset the objects. A player
    // that was merely paused still shows the moment it paused at.
    if (m_state == PlayState::Stopped) return;

    Show();
    // If a signal at 1.5 pauses a step from 1 to 2, events are fired only up to 1.5 and the rest
    // wait.
    const double reached = std::min(m_passed, until);
    // Iterates over a copy, since an event may stop and replay the player, which reassigns
    // `m_tracks`.
    for (const auto& track : std::vector(m_tracks)) {
        const auto* animation = dynamic_cast<const AnimationTrack*>(track.get());
        if (!animation) continue;
        animation->clip->FireEvents(GetTransform(), static_cast<float>(from - animation->start),
                                    static_cast<float>(reached - animation->start));
    }
    if (arrived && m_time >= Duration()) Stop();
}

bool TimelinePlayer::SendSignals(double until) {
    // Sorts the signals of the different tracks by time; equal times keep the order of the tracks.
    // The shared pointer keeps a track, and with it the raw signal pointer, alive should a
    // reaction replace `m_tracks`.
    std::multimap<double, std::pair<std::shared_ptr<SignalTrack>, const SignalTrack::Signal*>> due;
    for (const auto& track : m_tracks) {
        const auto signalTrack = std::dynamic_pointer_cast<SignalTrack>(track);
        if (!signalTrack) continue;
        for (const SignalTrack::Signal& signal : signalTrack->signals) {
            if (signal.time > m_passed && signal.time <= until)
                due.emplace(signal.time, std::pair(signalTrack, &signal));
        }
    }
    for (auto next = due.begin(); next != due.end();) {
        // Set before sending, so that a reaction reading Time() sees the time of the signal.
        const double time = m_time = m_passed = next->first;
        for (; next != due.end() && next->first == time && !IsDestroyed(); ++next) {
            Guarded([&] { Send(*next->second.first, *next->second.second); });
        }
        // Checked only after the signals of one time have gone out, so a pause does not split
        // them. Even a seek to the same time is noticed: SetTime(2) leaves `m_passed` at 1.9999,
        // not 2.
        if (m_state != PlayState::Playing || m_passed != time) return false;
    }
    return true;
}

void TimelinePlayer::Send(const SignalTrack& track, const SignalTrack::Signal& signal) {
    const auto bound = m_receivers.find(&track);
    const Ref<SignalReceiver> receiver = bound != m_receivers.end() ? bound->second : GetComponent<SignalReceiver>();
    if (receiver) {
        receiver->Receive(signal.signal, signal.argument);
    } else {
        InvokeOperationUpwards(GetTransform(), signal.signal, signal.argument);
    }
}

// A clip that has not begun shows its first values, unless a clip that has begun drives the same property.
void TimelinePlayer::Show() {
    // Values are gathered first, so that each property is written once. Of several clips that have
    // begun, the last in track order wins; if none has, the first one supplies the value.
    std::vector<std::pair<const AnimatedProperty*, Vector4>> values;
    for (const auto& track : m_tracks) {
        const auto* animation = dynamic_cast<const AnimationTrack*>(track.get());
        if (!animation) continue;
        const float time = animation->clip->TimeAt(static_cast<float>(std::max(m_time - animation->start, 0.0)));
        for (const AnimationClip::Track& keyed : animation->clip->tracks) {
            const auto known =
                std::ranges::find_if(values, [&](const auto& each) { return *each.first == keyed.property; });
            if (known == values.end()) {
                values.emplace_back(&keyed.property, keyed.Evaluate(time));
            } else if (m_time >= animation->start) {
                known->second = keyed.Evaluate(time);
            }
        }
    }
    for (const auto& [property, value] : values) {
        BindingOf(*property).Set(value);
    }
}

// Bindings are made on first use and kept for later plays. The reference holds only until the next
// call, which may grow the vector.
const BoundProperty& TimelinePlayer::BindingOf(const AnimatedProperty& property) {
    const auto found = std::ranges::find(m_bindings, property, &BoundProperty::Property);
    return found != m_bindings.end() ? *found : m_bindings.emplace_back(property, GetTransform());
}

}  // namespace kinfolds::engine
