#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "base/enum_names.h"

namespace kinfolds {

// One value for Format: a number, a text, a bool ("True", "False"), an enum (its name), an optional (empty when
// absent) or anything with a ToString method.
class FormatArg {
public:
    using Value = std::variant<std::int64_t, std::uint64_t, float, double, std::string>;

    template <class T>
    FormatArg(const T& value) : m_value(Convert(value)) {}

    // `pattern` is empty, or N (grouped), F, D, X or G with an optional count, or a picture such as "00" or "#,0.##".
    std::string ToString(std::string_view pattern = {}) const;

private:
    template <class T>
    static Value Convert(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            return std::string(value ? "True" : "False");
        } else if constexpr (std::is_same_v<T, char>) {
            return std::string(1, value);
        } else if constexpr (NamedEnum<T>) {
            return EnumName(value);
        } else if constexpr (std::is_floating_point_v<T>) {
            return value;
        } else if constexpr (std::is_unsigned_v<T>) {
            return static_cast<std::uint64_t>(value);
        } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
            return static_cast<std::int64_t>(value);
        } else if constexpr (requires { value.ToString(); }) {
            return std::string(value.ToString());
        } else if constexpr (requires { value.has_value(); }) {
            return value ? Convert(*value) : Value(std::string());
        } else {
            return std::string(value);
        }
    }

    Value m_value;
};

// Fills "{0}" and "{1:N0}"; "{{" and "}}" are braces. Never uses the process's locale. A malformed text or an index
// without an argument throws FormatException.
std::string FormatList(std::string_view text, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view text, const Args&... args) {
    return FormatList(text, std::array<FormatArg, sizeof...(Args)>{FormatArg(args)...});
}

// One value as Format would write it: ToText(1234, "N0") is "1,234".
inline std::string ToText(const FormatArg& value, std::string_view pattern = {}) {
    return value.ToString(pattern);
}

}  // namespace kinfolds
