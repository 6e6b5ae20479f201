#pragma once

#include <string>

#include "engine/scene/math.h"

namespace kinfolds::presentation {

// A curve from p0 to p2 that bends towards p1, with its length.
struct QuadraticBezierCurveData {
    QuadraticBezierCurveData() = default;
    QuadraticBezierCurveData(engine::Vector3 start, engine::Vector3 control, engine::Vector3 end);

    std::string ToString() const;

    engine::Vector3 p0{0};
    engine::Vector3 p1{0};
    engine::Vector3 p2{0};
    float curveLength = 0;
};

struct QuadraticBezierUtils {
    using Vector3 = engine::Vector3;

    // The step at which curves are sampled.
    static constexpr float Delta = 0.001f;

    static Vector3 CalculateQuadraticBezierPoint(float t, Vector3 p0, Vector3 p1, Vector3 p2);
    static Vector3 CalculateQuadraticBezierPoint(const QuadraticBezierCurveData& curve, float t) {
        return CalculateQuadraticBezierPoint(t, curve.p0, curve.p1, curve.p2);
    }
    // By a share of the length, so that equal steps cover equal ways.
    static Vector3 CalculateQuadraticBezierPointLinear(const QuadraticBezierCurveData& curve, float fraction);
    static float CalculateBezierLength(Vector3 p0, Vector3 p1, Vector3 p2);

    static float CalculateMiddleTime(Vector3 start, Vector3 end, Vector3 point);
    // The control point with which the curve passes through `point` at that time. A time that is not between 0 and 1
    // gives a straight curve.
    static Vector3 CalculateMiddlePoint(Vector3 start, Vector3 end, Vector3 point, float time);
    static Vector3 CalculateBestMiddlePoint(Vector3 start, Vector3 end, Vector3 point) {
        return CalculateMiddlePoint(start, end, point, CalculateMiddleTime(start, end, point));
    }
    static QuadraticBezierCurveData CalculateBezierIncludingPoint(Vector3 start, Vector3 end, Vector3 point) {
        return {start, CalculateBestMiddlePoint(start, end, point), end};
    }
};

}  // namespace kinfolds::presentation
