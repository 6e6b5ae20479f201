/*
 * Turns tagged text into plain text and the styled spans that cover it. The parser walks the bytes
 * once: a tag it accepts changes the nesting counts or the color and scale stacks, and any other
 * byte is appended in the style then in force. Spans are opened by the first byte after a tag, not
 * by the tag itself.
 */
#include "engine/ui/text/markup.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "base/text.h"
#include "engine/assets/theme.h"

namespace kinfolds::engine {
namespace {

class MarkupParser {
public:
    explicit MarkupParser(float fontSize) : m_fontSize(fontSize) {}

    StyledText Parse(std::string_view text) {
        for (std::size_t at = 0; at < text.size();) {
            // A '<' that starts no accepted tag is appended alone and the scan goes on at the next
            // byte, so in "<<b>" the first '<' is kept and <b> still applies.
            const std::size_t close = text[at] == '<' ? text.find('>', at) : std::string_view::npos;
            if (close != std::string_view::npos && ApplyTag(ToLower(text.substr(at + 1, close - at - 1)))) {
                m_styleChanged = true;
                at = close + 1;
            } else {
                Append(text[at++]);
            }
        }
        return std::move(m_result);
    }

private:
    void Append(char c) {
        // Tags in a row make one span, not empty ones between them. m_styleChanged starts out
        // true, so the first byte always opens a span and back() below is valid.
        if (std::exchange(m_styleChanged, false)) m_result.spans.push_back({m_result.plain.size(), 0, Style()});
        m_result.plain += c;
        m_result.spans.back().end = m_result.plain.size();
    }

    SpanStyle Style() const {
        return {m_colors.empty() ? std::nullopt : std::optional(m_colors.back()),
                m_scales.empty() ? 1.0f : m_scales.back(), m_bold > 0, m_italic > 0, m_underline > 0};
    }

    bool ApplyTag(std::string_view tag) {
        if (m_literal && tag != "/noparse") return false;
        const bool closing = tag.starts_with('/');
        // Without '=' the name runs to the end and the value is empty. "color=red" gives "color"
        // and "red"; "/b" gives the name "b" with closing set.
        const std::size_t equals = std::min(tag.find('='), tag.size());
        const std::string_view name = tag.substr(0, equals).substr(closing ? 1 : 0);
        std::string_view value = tag.substr(std::min(equals + 1, tag.size()));
        if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);

        if (name == "b") return Nest(m_bold, closing);
        if (name == "i") return Nest(m_italic, closing);
        if (name == "u") return Nest(m_underline, closing);
        // An unknown color pushes nothing and returns false, which leaves the tag in the text as
        // written.
        if (name == "color") return closing ? Pop(m_colors) : Push(m_colors, Theme::FindColor(std::string(value)));
        if (name == "size") return closing ? Pop(m_scales) : Push(m_scales, ParseScale(value));
        if (name == "noparse") {
            m_literal = !closing;
            return true;
        }
        if (name != "br" && name != "br/") return false;
        Append('\n');
        return true;
    }

    std::optional<float> ParseScale(std::string_view value) const {
        int number = 0;
        const auto parsed = std::from_chars(value.data(), value.data() + value.size(), number);
        if (parsed.ec != std::errc() || number <= 0 || m_fontSize <= 0) return std::nullopt;
        // At a font size of 20, "40" gives 2.0, while "80%" gives 0.8 at any size above zero.
        return static_cast<float>(number) / (value.ends_with('%') ? 100.0f : m_fontSize);
    }

    static bool Nest(int& depth, bool closing) {
        // The floor at zero keeps a stray closing tag from cancelling a later opening one.
        depth = std::max(0, depth + (closing ? -1 : 1));
        return true;
    }

    template <class T>
    static bool Push(std::vector<T>& stack, std::optional<T> value) {
        if (value) stack.push_back(*value);
        return value.has_value();
    }

    template <class T>
    static bool Pop(std::vector<T>& stack) {
        if (!stack.empty()) stack.pop_back();
        return true;
    }

    float m_fontSize;
    StyledText m_result;
    std::vector<Color> m_colors;
    std::vector<float> m_scales;
    int m_bold = 0;
    int m_italic = 0;
    int m_underline = 0;
    bool m_literal = false;
    bool m_styleChanged = true;
};

}  // namespace

StyledText ParseMarkup(std::string_view text, float fontSize) {
    return MarkupParser(fontSize).Parse(text);
}

StyledText WithoutMarkup(std::string_view text) {
    return {std::string(text), {TextSpan{0, text.size(), {}}}};
}

std::string EscapeMarkup(std::string_view text) {
    // "<b>" becomes "<noparse><</noparse>b>". Inside noparse the parser reads "</noparse" after
    // the lone '<', which is not the closing tag, so it keeps that '<' and then meets the real
    // one.
    return ReplaceAll(text, "<", "<noparse><</noparse>");
}

}  // namespace kinfolds::engine
