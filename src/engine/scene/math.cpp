/*
 * Holds the scalar, vector and rotation helpers, which take degrees and turn them into radians
 * only around trigonometric calls. Normalized returns exactly zero for very short vectors, and
 * AngleAxis and LookRotation test for that zero before building a rotation. Angles are wrapped
 * through Repeat, and RotateTowards builds on Angle and Slerp.
 */
#include "engine/scene/math.h"

#include <cmath>

namespace kinfolds::engine {
namespace {
constexpr float kTinyLength = 1e-5f;
}

bool Approximately(float a, float b) {
    // The tiny floor keeps the tolerance above zero, without which the strict comparison would
    // call 0 and 0 different.
    return std::abs(b - a) <
           std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::denorm_min() * 8);
}

bool Approximately(Vector3 a, Vector3 b) {
    return glm::distance(a, b) < kTinyLength;
}

float Repeat(float value, float length) {
    const float wrapped = value - std::floor(value / length) * length;
    // Repeat(-30, 360) gives 330. A tiny negative value can round up to length itself, and a zero
    // length gives NaN; both end as 0.
    return wrapped >= 0 && wrapped < length ? wrapped : 0;
}

float DeltaAngle(float from, float to) {
    const float turn = Repeat(to - from, 360);
    // From 350 to 10 the wrapped turn is 20; from 10 to 350 it is 340, which becomes -20. A half
    // turn stays +180.
    return turn > 180 ? turn - 360 : turn;
}

float MoveTowards(float from, float to, float maxStep) {
    return std::abs(to - from) <= maxStep ? to : from + (to > from ? maxStep : -maxStep);
}

Vector3 MoveTowards(Vector3 from, Vector3 to, float maxStep) {
    const float distance = glm::distance(from, to);
    return distance == 0 || distance <= maxStep ? to : from + (to - from) / distance * maxStep;
}

// Solves the damped spring exactly for a fixed target, so two half steps land where one whole step
// does, up to rounding. The caller must keep velocity between calls. With smoothTime 1, offset 1,
// no velocity and deltaTime 1, stiffness is 2 and the remaining offset is 3 * exp(-2), about 0.41.
Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime) {
    const float stiffness = 2 / std::max(smoothTime, 1e-4f);
    const float decay = std::exp(-stiffness * deltaTime);
    const Vector3 offset = current - target;
    const Vector3 push = (velocity + stiffness * offset) * deltaTime;
    const Vector3 remaining = (offset + push) * decay;
    // A remaining offset that points against the first one has passed the target; it is snapped
    // there and stopped, or the leftover speed would carry it on.
    const bool overshot = glm::dot(offset, remaining) < 0;
    velocity = overshot ? Vector3(0) : (velocity - stiffness * push) * decay;
    return overshot ? target : target + remaining;
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    Vector3 speed(velocity, 0, 0);
    const Vector3 result = SmoothDamp({current, 0, 0}, {target, 0, 0}, speed, smoothTime, deltaTime);
    velocity = speed.x;
    return result.x;
}

Vector3 Normalized(Vector3 vector) {
    const float length = glm::length(vector);
    return length > kTinyLength ? vector / length : Vector3(0);
}

Vector2 Normalized(Vector2 vector) {
    return Normalized(Vector3(vector, 0));
}

float Angle(Vector3 a, Vector3 b) {
    const float lengths = glm::length(a) * glm::length(b);
    // Rounding can push the cosine just past 1, where acos would give NaN.
    return lengths > 0 ? glm::degrees(std::acos(std::clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f))) : 0;
}

Quaternion AngleAxis(float degrees, Vector3 axis) {
    const Vector3 unit = Normalized(axis);
    return unit == Vector3(0) ? Quaternion() : glm::angleAxis(glm::radians(degrees), unit);
}

Quaternion Euler(Vector3 degrees) {
    return AngleAxis(degrees.y, kUp) * AngleAxis(degrees.x, kRight) * AngleAxis(degrees.z, kForward);
}

Vector3 ToEuler(Quaternion rotation) {
    const glm::mat3 axes = glm::mat3_cast(glm::normalize(rotation));
    // The matrix columns are the turned axes. A positive pitch tips forward down, so a pitch of 30
    // gives a forward y of -0.5 and a sine of 0.5.
    const float sinPitch = std::clamp(-axes[2].y, -1.0f, 1.0f);
    // Looking straight up or down, yaw and roll turn about the same axis; all of it is counted as yaw.
    const bool vertical = std::abs(sinPitch) > 0.99999f;
    const Vector3 degrees = glm::degrees(
        Vector3(std::asin(sinPitch), vertical ? std::atan2(-axes[0].z, axes[0].x) : std::atan2(axes[2].x, axes[2].z),
                vertical ? 0 : std::atan2(axes[0].y, axes[1].y)));
    // Without the cut-off, a rounding error of -0.00005 would wrap to nearly 360 instead of 0.
    const auto wrap = [](float angle) { return std::abs(angle) < 1e-4f ? 0 : Repeat(angle, 360); };
    return {wrap(degrees.x), wrap(degrees.y), wrap(degrees.z)};
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 z = Normalized(forward);
    if (z == Vector3(0)) return {};
    Vector3 x = Normalized(glm::cross(up, z));
    // When up is zero or parallel to forward, another up is chosen. Looking straight up takes -z
    // and straight down +z, so right stays +x in both cases.
    if (x == Vector3(0)) x = Normalized(glm::cross(std::abs(z.y) < 0.9f ? kUp : -z.y * kForward, z));
    return glm::normalize(glm::quat_cast(glm::mat3(x, glm::cross(z, x), z)));
}

Quaternion Slerp(Quaternion from, Quaternion to, float t) {
    return glm::normalize(glm::slerp(from, to, Clamp01(t)));
}

Quaternion Lerp(Quaternion from, Quaternion to, float t) {
    // A quaternion and its negative are the same rotation; flipping one when the dot product is
    // negative blends along the shorter way.
    return glm::normalize(from * (1 - Clamp01(t)) + (glm::dot(from, to) < 0 ? -to : to) * Clamp01(t));
}

float Angle(Quaternion a, Quaternion b) {
    const float dot = std::abs(glm::dot(a, b));
    // Rotations less than about 0.16 degrees apart count as equal, so RotateTowards then returns
    // its target for any step that is not negative.
    return dot > 0.999999f ? 0 : glm::degrees(2 * std::acos(dot));
}

Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    const float angle = Angle(from, to);
    return angle <= maxDegrees ? to : Slerp(from, to, maxDegrees / angle);
}

}  // namespace kinfolds::engine
