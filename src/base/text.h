#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kinfolds {

// Byte-wise helpers for identifiers and data. Casing here is ASCII only; text shown to players goes through ICU.
std::vector<std::string> Split(std::string_view text, char separator, bool removeEmpty = false);
std::string Join(const std::vector<std::string>& items, std::string_view separator);
std::string Trim(std::string_view text);
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool IsBlank(std::string_view text);

inline bool ContainsText(std::string_view text, std::string_view piece) {
    return text.find(piece) != std::string_view::npos;
}

// The number of code points in UTF-8 text.
int Utf8Length(std::string_view text);

}  // namespace kinfolds
