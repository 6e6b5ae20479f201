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
};

using AnimationClipPtr = std::shared_ptr<AnimationClip>;

}  // namespace kinfolds::engine
