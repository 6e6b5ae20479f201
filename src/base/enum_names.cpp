/*
 * Turns the compiler's spelling of a list of enum values into a table of values and names, and
 * looks names and values up in that table from top to bottom.
 */
#include "base/enum_names.h"

#include <cctype>

#include "base/text.h"

namespace kinfolds::detail {

std::vector<EnumEntry> ReadEnumSpelling(std::string_view spelling) {
    // The list opens with < or { depending on the compiler; either is one character, so the same
    // length skips both.
    spelling = spelling.substr(spelling.find("Values = ") + std::string_view("Values = <").size());
    spelling = spelling.substr(0, spelling.find_last_of(">}"));
    std::vector<EnumEntry> entries;
    int value = kLowestNamedValue;
    for (const std::string& item : Split(spelling, ',')) {
        // A value without a name is spelt as a cast, "(Colour)7".
        const std::string name = item.substr(item.find_last_of(":) ") + 1);
        if (!name.empty() && (std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
            entries.push_back({value, name});
        // Unnamed values count too: in "(Colour)-1, Colour::Red" the first is left out and Red
        // still gets 0.
        ++value;
    }
    return entries;
}

std::string FindEnumName(const std::vector<EnumEntry>& entries, int value) {
    for (const EnumEntry& entry : entries) {
        if (entry.value == value) return entry.name;
    }
    return std::to_string(value);
}

std::optional<int> FindEnumValue(const std::vector<EnumEntry>& entries, std::string_view name, bool ignoreCase) {
    for (const EnumEntry& entry : entries) {
        if (ignoreCase ? EqualsIgnoreCase(entry.name, name) : entry.name == name) return entry.value;
    }
    return std::nullopt;
}

}  // namespace kinfolds::detail
