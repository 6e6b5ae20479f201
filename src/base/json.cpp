#include "base/json.h"

#include <fmt/format.h>

#include "base/exceptions.h"
#include "base/numbers.h"

namespace kinfolds {

namespace {

bool WithinDepth(int depth, Json::parse_event_t, Json&) {
    static constexpr int kMaxDepth = 128;
    if (depth > kMaxDepth) throw FormatException("JSON is nested too deeply.");
    return true;
}

}  // namespace

Json ParseJson(std::string_view text) {
    try {
        return Json::parse(text, WithinDepth);
    } catch (const Json::exception& error) {
        throw FormatException(error.what());
    }
}

// A text that is not JSON is common (an empty field, a file cut short), so it is told apart without throwing.
std::optional<Json> TryParseJson(std::string_view text) {
    try {
        Json parsed = Json::parse(text, WithinDepth, false);
        if (parsed.is_discarded()) return std::nullopt;
        return parsed;
    } catch (const FormatException&) {
        return std::nullopt;
    }
}

std::string JsonText(const Json& json, int indent) {
    return json.dump(indent, ' ', false, Json::error_handler_t::replace);
}

Json JsonFloat(float value) {
    return std::isfinite(value) ? Parse<double>(fmt::to_string(value)) : 0.0;
}

}  // namespace kinfolds
