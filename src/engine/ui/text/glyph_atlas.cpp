/*
 * Packs rendered glyphs into one texture, in shelves that fill from left to right and stack
 * downwards. A lookup that misses renders the glyph, makes room for it and moves the shelf
 * position on. When the square is full, the lookups, placements and shelves are cleared together
 * and the generation goes up, since coordinates handed out earlier no longer hold.
 */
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
    // Add may clear m_glyphs, so the entry is stored only after it returns. A glyph without texels
    // is stored too, which saves rendering it again.
    const AtlasGlyph added = Add(font, glyph);
    m_glyphs[key] = added;
    return added;
}

AtlasGlyph GlyphAtlas::Add(const Font& font, std::uint32_t glyph) {
    const GlyphField field = font.Render(glyph);
    if (field.texels.empty()) return {};

    MakeRoom(field.width, field.height);
    const Vector2 corner(m_shelfUsed, m_shelfTop);
    m_placed.push_back({&font, glyph, {m_shelfUsed, m_shelfTop}});
    m_picture.Write({m_shelfUsed, m_shelfTop}, {field.width, field.height}, field.texels);
    m_shelfUsed += field.width + 1;
    m_shelfHeight = std::max(m_shelfHeight, field.height + 1);

    const Vector2 size(field.width, field.height);
    const Vector2 origin = Vector2(field.left, field.top - field.height) / float{Font::kFieldEm};
    const Vector2 extent = size / float{Font::kFieldEm};
    // Both coordinates are divided by kSize, not by the texture's present height, so they stay
    // right when it grows.
    return {Rect{origin, extent}, corner / float{kSize}, (corner + size) / float{kSize}};
}

void GlyphAtlas::MakeRoom(int width, int height) {
    if (m_shelfUsed + width > kSize) {
        m_shelfTop += m_shelfHeight;
        m_shelfHeight = m_shelfUsed = 0;
    }
    // A row of empty texels stays below every shelf, for the filtering at the glyphs' lower edges.
    if (m_shelfTop + height < kSize) {
        // With 256 rows, a shelf at 230 and a height of 30, the end at 260 does not fit and rows
        // becomes 512.
        int rows = m_picture.Size().y;
        while (m_shelfTop + height >= rows)
            rows *= 2;
        m_picture.Heighten(rows);
        return;
    }
    m_glyphs.clear();
    m_placed.clear();
    const glm::ivec2 size = m_picture.Size();
    m_picture.Write({0, 0}, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size.x) * size.y));
    m_shelfTop = m_shelfHeight = m_shelfUsed = 0;
    ++m_generation;
}

// Each glyph goes back to its recorded corner, so the coordinates in m_glyphs still match.
void GlyphAtlas::WriteAll() {
    for (const auto& [font, glyph, corner] : m_placed) {
        const GlyphField field = font->Render(glyph);
        m_picture.Write(corner, {field.width, field.height}, field.texels);
    }
}

}  // namespace kinfolds::engine
