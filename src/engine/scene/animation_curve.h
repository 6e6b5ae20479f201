#pragma once

#include <vector>

namespace kinfolds::engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

// A value over time, cubic between its keys and constant outside them. An infinite tangent makes a step.
// In an asset: linear, easeIn, easeOut or easeInOut (each from 0 to 1), a number, or a list of keys, each either
// [time, value] (straight lines) or [time, value, inTangent, outTangent].
struct AnimationCurve {
    std::vector<Keyframe> keys;

    static AnimationCurve Linear(float startTime = 0, float startValue = 0, float endTime = 1, float endValue = 1);
    static AnimationCurve EaseInOut(float startTime = 0, float startValue = 0, float endTime = 1, float endValue = 1);

    // 0 for a curve without keys.
    float Evaluate(float time) const;
    bool IsEmpty() const { return keys.empty(); }
};

}  // namespace kinfolds::engine
