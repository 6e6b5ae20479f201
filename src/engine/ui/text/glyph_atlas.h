#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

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
//
// Glyphs are placed, and their texture coordinates given, as in a square of kSize texels. The texture holds only the
// top rows of that square that are in use, and doubles its height as shelves are added, so the few hundred glyphs of
// a screen take a small part of the memory. Drawing scales the vertical coordinate by RowScale.
class GlyphAtlas {
public:
    static constexpr int kSize = 2048;
    static constexpr int kFirstRows = 256;

    static GlyphAtlas& Shared();

    GlyphAtlas() = default;
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    AtlasGlyph Find(const Font& font, std::uint32_t glyph);

    int Generation() const { return m_generation; }
    Texture& Picture() { return m_picture; }
    // How much taller the square is than the texture: a glyph's vertical coordinate times this samples the texture.
    float RowScale() const { return static_cast<float>(kSize) / static_cast<float>(m_picture.Size().y); }

private:
    // A glyph's field and where its top left corner lies.
    struct Placed {
        const Font* font;
        std::uint32_t glyph;
        glm::ivec2 corner;
    };

    AtlasGlyph Add(const Font& font, std::uint32_t glyph);
    void MakeRoom(int width, int height);
    // The fields come from the fonts' caches, so the texture needs no copy of its own.
    void WriteAll();

    std::map<std::pair<const Font*, std::uint32_t>, AtlasGlyph> m_glyphs;
    std::vector<Placed> m_placed;
    Texture m_picture{{kSize, kFirstRows}, Texture::Format::Coverage, [this] { WriteAll(); }};
    int m_shelfTop = 0;
    int m_shelfHeight = 0;
    int m_shelfUsed = 0;
    int m_generation = 0;
};

}  // namespace kinfolds::engine
