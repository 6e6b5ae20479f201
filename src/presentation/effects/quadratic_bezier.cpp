/*
 * Evaluates, measures and fits quadratic curves. The stored length and the lookup by a share of it
 * both come from WalkSamples, so the sums they compare are built alike. To fit a curve through a
 * point, CalculateMiddleTime picks the time and CalculateMiddlePoint solves for the control point.
 */
#include "presentation/effects/quadratic_bezier.h"

#include "base/format.h"

namespace kinfolds::presentation {

using engine::Vector3;

namespace {

std::string TextOf(Vector3 point) {
    return Format("({0:F2}, {1:F2}, {2:F2})", point.x, point.y, point.z);
}

// Calls visit(point, the length up to it) for each sample, until that answers true.
template <class Visit>
void WalkSamples(Vector3 p0, Vector3 p1, Vector3 p2, Visit visit) {
    Vector3 previous = p0;
    float length = 0;
    for (float t = QuadraticBezierUtils::Delta; t <= 1; t += QuadraticBezierUtils::Delta) {
        const Vector3 point = QuadraticBezierUtils::CalculateQuadraticBezierPoint(t, p0, p1, p2);
        length += glm::distance(std::exchange(previous, point), point);
        if (visit(point, length)) return;
    }
}

}  // namespace

QuadraticBezierCurveData::QuadraticBezierCurveData(Vector3 start, Vector3 control, Vector3 end)
    : p0(start), p1(control), p2(end), curveLength(QuadraticBezierUtils::CalculateBezierLength(start, control, end)) {}

std::string QuadraticBezierCurveData::ToString() const {
    return Format("p0: {0}, p1: {1}, p2: {2}, length: {3}", TextOf(p0), TextOf(p1), TextOf(p2), curveLength);
}

Vector3 QuadraticBezierUtils::CalculateQuadraticBezierPoint(float t, Vector3 p0, Vector3 p1, Vector3 p2) {
    const float u = 1 - t;
    return u * u * p0 + 2 * u * t * p1 + t * t * p2;
}

float QuadraticBezierUtils::CalculateBezierLength(Vector3 p0, Vector3 p1, Vector3 p2) {
    float total = 0;
    WalkSamples(p0, p1, p2, [&](Vector3, float length) {
        total = length;
        return false;
    });
    return total;
}

// Answers with the first sample whose share of the length exceeds the fraction, without
// interpolating. On a straight curve 10 long with its control point halfway, 0.25 gives a point
// just past 2.5.
Vector3 QuadraticBezierUtils::CalculateQuadraticBezierPointLinear(const QuadraticBezierCurveData& curve,
                                                                  float fraction) {
    if (fraction <= 0) return curve.p0;
    // The end also serves when no sample qualifies, as on a curve of zero length, where 0 / 0
    // compares false.
    Vector3 found = curve.p2;
    if (fraction >= 1) return found;
    WalkSamples(curve.p0, curve.p1, curve.p2, [&](Vector3 point, float length) {
        const bool isPast = length / curve.curveLength > fraction;
        if (isPast) found = point;
        return isPast;
    });
    return found;
}

// Splits by straight distances: 3 from the start and 1 from the end give 3 / (3 + 1) = 0.75.
float QuadraticBezierUtils::CalculateMiddleTime(Vector3 start, Vector3 end, Vector3 point) {
    const float before = glm::distance(point, start);
    return before > 0 ? before / (before + glm::distance(point, end)) : 0;
}

Vector3 QuadraticBezierUtils::CalculateMiddlePoint(Vector3 start, Vector3 end, Vector3 point, float time) {
    if (!(time > 0 && time < 1)) return (start + end) / 2.0f;
    const float u = 1 - time;
    // The curve's equation solved for p1. From (0, 0, 0) to (4, 0, 0) through (2, 2, 0) at 0.5,
    // this is (1, 2, 0) * 0.5 / 0.25 = (2, 4, 0).
    return (point - u * u * start - time * time * end) * 0.5f / (u * time);
}

}  // namespace kinfolds::presentation
