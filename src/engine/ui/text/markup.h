#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/color.h"

namespace kinfolds::engine {

// What markup has changed about a stretch of text.
struct SpanStyle {
    std::optional<Color> color;
    float scale = 1;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct TextSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    SpanStyle style;
};

// A text without its tags, and the spans that cover it in order.
struct StyledText {
    std::string plain;
    std::vector<TextSpan> spans;
};

// Reads <b>, <i>, <u>, <br>, <color=#rrggbb or theme name>, <size=40 or 80%> and <noparse>. Anything else between angle
// brackets stays as written. `fontSize` is what an absolute size is relative to.
StyledText ParseMarkup(std::string_view text, float fontSize);
StyledText WithoutMarkup(std::string_view text);

// Makes a text that a player typed safe to put inside rich text: it is drawn exactly as it stands.
std::string EscapeMarkup(std::string_view text);

}  // namespace kinfolds::engine
