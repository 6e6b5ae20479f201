#pragma once

#include <algorithm>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// Space is left-handed: x right, y up, z forward, so a yaw of +90 degrees faces +x. Angles are in degrees.
namespace kinfolds::engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

inline const Vector3 kRight{1, 0, 0};
inline const Vector3 kUp{0, 1, 0};
inline const Vector3 kForward{0, 0, 1};

// An upright rectangle whose y points up.
struct Rect {
    Vector2 min;
    Vector2 size;

    static Rect FromCorners(Vector2 min, Vector2 max) { return {min, max - min}; }
    Vector2 Max() const { return min + size; }
    Vector2 Center() const { return min + size * 0.5f; }
    bool Contains(Vector2 point) const {
        return point.x >= min.x && point.y >= min.y && point.x < Max().x && point.y < Max().y;
    }
    bool operator==(const Rect&) const = default;
};

inline float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

template <class T>
T LerpUnclamped(T from, T to, float t) {
    return from + (to - from) * t;
}

template <class T>
T Lerp(T from, T to, float t) {
    return LerpUnclamped(from, to, Clamp01(t));
}

inline float InverseLerp(float from, float to, float value) {
    return from == to ? 0 : Clamp01((value - from) / (to - from));
}

// Equal to within a millionth of the larger.
bool Approximately(float a, float b);
// Less than 0.00001 apart.
bool Approximately(Vector3 a, Vector3 b);
// `value` wrapped into [0, length).
float Repeat(float value, float length);
// The shortest turn from one angle to another, in [-180, 180].
float DeltaAngle(float from, float to);
float MoveTowards(float from, float to, float maxStep);
Vector3 MoveTowards(Vector3 from, Vector3 to, float maxStep);
// A critically damped approach that takes about `smoothTime` and never overshoots.
Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);

// Zero for a vector too short to have a direction.
Vector3 Normalized(Vector3 vector);
Vector2 Normalized(Vector2 vector);
float Angle(Vector3 a, Vector3 b);

// Roll about z, then pitch about x, then yaw about y.
Quaternion Euler(Vector3 degrees);
inline Quaternion Euler(float x, float y, float z) {
    return Euler({x, y, z});
}
// Each angle in [0, 360).
Vector3 ToEuler(Quaternion rotation);
Quaternion AngleAxis(float degrees, Vector3 axis);
// No rotation for a zero vector.
Quaternion LookRotation(Vector3 forward, Vector3 up = kUp);
Quaternion Slerp(Quaternion from, Quaternion to, float t);
Quaternion Lerp(Quaternion from, Quaternion to, float t);
Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
float Angle(Quaternion a, Quaternion b);

}  // namespace kinfolds::engine
