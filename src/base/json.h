#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_fwd.h"

namespace kinfolds {

// Throws FormatException for malformed text, and for nesting deep enough to exhaust the stack later.
Json ParseJson(std::string_view text);
std::optional<Json> TryParseJson(std::string_view text);

// Compact unless `indent` is given. Bytes that are not UTF-8 are replaced, where dump() would throw.
std::string JsonText(const Json& json, int indent = -1);

// A float as the number it is written as: 0.1f becomes 0.1 and not 0.10000000149. NaN and infinity become 0.
Json JsonFloat(float value);

}  // namespace kinfolds
