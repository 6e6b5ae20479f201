/*
 * Holds a pair of float ends, kept as given and unsorted, with arithmetic on them and a reader for
 * templates.
 */
#pragma once

#include "base/format.h"
#include "base/random.h"
#include "engine/assets/node.h"
#include "engine/scene/math.h"

namespace kinfolds::ui {

// A pair of floats for clamping and drawing random values. Templates write it as [min, max].
struct Range {
    Range() = default;
    Range(float min, float max) : Min(min), Max(max) {}

    void Set(float min, float max) { *this = {min, max}; }
    // Takes the ends in either order, so [5, 1] also gives 4.
    float Distance() const { return std::abs(Max - Min); }
    float Center() const { return Min + (Max - Min) / 2; }
    // Both ends count as inside.
    bool Contains(float value) const { return Min <= value && value <= Max; }
    // Expects Min <= Max: for [5, 1] a value of 3 is below Min and gives 5.
    float Clamp(float value) const { return value < Min ? Min : value > Max ? Max : value; }
    float Lerp(float delta) const { return engine::Lerp(Min, Max, delta); }
    float InverseLerp(float value) const { return engine::InverseLerp(Min, Max, value); }
    float GetRandom() const { return Random::Shared().Range(Min, Max); }
    std::string ToString() const { return Format("[{0} - {1}]", Min, Max); }

    Range operator+(float offset) const { return {Min + offset, Max + offset}; }
    Range operator-(float offset) const { return {Min - offset, Max - offset}; }
    // A negative factor turns the ends round: [1, 2] times -1 is [-1, -2], in which Contains finds
    // no value.
    Range operator*(float factor) const { return {Min * factor, Max * factor}; }
    Range operator/(float divisor) const { return {Min / divisor, Max / divisor}; }
    bool operator==(const Range&) const = default;

    float Min = 0;
    float Max = 1;
};

inline void ReadValue(const engine::Node& node, Range& range) {
    const auto ends = node.As<engine::Vector2>();
    range.Set(ends.x, ends.y);
}

}  // namespace kinfolds::ui
