#pragma once

#include <vector>

#include "engine/scene/math.h"
#include "engine/ui/text/font.h"
#include "engine/ui/text/markup.h"

namespace kinfolds::engine {

// How a shaped text is to be set.
struct TextSetting {
    float fontSize = 36;
    float lineSpacing = 1;
    float width = 0;
    bool wrap = true;
};

struct PlacedGlyph {
    const ShapedGlyph* shape = nullptr;
    const SpanStyle* style = nullptr;
    Vector2 pen{0};
    float size = 0;
};

// A text turned into glyphs, with the places where a line may break. Shaping is the costly step and does not depend on
// the size, so measuring, wrapping and shrinking to fit all work on one shaping.
class ShapedText {
public:
    ShapedText(StyledText text, FontFamily family, bool bold, float letterSpacing);

    const std::string& Plain() const { return m_text.plain; }

    Vector2 Measure(const TextSetting& setting) const;
    // The largest size from `setting.fontSize` down to `minSize` at which the text fits without splitting a word.
    float FitSize(TextSetting setting, float height, float minSize) const;
    // `alignment` runs from (0, 0), the upper left, to (1, 1), the lower right of `box`.
    std::vector<PlacedGlyph> Place(const TextSetting& setting, const Rect& box, Vector2 alignment) const;

private:
    struct Item {
        ShapedGlyph glyph;
        std::size_t span = 0;
        float width = 0;  // in ems of the text's own size
        bool mayBreakBefore = false;
    };
    struct Line {
        std::size_t begin = 0;
        std::size_t end = 0;
        float width = 0;
        float scale = 1;
        bool splitsWord = false;
    };

    void MarkBreaks();
    char FirstByte(std::size_t item) const { return m_text.plain[m_items[item].glyph.byte]; }
    std::vector<Line> BreakLines(const TextSetting& setting) const;
    Line NextLine(std::size_t begin, float maxWidth) const;
    Line MakeLine(std::size_t begin, std::size_t end, bool splitsWord) const;
    static Vector2 Extent(const std::vector<Line>& lines, const TextSetting& setting);

    StyledText m_text;
    std::vector<Item> m_items;
    float m_capHeight;
};

}  // namespace kinfolds::engine
