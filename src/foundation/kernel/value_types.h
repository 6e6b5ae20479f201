/*
 * Small value structs for points, integer pairs and intervals, with scalar helpers that the
 * interval reuses for clamping and normalizing. Equality compares member by member, so a struct
 * that holds a NaN is not equal even to itself.
 */
#pragma once

#include <cmath>
#include <string>

namespace kinfolds::foundation {

struct Float2 {
    float x = 0;
    float y = 0;

    // Skips the square root, so compare the result with a squared radius: from (0, 0) to (3, 4) it
    // is 25.
    float DistanceToSqr(Float2 other) const { return (x - other.x) * (x - other.x) + (y - other.y) * (y - other.y); }

    friend bool operator==(const Float2&, const Float2&) = default;
};

// A point in the world for code that links without the engine; y is up.
struct Float3 {
    float x = 0;
    float y = 0;
    float z = 0;

    // Drops the height; the world's z becomes the `y` of the result.
    Float2 ToFloat2XZ() const { return {x, z}; }

    float DistanceToSqr(Float3 other) const {
        return (x - other.x) * (x - other.x) + (y - other.y) * (y - other.y) + (z - other.z) * (z - other.z);
    }

    std::string ToString() const;

    friend bool operator==(const Float3&, const Float3&) = default;
};

struct Int2 {
    int x = 0;
    int y = 0;

    friend bool operator==(const Int2&, const Int2&) = default;
};

struct MathUtils {
    // In effect exact equality, with two NaNs counting as equal.
    static bool NearlyEqual(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

    // The lower bound is tested first, which matters when the bounds are reversed: Clamp(5, 10, 0)
    // gives 10 and Clamp(15, 10, 0) gives 0. A NaN fails both tests and comes back unchanged.
    static float Clamp(float value, float min, float max) { return value < min ? min : value > max ? max : value; }
    static float Clamp01(float value) { return value <= 0 ? 0 : value > 1 ? 1 : value; }
    // `min` and `max` must differ, as they form the divisor. A value outside them gives a result
    // outside 0 to 1.
    static float Normalize(float value, float min, float max) { return (value - min) / (max - min); }

    static float Remap(float value, float from1, float to1, float from2, float to2) {
        // Remap(15, 10, 20, 0, 100) normalizes to 0.5 and gives 50. Nothing is clamped, so 25
        // gives 150.
        return Normalize(value, from1, to1) * (to2 - from2) + from2;
    }
};

// An interval of floats. Nothing keeps `min` below `max`, and only Clamp clamps.
struct Range {
    float min = 0;
    float max = 1;

    Range() = default;
    Range(float minimum, float maximum) : min(minimum), max(maximum) {}

    void Set(float minimum, float maximum) { *this = {minimum, maximum}; }

    float distance() const { return std::abs(max - min); }
    float center() const { return min * 0.5f + max * 0.5f; }
    // This form gives exactly `min` at 0 and exactly `max` at 1 for finite ends; other values of
    // `t` extrapolate.
    float Lerp(float t) const { return (1 - t) * min + max * t; }
    float InverseLerp(float value) const { return MathUtils::Normalize(value, min, max); }
    float Clamp(float value) const { return MathUtils::Clamp(value, min, max); }
    // Both ends belong to the interval, and one whose `min` is above its `max` contains nothing.
    bool Contains(float value) const { return min <= value && value <= max; }
    std::string ToString() const;

    Range operator+(float offset) const { return {min + offset, max + offset}; }
    Range operator-(float offset) const { return *this + -offset; }
    // A negative factor reverses the ends: [1, 2] times -1 has `min` -1 and `max` -2.
    Range operator*(float factor) const { return {min * factor, max * factor}; }
    Range operator/(float divisor) const { return *this * (1 / divisor); }

    friend bool operator==(const Range&, const Range&) = default;
};

}  // namespace kinfolds::foundation
