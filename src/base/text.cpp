/*
 * Cuts, joins and recases strings byte by byte, independent of locale. Only A to Z and a to z
 * change case, so the bytes of multi-byte UTF-8 characters pass through untouched. Results are new
 * strings, which do not refer to the input.
 */
#include "base/text.h"

#include <algorithm>

namespace kinfolds {
namespace {

constexpr std::string_view kWhitespace = " \t\n\v\f\r";

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::vector<std::string> Split(std::string_view text, char separator, bool removeEmpty) {
    std::vector<std::string> items;
    // The bound includes text.size(), so a trailing separator yields a last empty item: "a," gives
    // "a" and "", and empty text gives one empty item unless removeEmpty is set.
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find(separator, start), text.size());
        if (end > start || !removeEmpty) items.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

std::string Join(const std::vector<std::string>& items, std::string_view separator) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += separator;
        text += items[i];
    }
    return text;
}

std::string Trim(std::string_view text) {
    // Without this check blank text would give npos as the start, and substr would throw.
    if (IsBlank(text)) return {};
    const size_t first = text.find_first_not_of(kWhitespace);
    return std::string(text.substr(first, text.find_last_not_of(kWhitespace) - first + 1));
}

std::string ToLower(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), Lower);
    return result;
}

std::string ToUpper(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), Upper);
    return result;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty `from` matches at 0 without shortening the text, so the loop would never end.
    if (from.empty()) return std::string(text);
    std::string result;
    // Inserted text is not searched again: "aaa" with "aa" replaced by "a" gives "aa".
    for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from)) {
        result.append(text.substr(0, at)).append(to);
        text.remove_prefix(at + from.size());
    }
    return result.append(text);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, {}, Lower, Lower);
}

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(kWhitespace) == std::string_view::npos;
}

int Utf8Length(std::string_view text) {
    // UTF-8 continuation bytes have the form 10xxxxxx; counting the others counts characters'
    // first bytes, so C3 A9 counts as one.
    return static_cast<int>(std::ranges::count_if(text, [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace kinfolds
