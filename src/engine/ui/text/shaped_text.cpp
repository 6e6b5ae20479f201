/*
 * Shapes styled text once, then wraps, measures, fits and places it at any font size. The
 * constructor turns each span into items whose widths are in ems of the text's own size, and marks
 * where lines may break. BreakLines divides the available width by the font size to compare in the
 * same unit, and Measure, FitSize and Place all start from its lines. Only their results are
 * multiplied by the font size.
 */
#include "engine/ui/text/shaped_text.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace kinfolds::engine {
namespace {

constexpr float kLineHeight = 1.2f;  // ems
constexpr float kSlack = 0.01f;      // so that a text given exactly its own width does not wrap through rounding

// For each byte of the text, whether a line may begin there.
std::vector<bool> FindLineStarts(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    // Opened once and pointed at the new text on each call, so its position and text are shared
    // between calls.
    static const icu::LocalUBreakIteratorPointer breaker(ubrk_open(UBRK_LINE, "en", nullptr, 0, &status));
    const icu::LocalUTextPointer source(
        utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status));
    // Boundaries are byte offsets and include the end of the text, hence the extra element. "ab
    // cd" marks 3 and 5. On failure nothing is marked, and wrapping can then only split between
    // glyphs.
    std::vector<bool> starts(text.size() + 1);
    if (breaker.isNull()) return starts;
    ubrk_setUText(breaker.getAlias(), source.getAlias(), &status);
    if (U_FAILURE(status)) return starts;
    for (int at = ubrk_next(breaker.getAlias()); at != UBRK_DONE; at = ubrk_next(breaker.getAlias())) {
        starts[at] = true;
    }
    return starts;
}

}  // namespace

ShapedText::ShapedText(StyledText text, FontFamily family, bool bold, float letterSpacing)
    : m_text(std::move(text)), m_capHeight(Font::Get(family, bold).CapHeight()) {
    for (std::size_t index = 0; index < m_text.spans.size(); ++index) {
        const TextSpan& span = m_text.spans[index];
        const std::string_view run = std::string_view(m_text.plain).substr(span.begin, span.end - span.begin);
        for (ShapedGlyph glyph : Font::Get(family, bold || span.style.bold).Shape(run)) {
            // Shape counts bytes from the start of the run; from here on they count from the start
            // of the whole plain text.
            glyph.byte += static_cast<std::uint32_t>(span.begin);
            const bool isControl = static_cast<unsigned char>(m_text.plain[glyph.byte]) < ' ';
            glyph.advance = isControl ? 0 : glyph.advance + letterSpacing;
            // The width includes the span's scale: an advance of 0.5 with 0.1 of letter spacing at
            // scale 2 is 1.2 ems.
            m_items.push_back({glyph, index, glyph.advance * span.style.scale});
        }
    }
    MarkBreaks();
}

void ShapedText::MarkBreaks() {
    // Breaks are sought in the whole text, not span by span, so a style change inside a word does
    // not let a line break there.
    const std::vector<bool> starts = FindLineStarts(m_text.plain);
    for (Item& item : m_items) {
        item.mayBreakBefore = starts[item.glyph.byte];
    }
}

ShapedText::Line ShapedText::MakeLine(std::size_t begin, std::size_t end, bool splitsWord) const {
    Line line{begin, end, 0, begin == end ? 1.0f : 0.0f, splitsWord};
    float pen = 0;
    for (std::size_t i = begin; i < end; ++i) {
        pen += m_items[i].width;
        // Spaces and newlines move the pen but do not set the width, so those at the end of a line
        // do not count when it is aligned or measured.
        if (FirstByte(i) != ' ' && FirstByte(i) != '\n') line.width = pen;
        line.scale = std::max(line.scale, m_text.spans[m_items[i].span].style.scale);
    }
    return line;
}

ShapedText::Line ShapedText::NextLine(std::size_t begin, float maxWidth) const {
    float pen = 0;
    std::size_t lastBreak = begin;
    for (std::size_t i = begin; i < m_items.size(); ++i) {
        if (FirstByte(i) == '\n') return MakeLine(begin, i + 1, false);
        // Noted before the overflow test, so that the glyph that does not fit can itself begin the
        // next line.
        if (m_items[i].mayBreakBefore) lastBreak = i;
        pen += m_items[i].width;
        // The first glyph is taken even if it is too wide, so each line advances and BreakLines
        // ends. Spaces may hang over the edge. With glyphs of 0.5 em and a maximum of 2, "ab cd"
        // overflows at 'd' and breaks before 'c'.
        if (pen <= maxWidth || i == begin || FirstByte(i) == ' ') continue;
        return lastBreak > begin ? MakeLine(begin, lastBreak, false) : MakeLine(begin, i, true);
    }
    return MakeLine(begin, m_items.size(), false);
}

std::vector<ShapedText::Line> ShapedText::BreakLines(const TextSetting& setting) const {
    const bool wraps = setting.wrap && setting.fontSize > 0;
    const float maxWidth = wraps ? (setting.width + kSlack) / setting.fontSize : std::numeric_limits<float>::max();
    std::vector<Line> lines;
    for (std::size_t begin = 0; begin < m_items.size(); begin = lines.back().end) {
        lines.push_back(NextLine(begin, maxWidth));
    }
    return lines;
}

Vector2 ShapedText::Extent(const std::vector<Line>& lines, const TextSetting& setting) {
    Vector2 ems(0);
    for (const Line& line : lines) {
        ems.x = std::max(ems.x, line.width);
        // Line spacing applies between lines, not after the last. Two lines of scale 1 at spacing
        // 1.5 and size 20 are (1.8 + 1.2) * 20 = 60 high.
        ems.y += line.scale * kLineHeight * (&line == &lines.back() ? 1 : setting.lineSpacing);
    }
    return ems * setting.fontSize;
}

Vector2 ShapedText::Measure(const TextSetting& setting) const {
    return Extent(BreakLines(setting), setting);
}

float ShapedText::FitSize(TextSetting setting, float height, float minSize) const {
    constexpr float kStep = 0.95f;
    // Lines are broken anew at each size, as a smaller size fits more ems across: 40, 38, 36.1 and
    // so on. If no step fits, minSize is returned without being tested.
    for (; setting.fontSize > std::max(minSize, 1.0f); setting.fontSize *= kStep) {
        const std::vector<Line> lines = BreakLines(setting);
        const Vector2 extent = Extent(lines, setting);
        // The air above the first line and below the last may hang out of the box.
        const float inkHeight = extent.y - (kLineHeight - 1) * setting.fontSize;
        // One line at size 40 is 48 high but counts as 40 here.
        if (extent.x <= setting.width + kSlack && inkHeight <= height + kSlack &&
            std::ranges::none_of(lines, &Line::splitsWord)) {
            return setting.fontSize;
        }
    }
    return minSize;
}

std::vector<PlacedGlyph> ShapedText::Place(const TextSetting& setting, const Rect& box, Vector2 alignment) const {
    const std::vector<Line> lines = BreakLines(setting);
    // The y axis points up. Text 40 high centred in a box from 0 to 100 starts at 100 - 60 * 0.5 =
    // 70.
    float top = box.min.y + box.size.y - (box.size.y - Extent(lines, setting).y) * alignment.y;
    std::vector<PlacedGlyph> placed;
    for (const Line& line : lines) {
        // Capitals sit in the middle of their line, which is what looks centred on a button.
        const float lineSize = line.scale * setting.fontSize;
        Vector2 pen(box.min.x + (box.size.x - line.width * setting.fontSize) * alignment.x,
                    top - lineSize * (kLineHeight + m_capHeight) / 2);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Item& item = m_items[i];
            const SpanStyle& style = m_text.spans[item.span].style;
            if (static_cast<unsigned char>(FirstByte(i)) >= ' ') {
                // The pointers lead into m_items and m_text, so the placed glyphs must not outlive
                // this object. The size takes in the span's scale here, while item.width below
                // already holds it.
                placed.push_back({&item.glyph, &style, pen, style.scale * setting.fontSize});
            }
            pen.x += item.width * setting.fontSize;
        }
        top -= lineSize * kLineHeight * setting.lineSpacing;
    }
    return placed;
}

}  // namespace kinfolds::engine
