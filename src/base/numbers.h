#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

namespace kinfolds {

// Reads a whole text as a 32- or 64-bit integer, float, double or bool, whatever the process's locale. White space
// around it and a leading sign are allowed. Empty when it is not such a value or does not fit.
template <class T>
std::optional<T> TryParse(std::string_view text);

// As TryParse, but throws FormatException.
template <class T>
T Parse(std::string_view text);

// The one conversion from floating point to integer: cuts toward zero, stops at the type's limits, and NaN is 0.
template <std::integral To = int, std::floating_point From>
constexpr To ToInt(From value) {
    if (value != value) return 0;  // NOLINT(misc-redundant-expression): the NaN test that a constexpr function can make
    if (value <= static_cast<From>(std::numeric_limits<To>::min())) return std::numeric_limits<To>::min();
    if (value >= static_cast<From>(std::numeric_limits<To>::max())) return std::numeric_limits<To>::max();
    return static_cast<To>(value);
}

// Halves go to the even neighbour.
template <std::integral To = int, std::floating_point From>
To RoundToInt(From value) {
    return ToInt<To>(std::nearbyint(value));
}

template <std::integral To = int, std::floating_point From>
To FloorToInt(From value) {
    return ToInt<To>(std::floor(value));
}

template <std::integral To = int, std::floating_point From>
To CeilToInt(From value) {
    return ToInt<To>(std::ceil(value));
}

// Converts between integer types, stopping at the target's limits.
template <std::integral To, std::integral From>
constexpr To Saturate(From value) {
    if (std::cmp_less(value, std::numeric_limits<To>::min())) return std::numeric_limits<To>::min();
    if (std::cmp_greater(value, std::numeric_limits<To>::max())) return std::numeric_limits<To>::max();
    return static_cast<To>(value);
}

template <std::integral T>
constexpr T SaturatingAdd(T a, T b) {
    T sum{};
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <std::integral T>
constexpr T SaturatingMultiply(T a, T b) {
    T product{};
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    return (a > 0) == (b > 0) ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

// Two's-complement arithmetic, for the formulas in which wrapping round is the rule.
template <std::integral T>
constexpr T WrappingAdd(T a, T b) {
    T sum{};
    __builtin_add_overflow(a, b, &sum);
    return sum;
}

template <std::integral T>
constexpr T WrappingMultiply(T a, T b) {
    T product{};
    __builtin_mul_overflow(a, b, &product);
    return product;
}

}  // namespace kinfolds
