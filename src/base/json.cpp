#include "base/json.h"

#include <fmt/format.h>

#include "base/exceptions.h"
#include "base/numbers.h"

namespace kinfolds {

Json ParseJson(std::string_view text) {
    static constexpr int kMaxDepth = 128;
    try {
        return Json::parse(text, [](int depth, Json::parse_event_t, Json&) {
            if (depth > kMaxDepth) throw FormatException("JSON is nested too deeply.");
            return true;
        });
    } catch (const Json::exception& error) {
        throw FormatException(error.what());
    }
}

std::optional<Json> TryParseJson(std::string_view text) {
    try {
        return std::optional<Json>(std::in_place, ParseJson(text));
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
