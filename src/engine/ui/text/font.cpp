#include "engine/ui/text/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include <hb-ot.h>
#include <hb.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <functional>
#include <mutex>
#include <thread>

#include "base/exceptions.h"
#include "base/files.h"
#include "base/format.h"
#include "engine/game_fonts.h"
#include "engine/ui/text/glyph_field_cache.h"
#include "platform/folders.h"

namespace kinfolds::engine {
namespace {

constexpr int kShapingUnits = 1024;
// Where the font packages of scripts/packages.txt install their files.
const std::filesystem::path kFontFolder = "/usr/share/fonts";

// One FreeType, which only one thread at a time may use: the game's own, and one for each thread that makes fields
// ahead.
class Library {
public:
    Library() {
        if (FT_Init_FreeType(&m_handle) != 0) throw InvalidOperationException("FreeType could not be started");
        const FT_Int spread = Font::kFieldSpread;
        FT_Property_Set(m_handle, "bsdf", "spread", &spread);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library() { FT_Done_FreeType(m_handle); }

    static FT_Library Handle() {
        static Library library;
        return library.m_handle;
    }
    FT_Library Own() const { return m_handle; }

private:
    FT_Library m_handle = nullptr;
};

// Symbols and scripts beyond the two typefaces come from these, where they are installed.
const std::vector<std::unique_ptr<Font>>& OptionalFonts() {
    Library::Handle();  // must outlive the fonts, so it is made first
    static const auto fonts = [] {
        std::vector<std::unique_ptr<Font>> found;
        for (const char* file : {"truetype/dejavu/DejaVuSans-Bold.ttf", "opentype/noto/NotoSansCJK-Bold.ttc"}) {
            if (std::filesystem::exists(kFontFolder / file))
                found.push_back(std::make_unique<Font>(kFontFolder / file));
        }
        return found;
    }();
    return fonts;
}

// Kept with the player's data, where the next start finds it, beside those that the build made and shipped.
GlyphFieldCache& FieldCache() {
    static const auto cache = [] {
        auto made =
            std::make_unique<GlyphFieldCache>(platform::Folders::TemporaryCache() / "glyph_fields", Font::FieldKind());
        made->ReadShipped(ShareFolder() / "glyph_fields");
        return made;
    }();
    return *cache;
}

// The characters of nearly every text of the game: the printable ones of ASCII.
constexpr char32_t kFirstCommon = 0x20;
constexpr char32_t kLastCommon = 0x7e;

// A glyph's field, as the face renders it at the size of the fields.
GlyphField RenderField(FT_Face face, std::uint32_t glyph) {
    // Going through a bitmap is many times quicker than measuring the outline, and copes with overlapping contours.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0) return {};
    if (face->glyph->bitmap.width == 0 || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_SDF) != 0) return {};

    const FT_Bitmap& bitmap = face->glyph->bitmap;
    GlyphField field{static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows), face->glyph->bitmap_left,
                     face->glyph->bitmap_top, std::vector<std::uint8_t>(std::size_t{bitmap.width} * bitmap.rows)};
    for (std::ptrdiff_t row = 0; row < field.height; ++row) {
        std::copy_n(bitmap.buffer + row * bitmap.pitch, field.width, field.texels.begin() + row * field.width);
    }
    return field;
}

// Makes, with a FreeType and a face of its own, the fields of the common characters of the font file that `wanted`
// asks for, until `stop` is asked.
void MakeCommonFields(const std::filesystem::path& file, const std::stop_token& stop,
                      const std::function<bool(std::uint32_t)>& wanted,
                      const std::function<void(std::uint32_t, GlyphField)>& made) {
    const Library library;
    FT_Face face = nullptr;
    if (FT_New_Face(library.Own(), file.c_str(), 0, &face) != 0) return;
    FT_Set_Pixel_Sizes(face, 0, Font::kFieldEm);
    for (char32_t character = kFirstCommon; character <= kLastCommon && !stop.stop_requested(); ++character) {
        const std::uint32_t glyph = FT_Get_Char_Index(face, character);
        if (glyph != 0 && wanted(glyph)) made(glyph, RenderField(face, glyph));
    }
    FT_Done_Face(face);
}

// The four fonts of the game.
constexpr std::size_t kGameFonts = 4;
std::array<const Font*, kGameFonts> GameFonts() {
    return {&Font::Get(FontFamily::Display, false), &Font::Get(FontFamily::Display, true),
            &Font::Get(FontFamily::Body, false), &Font::Get(FontFamily::Body, true)};
}

// The threads that make fields ahead. Made after the cache, so that they are stopped and joined before it goes.
class AheadThreads {
public:
    static AheadThreads& Instance() {
        FieldCache();
        static AheadThreads s_threads;
        return s_threads;
    }

    void Start(std::function<void(const std::stop_token&)> work) {
        const std::scoped_lock lock(m_mutex);
        m_threads.emplace_back(std::move(work));
    }

private:
    std::mutex m_mutex;
    std::vector<std::jthread> m_threads;
};

}  // namespace

struct Font::Handles {
    FT_Face face = nullptr;
    hb_font_t* shaper = nullptr;
    std::uint64_t identity = 0;
    std::filesystem::path file;

    ~Handles() {
        hb_font_destroy(shaper);
        FT_Done_Face(face);
    }
    bool Has(char32_t character) const { return FT_Get_Char_Index(face, character) != 0; }
};

const Font& Font::Get(FontFamily family, bool bold) {
    static_assert(std::size(kGameFontFiles) == kGameFonts);
    static const std::array<Font, kGameFonts> fonts{Font(kGameFontFiles[0]), Font(kGameFontFiles[1]),
                                                    Font(kGameFontFiles[2]), Font(kGameFontFiles[3])};
    return fonts[(family == FontFamily::Body ? 2 : 0) + (bold ? 1 : 0)];
}

Font::Font(const std::filesystem::path& file) : m_handles(std::make_unique<Handles>()) {
    if (FT_New_Face(Library::Handle(), file.c_str(), 0, &m_handles->face) != 0) {
        throw InvalidOperationException("The font " + file.string() + " cannot be opened");
    }
    FT_Set_Pixel_Sizes(m_handles->face, 0, kFieldEm);
    m_handles->identity = GlyphFieldCache::Identify(file);
    m_handles->file = file;

    hb_blob_t* blob = hb_blob_create_from_file(file.c_str());
    hb_face_t* face = hb_face_create(blob, 0);
    m_handles->shaper = hb_font_create(face);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    hb_font_set_scale(m_handles->shaper, kShapingUnits, kShapingUnits);

    // Measured, because the height that a font declares need not be that of its capitals.
    hb_glyph_extents_t capital{};
    if (hb_font_get_glyph_extents(m_handles->shaper, FT_Get_Char_Index(m_handles->face, 'H'), &capital)) {
        m_capHeight = static_cast<float>(capital.y_bearing) / kShapingUnits;
    }
}

Font::~Font() = default;

const Font& Font::FontFor(char32_t character) const {
    if (character < 0x80 || m_handles->Has(character)) return *this;
    if (const Font& body = Get(FontFamily::Body, true); body.m_handles->Has(character)) return body;
    for (const auto& font : OptionalFonts()) {
        if (font->m_handles->Has(character)) return *font;
    }
    return *this;
}

std::vector<ShapedGlyph> Font::Shape(std::string_view text) const {
    std::vector<ShapedGlyph> glyphs;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    const Font* runFont = this;
    std::int32_t runBegin = 0;
    for (std::int32_t next = 0; next < length;) {
        const std::int32_t begin = next;
        UChar32 character = 0;
        U8_NEXT_OR_FFFD(bytes, next, length, character);
        const Font* font = &FontFor(static_cast<char32_t>(character));
        if (font == runFont) continue;
        runFont->ShapeRun(text, runBegin, begin, glyphs);
        runFont = font;
        runBegin = begin;
    }
    runFont->ShapeRun(text, runBegin, text.size(), glyphs);
    return glyphs;
}

void Font::ShapeRun(std::string_view text, std::size_t begin, std::size_t end, std::vector<ShapedGlyph>& glyphs) const {
    if (begin == end) return;
    const std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(), hb_buffer_destroy);
    hb_buffer_add_utf8(buffer.get(), text.data(), static_cast<int>(text.size()), static_cast<unsigned>(begin),
                       static_cast<int>(end - begin));
    // Every language of the game runs left to right; naming one keeps the process's locale out of it.
    hb_buffer_set_direction(buffer.get(), HB_DIRECTION_LTR);
    hb_buffer_set_language(buffer.get(), hb_language_from_string("en", -1));
    hb_buffer_guess_segment_properties(buffer.get());
    hb_shape(m_handles->shaper, buffer.get(), nullptr, 0);

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
    const hb_glyph_position_t* places = hb_buffer_get_glyph_positions(buffer.get(), &count);
    const auto ems = [](hb_position_t units) { return static_cast<float>(units) / kShapingUnits; };
    for (unsigned i = 0; i < count; ++i) {
        glyphs.push_back({this, infos[i].codepoint, infos[i].cluster, ems(places[i].x_advance), ems(places[i].x_offset),
                          ems(places[i].y_offset)});
    }
}

GlyphField Font::Render(std::uint32_t glyph) const {
    if (auto kept = FieldCache().Find(m_handles->identity, glyph)) return std::move(*kept);
    GlyphField field = RenderAnew(glyph);
    FieldCache().Add(m_handles->identity, glyph, field);
    return field;
}

GlyphField Font::RenderAnew(std::uint32_t glyph) const {
    return RenderField(m_handles->face, glyph);
}

void Font::RenderCommonAhead() {
    static std::once_flag s_started;
    std::call_once(s_started, [] {
        for (const Font* font : GameFonts()) {
            AheadThreads::Instance().Start([font](const std::stop_token& stop) { font->RenderAhead(stop); });
        }
    });
}

// Not with the game's FreeType, which may be in use on the main thread meanwhile. A field that the main thread makes
// first is made twice, and kept once; a shipped one is not made.
void Font::RenderAhead(const std::stop_token& stop) const {
    const std::uint64_t font = m_handles->identity;
    MakeCommonFields(
        m_handles->file, stop, [font](std::uint32_t glyph) { return !FieldCache().Has(font, glyph); },
        [font](std::uint32_t glyph, const GlyphField& field) { FieldCache().Add(font, glyph, field); });
}

int Font::PackCommon(const std::filesystem::path& file) {
    const auto fonts = GameFonts();
    std::array<GlyphFieldCache::Fields, kGameFonts> made;
    {
        // A thread for each font, as at a first start, each made to the end.
        std::vector<std::jthread> threads;
        for (std::size_t index = 0; index < fonts.size(); ++index) {
            threads.emplace_back([font = fonts[index], &fields = made[index]] {
                MakeCommonFields(
                    font->m_handles->file, {}, [](std::uint32_t) { return true; },
                    [&](std::uint32_t glyph, GlyphField field) {
                        fields.emplace(std::pair(font->m_handles->identity, glyph), std::move(field));
                    });
            });
        }
    }
    GlyphFieldCache::Fields fields;
    for (auto& one : made)
        fields.merge(one);
    std::erase_if(fields, [](const auto& entry) { return entry.second.texels.empty(); });
    GlyphFieldCache::Write(file, FieldKind(), fields);
    return static_cast<int>(fields.size());
}

void Font::UseShippedFields(const std::filesystem::path& file) {
    FieldCache().ReadShipped(file);
}

// The fields depend on their size and spread and on how FreeType draws them.
std::string Font::FieldKind() {
    FT_Int major = 0, minor = 0, patch = 0;
    FT_Library_Version(Library::Handle(), &major, &minor, &patch);
    return Format("em {0}, spread {1}, FreeType {2}.{3}.{4}", kFieldEm, kFieldSpread, major, minor, patch);
}

}  // namespace kinfolds::engine
