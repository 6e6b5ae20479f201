#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace kinfolds::engine {

// The two typefaces of the game: a chunky one for titles, buttons and numbers, and a plain one for sentences.
enum class FontFamily { Display, Body };

class Font;

// One glyph of a shaped run. Lengths are in ems, so a run can be measured at any size without shaping it again.
struct ShapedGlyph {
    const Font* font = nullptr;
    std::uint32_t index = 0;
    std::uint32_t byte = 0;  // where its characters begin in the run's text
    float advance = 0;
    float offsetX = 0;
    float offsetY = 0;
};

// A glyph as a signed distance field: 128 on the contour, more inside. Rows run from the top.
struct GlyphField {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<std::uint8_t> texels;
};

// One font file, able to shape text and to render its glyphs. Fonts are opened on first use and live as long as the
// process.
class Font {
public:
    static constexpr int kFieldEm = 64;      // texels to the em in a distance field
    static constexpr int kFieldSpread = 16;  // texels from the contour at which a field saturates

    // Throws when the font's package is not installed.
    static const Font& Get(FontFamily family, bool bold);

    explicit Font(const std::filesystem::path& file);
    ~Font();

    // Characters that this font lacks are taken from the fallback fonts.
    std::vector<ShapedGlyph> Shape(std::string_view text) const;
    // Fields that the build shipped, or that an earlier run made, are taken from those files.
    GlyphField Render(std::uint32_t glyph) const;
    // Starts making, on threads of their own, the fields of the characters that most texts use in the game's four
    // fonts, which neither the shipped fields nor the cache hold: a first start would otherwise make each as a text
    // first shows it, one after another, holding up its frames. Makes no field twice; the threads end with the process.
    static void RenderCommonAhead();
    // Makes the fields of those characters in the four fonts into a file that the game reads as shipped, in place of
    // any there. Gives how many were made; throws IoException.
    static int PackCommon(const std::filesystem::path& file);
    // Until the process ends, the shipped fields are read from this file rather than from the one beside the game's
    // assets. A field is taken from it only while the font and the way of making fields are those it was made for.
    static void UseShippedFields(const std::filesystem::path& file);
    // How fields are made here; a file of fields made another way is not read.
    static std::string FieldKind();
    float CapHeight() const { return m_capHeight; }

private:
    struct Handles;

    const Font& FontFor(char32_t character) const;
    GlyphField RenderAnew(std::uint32_t glyph) const;
    void RenderAhead(const std::stop_token& stop) const;
    void ShapeRun(std::string_view text, std::size_t begin, std::size_t end, std::vector<ShapedGlyph>& glyphs) const;

    std::unique_ptr<Handles> m_handles;
    float m_capHeight = 0.7f;
};

}  // namespace kinfolds::engine
