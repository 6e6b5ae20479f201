/*
 * Shapes the string once, then turns it into the quads of a mesh. The shape is cached in m_shaped,
 * and a change of text, size or markup goes through Reshape, which drops it; the next reader
 * builds it anew through Shaped. BuildMesh fits the font size, places the glyphs and adds quads
 * from back to front: selection, shadows and outlines, letters with underlines, caret. The caret
 * must come last, because it may shift the whole mesh.
 */
#include "engine/ui/text/text.h"

#include <algorithm>

#include "engine/assets/fields.h"
#include "engine/ui/text/glyph_atlas.h"
#include "engine/ui/text/shaped_text.h"

namespace kinfolds::engine {
namespace {

// In ems. A wider outline would reach the edge of the glyphs' distance fields.
constexpr float kMaxOutline = 0.2f;
// Sideways shift for each unit of height above the pen.
constexpr float kItalicSlant = 0.2f;
constexpr float kStrokeWidth = 0.07f;

// The box, the offsets and the drop are in ems, so they are scaled by the glyph's size: at size 40
// a drop of 0.05 lowers the glyph by 2.
void AddGlyph(UiMesh& mesh, const PlacedGlyph& glyph, Color color, float outline, float drop) {
    const AtlasGlyph found = GlyphAtlas::Shared().Find(*glyph.shape->font, glyph.shape->index);
    const Vector2 offset(found.box.min.x + glyph.shape->offsetX, found.box.min.y + glyph.shape->offsetY - drop);
    const Vector2 corner = glyph.pen + offset * glyph.size;
    const std::size_t first = mesh.size();
    AddQuad(mesh, {corner, found.box.size * glyph.size},
            {.color = color, .fill = UiVertex::Glyph, .outline = outline * Font::kFieldEm}, found.uvTopLeft,
            found.uvBottomRight);
    // Starts at the first vertex that this call added, so earlier glyphs are not slanted again. A
    // corner 30 above the pen moves 6 to the right, one 10 below it moves 2 to the left.
    for (std::size_t i = first; glyph.style->italic && i < mesh.size(); ++i) {
        mesh[i].position.x += (mesh[i].position.y - glyph.pen.y) * kItalicSlant;
    }
}

// At size 40 the stroke is 2.8 thick and its lower edge lies 7 below the pen.
void AddUnderline(UiMesh& mesh, const PlacedGlyph& glyph, Color color) {
    const float stroke = kStrokeWidth * glyph.size;
    AddQuad(mesh, {glyph.pen - Vector2(0, 2.5f * stroke), {glyph.shape->advance * glyph.size, stroke}},
            {.color = color});
}

}  // namespace

void Text::Describe(Fields<Text>& fields) {
    fields.Base<Graphic>();
    fields.Optional("text", &Text::m_text);
    fields.Optional("font", &Text::m_font);
    fields.Optional("size", &Text::m_fontSize);
    fields.Optional("minSize", &Text::m_minSize);
    fields.Optional("align", &Text::m_alignment);
    fields.Optional("bold", &Text::m_bold);
    fields.Optional("wrap", &Text::m_wrap);
    fields.Optional("richText", &Text::m_richText);
    fields.Optional("lineSpacing", &Text::m_lineSpacing);
    fields.Optional("letterSpacing", &Text::m_letterSpacing);
    fields.Optional("outline", &Text::m_outline);
    fields.Optional("shadow", &Text::m_shadow);
    fields.Optional("outlineColor", &Text::m_outlineColor);
}

void Text::SetText(std::string text) {
    if (text == m_text) return;
    m_text = std::move(text);
    Reshape();
}

const std::string& Text::PlainText() const {
    return Shaped().Plain();
}

void Text::SetFontSize(float size) {
    // The exchange stores the new size and yields the old one. The shape depends on the size too,
    // since ParseMarkup is given it.
    if (std::exchange(m_fontSize, size) != size) Reshape();
}

void Text::SetRichText(bool richText) {
    if (std::exchange(m_richText, richText) != richText) Reshape();
}

void Text::SetCaret(std::optional<std::size_t> byte, bool lit) {
    Change(m_caret, byte);
    Change(m_caretIsLit, lit);
}

void Text::Reshape() {
    m_shaped.reset();
    SetMeshDirty();
    Layout::ContentChanged(GetRectTransform());
}

// The reference is good only until the next Reshape, which releases the cached shape.
const ShapedText& Text::Shaped() const {
    if (!m_shaped) {
        m_shaped = std::make_shared<ShapedText>(m_richText ? ParseMarkup(m_text, m_fontSize) : WithoutMarkup(m_text),
                                                m_font, m_bold, m_letterSpacing);
    }
    return *m_shaped;
}

TextSetting Text::Setting(float fontSize) const {
    const RectTransform& rect = GetRectTransform();
    // A rectangle that takes its width from the text cannot also limit the text, so wrapping is
    // off there.
    return {fontSize, m_lineSpacing, rect.Size().x, m_wrap && !rect.HasAutoSize(Horizontal)};
}

float Text::FittedFontSize() const {
    // The minimum never exceeds the font size: at size 40 it is 20 by default, and a minSize of 60
    // counts as 40.
    const float minSize = std::min(m_fontSize, m_minSize.value_or(m_fontSize / 2));
    return Shaped().FitSize(Setting(m_fontSize), GetRectTransform().Size().y, minSize);
}

std::optional<float> Text::PreferredSize(Axis axis) {
    // Measured at the full size rather than the fitted one, so that the shrinking does not feed
    // back into the layout.
    return Shaped().Measure(Setting(m_fontSize))[axis];
}

bool Text::IsMeshStale() const {
    return m_atlasGeneration != GlyphAtlas::Shared().Generation();
}

void Text::BuildMesh(UiMesh& mesh, const Rect& area) {
    // Taken before any glyph is looked up: if a lookup changes the generation, IsMeshStale then
    // reports this mesh as stale.
    m_atlasGeneration = GlyphAtlas::Shared().Generation();
    const std::vector<PlacedGlyph> glyphs =
        Shaped().Place(Setting(FittedFontSize()), area, AlignmentFactors(m_alignment));

    if (m_selected) AddSelection(mesh, glyphs);
    // All outlines go first, so that none covers the letter before it.
    Color outlineColor = m_outlineColor;
    // The outline fades along with the text.
    outlineColor.a *= GetColor().a;
    for (const PlacedGlyph& glyph : glyphs) {
        if (m_shadow > 0) AddGlyph(mesh, glyph, outlineColor, std::min(m_outline, kMaxOutline), m_shadow);
        if (m_outline > 0) AddGlyph(mesh, glyph, outlineColor, std::min(m_outline, kMaxOutline), 0);
    }
    for (const PlacedGlyph& glyph : glyphs) {
        Color color = glyph.style->color.value_or(GetColor());
        // A colour from the markup replaces the text's own but still fades with it: alpha 0.8 in a
        // text at 0.5 gives 0.4.
        if (glyph.style->color) color.a *= GetColor().a;
        AddGlyph(mesh, glyph, color, 0, 0);
        if (glyph.style->underline) AddUnderline(mesh, glyph, color);
    }
    if (m_caret) AddCaret(mesh, glyphs, area);
}

void Text::AddSelection(UiMesh& mesh, const std::vector<PlacedGlyph>& glyphs) const {
    if (glyphs.empty()) return;
    const float size = FittedFontSize();
    const PlacedGlyph& last = glyphs.back();
    const float left = glyphs.front().pen.x;
    const float right = last.pen.x + last.shape->advance * last.size;
    Color color = GetColor();
    color.a *= 0.3f;
    // At size 40 the band reaches from 6 below the first pen to 34 above it.
    AddQuad(mesh, {{left, glyphs.front().pen.y - size * 0.15f}, {right - left, size}}, {.color = color});
}

void Text::AddCaret(UiMesh& mesh, const std::vector<PlacedGlyph>& glyphs, const Rect& area) const {
    const float size = FittedFontSize();
    const Vector2 alignment = AlignmentFactors(m_alignment);
    // Where the caret stands if there are no glyphs. With an area 60 high, size 40 and a vertical
    // factor of 0.5, the foot is 16 above the lower edge.
    Vector2 foot(area.min.x + area.size.x * alignment.x,
                 area.min.y + (area.size.y - size) * (1 - alignment.y) + size * 0.15f);
    for (const PlacedGlyph& glyph : glyphs) {
        foot = glyph.pen;
        // With glyphs at bytes 0, 1 and 3, a caret at 3 stops at the third pen; one at 4 passes
        // them all and ends after the last advance.
        if (glyph.shape->byte >= *m_caret) break;
        foot.x += glyph.shape->advance * glyph.size;
    }
    // Only the drawing depends on the blink. The slide below happens either way, or the line would
    // jump with each blink.
    if (m_caretIsLit)
        AddQuad(mesh, {foot - Vector2(0, size * 0.15f), {kStrokeWidth * size, size}}, {.color = GetColor()});

    // A line too long for its field slides, so that the caret stays in sight.
    const float overshoot = std::max(0.0f, foot.x - area.min.x - area.size.x);
    for (UiVertex& vertex : mesh) {
        vertex.position.x -= overshoot;
    }
}

}  // namespace kinfolds::engine
