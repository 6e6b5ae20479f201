/*
 * Reads clips from asset nodes, samples their tracks and fires their timed events. ReadKeys
 * regroups keys, each holding many properties, into one track per property. OnLoaded relies on
 * those tracks and on the events, so it must run after the fields are read. TimeAt maps elapsed
 * seconds into the clip, while FireEvents takes them unwrapped in order to count rounds.
 */
#include "engine/animation/animation_clip.h"

#include "base/console.h"
#include "base/format.h"
#include "engine/assets/fields.h"

namespace kinfolds::engine {

void AnimationClip::ClipEvent::Describe(Fields<ClipEvent>& fields) {
    fields.Required("time", &ClipEvent::time);
    fields.Required("call", &ClipEvent::call);
    fields.Optional("argument", &ClipEvent::argument);
}

void AnimationClip::Describe(Fields<AnimationClip>& fields) {
    fields.Optional("length", &AnimationClip::length);
    fields.Optional("loop", &AnimationClip::loop);
    fields.Optional("events", &AnimationClip::events);
    // Only a place to write poses that the keys refer to.
    fields.Shorthand("poses", [](AnimationClip&, const Node&) {});
    fields.Shorthand("keys", &AnimationClip::ReadKeys);
}

void AnimationClip::ReadKeys(const Node& keys) {
    float lastTime = 0;
    for (const Node& key : keys.Items()) {
        const auto time = key.Require("time").As<float>();
        // The exchange stores the new time and compares with the old one. Equal times pass and
        // make the value jump there; a negative first time fails.
        if (time < std::exchange(lastTime, time)) key.Fail("the times of a clip's keys must rise");
        const Ease ease = key.Get("ease", Ease::InOutSine);
        const Node values = key["pose"] ? key["pose"].MergedWith(key) : key;
        for (const auto& [name, value] : values.Entries()) {
            if (name == "time" || name == "ease" || name == "pose") continue;
            const AnimatedProperty property = AnimatedProperty::Parse(name, value);
            // Properties are compared after parsing, so "Arm" and "Arm.rotation" share a track.
            auto track = std::ranges::find(tracks, property, &Track::property);
            if (track == tracks.end()) track = tracks.insert(track, {property, {}});
            const bool isSwitch = property.kind == AnimatedProperty::Kind::Active;
            track->keys.push_back({time, AnimatedProperty::ReadValue(value), isSwitch ? Ease::Step : ease});
        }
    }
    length = std::max(length, lastTime);
}

void AnimationClip::OnLoaded() {
    std::ranges::stable_sort(events, {}, &ClipEvent::time);
    if (!events.empty()) length = std::max(length, events.back().time);
    // Normalised time divides by it.
    length = std::max(length, 0.001f);
    LayOutPoses();
}

// Fills the flat arrays only when all tracks have the same key times. The value of a key lies at
// key * tracks + track: with 3 tracks, key 2 of track 1 is at 7.
void AnimationClip::LayOutPoses() {
    if (tracks.empty()) return;
    const std::vector<Key>& first = tracks.front().keys;
    const auto sameTimes = [&](const Track& track) {
        return std::ranges::equal(track.keys, first, {}, &Key::time, &Key::time);
    };
    if (first.empty() || !std::ranges::all_of(tracks, sameTimes)) return;
    for (std::size_t key = 0; key < first.size(); ++key) {
        m_poseTimes.push_back(first[key].time);
        for (const Track& track : tracks) {
            m_poseValues.push_back(track.keys[key].value);
            m_poseEases.push_back(track.keys[key].ease);
        }
    }
}

// Needs at least one key, which ReadKeys ensures. The ease belongs to the key being approached.
// With keys at 0 and 2, time 0.5 gives a share of 0.25 before easing.
Vector4 AnimationClip::Track::Evaluate(float time) const {
    const auto next = std::ranges::upper_bound(keys, time, {}, &Key::time);
    if (next == keys.begin()) return next->value;
    const Key& last = *(next - 1);
    if (next == keys.end()) return last.value;
    return LerpUnclamped(last.value, next->value, EvaluateEase(next->ease, InverseLerp(last.time, next->time, time)));
}

float AnimationClip::TimeAt(float seconds) const {
    return loop ? Repeat(seconds, length) : std::clamp(seconds, 0.0f, length);
}

void AnimationClip::FireEvents(Transform& root, float from, float to) const {
    if (events.empty()) return;
    const int lastRound = loop ? FloorToInt(to / length) : 0;
    for (int round = loop ? std::max(FloorToInt(from / length), 0) : 0; round <= lastRound; ++round) {
        for (const ClipEvent& event : events) {
            const float time = event.time + length * static_cast<float>(round);
            // The span excludes its start and includes its end, so adjoining calls fire an event
            // once. With length 2 and an event at 0.5, going from 1.9 to 4.6 fires at 2.5 and 4.5.
            // The root is checked each time because an earlier event may have destroyed it.
            if (time <= from || time > to || root.IsDestroyed()) continue;
            Guarded([&] {
                if (InvokeOperationUpwards(root, event.call, event.argument)) return;
                throw AssetException(
                    Format("Nothing at or above '{0}' has the operation '{1}'", root.Name(), event.call));
            });
        }
    }
}

}  // namespace kinfolds::engine
