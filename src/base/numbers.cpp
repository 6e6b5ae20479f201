/*
 * Turns text into bools and numbers, the latter with std::from_chars, which ignores the locale.
 * TryParse does the work and Parse turns its empty answer into an exception. The template bodies
 * stand here, so the list at the end decides which types other sources can link against.
 */
#include "base/numbers.h"

#include <charconv>

#include "base/exceptions.h"
#include "base/text.h"

namespace kinfolds {

template <class T>
std::optional<T> TryParse(std::string_view text) {
    const std::string trimmed = Trim(text);
    if constexpr (std::is_same_v<T, bool>) {
        if (EqualsIgnoreCase(trimmed, "true")) return true;
        if (EqualsIgnoreCase(trimmed, "false")) return false;
        return std::nullopt;
    } else {
        // from_chars takes no leading plus, so one is skipped: "+5" reads as 5. "+-5" keeps its
        // plus and is refused.
        const bool plus = trimmed.starts_with('+') && !trimmed.starts_with("+-");
        const char* end = trimmed.data() + trimmed.size();
        T value{};
        const auto [stop, error] = std::from_chars(trimmed.data() + (plus ? 1 : 0), end, value);
        // Refuses values out of range and text left over, as in "12a".
        if (error != std::errc() || stop != end) return std::nullopt;
        return value;
    }
}

template <class T>
T Parse(std::string_view text) {
    if (const auto value = TryParse<T>(text)) return *value;
    throw FormatException("\"" + std::string(text) + "\" is not in a correct format.");
}

#define KINFOLDS_PARSABLE(T)                                 \
    template std::optional<T> TryParse<T>(std::string_view); \
    template T Parse<T>(std::string_view);
KINFOLDS_PARSABLE(bool)
KINFOLDS_PARSABLE(std::int32_t)
KINFOLDS_PARSABLE(std::uint32_t)
KINFOLDS_PARSABLE(std::int64_t)
KINFOLDS_PARSABLE(std::uint64_t)
KINFOLDS_PARSABLE(float)
KINFOLDS_PARSABLE(double)

}  // namespace kinfolds
