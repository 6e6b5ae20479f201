#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kinfolds {

struct EnumEntry {
    int value;
    std::string name;
};

namespace detail {

constexpr int kLowestNamedValue = -1;
constexpr int kNamedValueCount = 128;

// The compiler spells out the enumerators in this function's signature, which saves a hand-kept table for each enum.
template <auto... Values>
const char* SpellValues() {
    return __PRETTY_FUNCTION__;
}

template <class E, int... Offsets>
const char* SpellEnum(std::integer_sequence<int, Offsets...>) {
    return SpellValues<static_cast<E>(Offsets + kLowestNamedValue)...>();
}

std::vector<EnumEntry> ReadEnumSpelling(std::string_view spelling);
std::string FindEnumName(const std::vector<EnumEntry>& entries, int value);
std::optional<int> FindEnumValue(const std::vector<EnumEntry>& entries, std::string_view name, bool ignoreCase);

}  // namespace detail

// An `enum class`, or an enum with a stated underlying type.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { E{0}; };

// The enumerators with values from -1 to 126, in order of value.
template <NamedEnum E>
const std::vector<EnumEntry>& EnumEntries() {
    static const auto s_entries =
        detail::ReadEnumSpelling(detail::SpellEnum<E>(std::make_integer_sequence<int, detail::kNamedValueCount>()));
    return s_entries;
}

// The enumerator as it is spelt in the code, or its number when it has no name.
template <NamedEnum E>
std::string EnumName(E value) {
    return detail::FindEnumName(EnumEntries<E>(), static_cast<int>(value));
}

template <NamedEnum E>
std::optional<E> ParseEnum(std::string_view name, bool ignoreCase = false) {
    const auto value = detail::FindEnumValue(EnumEntries<E>(), name, ignoreCase);
    return value ? std::optional(static_cast<E>(*value)) : std::nullopt;
}

template <NamedEnum E>
std::vector<E> EnumValues() {
    std::vector<E> values;
    for (const EnumEntry& entry : EnumEntries<E>()) {
        values.push_back(static_cast<E>(entry.value));
    }
    return values;
}

}  // namespace kinfolds
