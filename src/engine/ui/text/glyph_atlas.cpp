#include "engine/ui/text/glyph_atlas.h"

#include <algorithm>

#include "engine/ui/text/font.h"

namespace kinfolds::engine {

GlyphAtlas& GlyphAtlas::Shared() {
    static GlyphAtlas atlas;
    return atlas;
}

AtlasGlyph GlyphAtlas::Find(const Font& font, std::uint32_t glyph) {
    const auto key = std::pair(&font, glyph);
    if (const auto found = m_glyphs.find(key); found != m_glyphs.end()) return found->second;
    const AtlasGlyph added = Add(font, glyph);
    m_glyphs[key] = added;
    return added;
}

AtlasGlyph GlyphAtlas::Add(const Font& font, std::uint32_t glyph) {
    const GlyphField field = font.Render(glyph);
    if (field.texels.empty()) return {};

    MakeRoom(field.width, field.height);
    const Vector2 corner(m_shelfUsed, m_shelfTop);
    m_picture.Write({m_shelfUsed, m_shelfTop}, {field.width, field.height}, field.texels);
    m_shelfUsed += field.width + 1;
    m_shelfHeight = std::max(m_shelfHeight, field.height + 1);

    const Vector2 size(field.width, field.height);
    const Vector2 origin = Vector2(field.left, field.top - field.height) / float{Font::kFieldEm};
    const Vector2 extent = size / float{Font::kFieldEm};
    return {Rect{origin, extent}, corner / float{kSize}, (corner + size) / float{kSize}};
}

void GlyphAtlas::MakeRoom(int width, int height) {
    if (m_shelfUsed + width > kSize) {
        m_shelfTop += m_shelfHeight;
        m_shelfHeight = m_shelfUsed = 0;
    }
    if (m_shelfTop + height < kSize) return;
    m_glyphs.clear();
    m_picture.Write({0, 0}, {kSize, kSize}, std::vector<std::uint8_t>(std::size_t{kSize} * kSize));
    m_shelfTop = m_shelfHeight = m_shelfUsed = 0;
    ++m_generation;
}

}  // namespace kinfolds::engine
