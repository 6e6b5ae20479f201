#pragma once

#include "engine/animation/animated_property.h"
#include "engine/animation/ease.h"
#include "engine/assets/assets.h"

namespace kinfolds::engine {

// Keyframed values and events, in a ".clip" file or inside whatever uses it. docs/animation.md shows the form.
class AnimationClip : public Asset {
public:
    struct Key {
        float time;
        Vector4 value;
        // Of the way from the key before.
        Ease ease;
    };

    struct Track {
        // Constant before the first key and after the last.
        Vector4 Evaluate(float time) const;

        AnimatedProperty property;
        std::vector<Key> keys;
    };

    // Calls an operation of the animated object, or of the nearest one above it that has it.
    struct ClipEvent {
        static void Describe(Fields<ClipEvent>& fields);

        float time = 0;
        std::string call;
        Node argument;
    };

    static void Describe(Fields<AnimationClip>& fields);
    void OnLoaded() override;

    // Gives `each(track, value)` the value of every track at a place in the clip, track after track.
    template <class Each>
    void Evaluate(float time, Each&& each) const;
    // Calls the events after `from` up to and including `to`, in seconds since the clip began, loops included.
    void FireEvents(Transform& root, float from, float to) const;
    // The place in the clip after that many seconds.
    float TimeAt(float seconds) const;

    // In seconds; at least until the last key and the last event.
    float length = 0;
    bool loop = false;
    std::vector<Track> tracks;
    std::vector<ClipEvent> events;

private:
    void ReadKeys(const Node& keys);
    void LayOutPoses();

    // When every track has its keys at the same times, as a clip written in poses has, its keys again, pose after
    // pose, so that a place in the clip is looked for once and two poses side by side are read: their times, their
    // values, and the eases of the way to each.
    std::vector<float> m_poseTimes;
    std::vector<Vector4> m_poseValues;
    std::vector<Ease> m_poseEases;
};

using AnimationClipPtr = std::shared_ptr<AnimationClip>;

template <class Each>
void AnimationClip::Evaluate(float time, Each&& each) const {
    if (m_poseTimes.empty()) {
        for (std::size_t track = 0; track < tracks.size(); ++track) {
            each(track, tracks[track].Evaluate(time));
        }
        return;
    }
    // As a track finds its keys.
    const auto next = static_cast<std::size_t>(std::ranges::upper_bound(m_poseTimes, time) - m_poseTimes.begin());
    const std::size_t count = tracks.size();
    if (next == 0 || next == m_poseTimes.size()) {
        const Vector4* pose = &m_poseValues[(next == 0 ? 0 : next - 1) * count];
        for (std::size_t track = 0; track < count; ++track) {
            each(track, pose[track]);
        }
        return;
    }
    const Vector4* from = &m_poseValues[(next - 1) * count];
    const Vector4* to = from + count;
    const Ease* eases = &m_poseEases[next * count];
    const float share = InverseLerp(m_poseTimes[next - 1], m_poseTimes[next], time);
    for (std::size_t track = 0; track < count; ++track) {
        each(track, LerpUnclamped(from[track], to[track], EvaluateEase(eases[track], share)));
    }
}

}  // namespace kinfolds::engine
