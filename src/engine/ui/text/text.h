#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/ui/drawing/graphic.h"
#include "engine/ui/layout/layout.h"
#include "engine/ui/text/font.h"

namespace kinfolds::engine {

class ShapedText;
struct PlacedGlyph;
struct TextSetting;

// Shows UTF-8 text with markup (see markup.h) and an outline. It wraps at its rectangle's width and shrinks, down to
// half its size unless told otherwise, rather than spill out. It is shaped only when the text changes. The pointer
// passes through it by default.
class Text : public Graphic, public LayoutParticipant {
public:
    static void Describe(Fields<Text>& fields);

    Text() { raycastTarget = false; }

    const std::string& GetText() const { return m_text; }
    void SetText(std::string text);
    // What the player reads: the text without its tags.
    const std::string& PlainText() const;

    float FontSize() const { return m_fontSize; }
    void SetFontSize(float size);
    // Turn it off for anything that a player has typed.
    void SetRichText(bool richText);
    void SetAlignment(Alignment alignment) { Change(m_alignment, alignment); }
    void SetOutlineColor(Color color) { Change(m_outlineColor, color); }
    Color GetOutlineColor() const { return m_outlineColor; }
    // Draws a caret before the character that begins at this byte of the plain text.
    void SetCaret(std::optional<std::size_t> byte, bool lit);
    // Marks the whole text as selected, with a band of its own colour behind it.
    void SetSelected(bool selected) { Change(m_selected, selected); }

    // The size that it is drawn at, after shrinking.
    float FittedFontSize() const;
    std::optional<float> PreferredSize(Axis axis) override;

protected:
    void OnEnable() override { Layout::ContentChanged(GetRectTransform()); }
    void BuildMesh(UiMesh& mesh, const Rect& area) override;
    bool IsMeshStale() const override;

private:
    const ShapedText& Shaped() const;
    TextSetting Setting(float fontSize) const;
    void Reshape();
    void AddCaret(UiMesh& mesh, const std::vector<PlacedGlyph>& glyphs, const Rect& area) const;
    void AddSelection(UiMesh& mesh, const std::vector<PlacedGlyph>& glyphs) const;

    std::string m_text;
    FontFamily m_font = FontFamily::Display;
    float m_fontSize = 40;
    std::optional<float> m_minSize;
    Alignment m_alignment = Alignment::Center;
    bool m_bold = false;
    bool m_wrap = true;
    bool m_richText = true;
    float m_lineSpacing = 1;
    float m_letterSpacing = 0;  // these three in ems
    float m_outline = 0;
    float m_shadow = 0;
    Color m_outlineColor{0, 0, 0, 1};

    std::optional<std::size_t> m_caret;
    bool m_caretIsLit = false;
    bool m_selected = false;
    mutable std::shared_ptr<const ShapedText> m_shaped;
    int m_atlasGeneration = 0;
};

}  // namespace kinfolds::engine
