/*
 * Evaluates keyed curves by cubic interpolation; the factories only lay down two keys, whose
 * tangents give Evaluate the shape. The binary search needs keys in ascending time.
 */
#include "engine/scene/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace kinfolds::engine {

AnimationCurve AnimationCurve::Linear(float startTime, float startValue, float endTime, float endValue) {
    const float slope = endTime == startTime ? 0 : (endValue - startValue) / (endTime - startTime);
    return {{{startTime, startValue, 0, slope}, {endTime, endValue, slope, 0}}};
}

AnimationCurve AnimationCurve::EaseInOut(float startTime, float startValue, float endTime, float endValue) {
    return {{{startTime, startValue}, {endTime, endValue}}};
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    const auto next = std::ranges::upper_bound(keys, time, {}, &Keyframe::time);
    if (next == keys.begin()) return next->value;
    const Keyframe& last = *(next - 1);
    // The key found is strictly later than time, so the span below is above zero, and of several
    // keys at one time the last wins.
    if (next == keys.end() || std::isinf(last.outTangent) || std::isinf(next->inTangent)) return last.value;

    const float span = next->time - last.time;
    const float t = (time - last.time) / span;
    const float rest = 1 - t;
    // From 0 to 1, EaseInOut at 0.25 gives 0.15625; Linear's slopes of 1 add 0.09375, making
    // exactly 0.25.
    return last.value + (next->value - last.value) * t * t * (3 - 2 * t) +
           span * t * rest * (last.outTangent * rest - next->inTangent * t);
}

}  // namespace kinfolds::engine
