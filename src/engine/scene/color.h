#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/math.h"

namespace kinfolds::engine {

// Red, green, blue and opacity from 0 to 1, not premultiplied.
struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    static constexpr Color White() { return {}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static Color FromVector(Vector4 v) { return {v.r, v.g, v.b, v.a}; }
    // "#" with 3, 4, 6 or 8 hexadecimal digits, or one of the basic HTML colour names.
    static std::optional<Color> TryParseHtml(std::string_view text);

    Vector4 ToVector() const { return {r, g, b, a}; }
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // "RRGGBB" or "RRGGBBAA", without the "#".
    std::string ToHtml(bool withAlpha = false) const;

    Color operator+(Color other) const { return FromVector(ToVector() + other.ToVector()); }
    Color operator-(Color other) const { return FromVector(ToVector() - other.ToVector()); }
    Color operator*(Color other) const { return FromVector(ToVector() * other.ToVector()); }
    Color operator*(float factor) const { return FromVector(ToVector() * factor); }
    bool operator==(const Color&) const = default;
};

}  // namespace kinfolds::engine
