#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "engine/render/gl/texture.h"
#include "engine/scene/math.h"

namespace kinfolds::engine {

class Font;

// Where a glyph lies in the atlas, and the box that it covers around its pen position, in ems.
struct AtlasGlyph {
    Rect box;
    Vector2 uvTopLeft{0};
    Vector2 uvBottomRight{0};
};

// The one texture that holds every glyph drawn so far, as distance fields, so that a single copy serves all sizes and
// outline widths. When it runs full it starts afresh and its generation changes, which tells texts to rebuild.
class GlyphAtlas {
public:
    static constexpr int kSize = 2048;

    static GlyphAtlas& Shared();

    AtlasGlyph Find(const Font& font, std::uint32_t glyph);

    int Generation() const { return m_generation; }
    Texture& Picture() { return m_picture; }

private:
    AtlasGlyph Add(const Font& font, std::uint32_t glyph);
    void MakeRoom(int width, int height);

    std::map<std::pair<const Font*, std::uint32_t>, AtlasGlyph> m_glyphs;
    Texture m_picture{{kSize, kSize}, Texture::Format::Coverage};
    int m_shelfTop = 0;
    int m_shelfHeight = 0;
    int m_shelfUsed = 0;
    int m_generation = 0;
};

}  // namespace kinfolds::engine
