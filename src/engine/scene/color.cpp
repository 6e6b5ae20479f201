/*
 * Converts colours to and from hexadecimal text. A name is looked up in lower case and its hex
 * form goes through the same parser, so names and digits share one path.
 */
#include "engine/scene/color.h"

#include <charconv>
#include <map>

#include "base/format.h"
#include "base/numbers.h"
#include "base/text.h"

namespace kinfolds::engine {

std::optional<Color> Color::TryParseHtml(std::string_view text) {
    static const std::map<std::string, std::string_view> s_names = {
        {"aqua", "#0ff"},      {"black", "#000"},       {"blue", "#00f"},         {"brown", "#a52a2a"},
        {"cyan", "#0ff"},      {"darkblue", "#00008b"}, {"fuchsia", "#f0f"},      {"gray", "#808080"},
        {"green", "#008000"},  {"grey", "#808080"},     {"lightblue", "#add8e6"}, {"lime", "#0f0"},
        {"magenta", "#f0f"},   {"maroon", "#800000"},   {"navy", "#000080"},      {"olive", "#808000"},
        {"orange", "#ffa500"}, {"purple", "#800080"},   {"red", "#f00"},          {"silver", "#c0c0c0"},
        {"teal", "#008080"},   {"white", "#fff"},       {"yellow", "#ff0"},       {"clear", "#0000"}};
    if (!text.starts_with('#')) {
        const auto named = s_names.find(ToLower(text));
        return named == s_names.end() ? std::nullopt : TryParseHtml(named->second);
    }
    text.remove_prefix(1);
    if (text.size() != 3 && text.size() != 4 && text.size() != 6 && text.size() != 8) return std::nullopt;
    const size_t width = text.size() <= 4 ? 1 : 2;
    // Starting from ones leaves alpha opaque when only three or six digits are given.
    Vector4 channels(1);
    for (int i = 0; !text.empty(); ++i, text.remove_prefix(width)) {
        unsigned value = 0;
        // Parsing stops at the first character that is not a hex digit, so "1g" ends one short and
        // is refused.
        if (std::from_chars(text.data(), text.data() + width, value, 16).ptr != text.data() + width)
            return std::nullopt;
        // Dividing a single digit by 15 equals doubling it: "8" is 8/15, the same as "88",
        // 136/255.
        channels[i] = static_cast<float>(value) / (width == 1 ? 15.0f : 255.0f);
    }
    return FromVector(channels);
}

std::string Color::ToHtml(bool withAlpha) const {
    // Clamping first keeps each channel to two digits: 2.0 becomes 255, "FF".
    const auto hex = [](float channel) { return ToText(RoundToInt(Clamp01(channel) * 255), "X2"); };
    return hex(r) + hex(g) + hex(b) + (withAlpha ? hex(a) : "");
}

}  // namespace kinfolds::engine
