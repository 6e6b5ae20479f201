#include "engine/ui/text/glyph_field_cache.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <fstream>
#include <future>
#include <tuple>

#include "base/files.h"
#include "platform/folders.h"
#include "support/base/log_capture.h"

namespace kinfolds::engine {
namespace {

GlyphField Field(std::uint8_t shade) {
    return {3, 2, -1, 5, std::vector<std::uint8_t>(6, shade)};
}

void ExpectField(GlyphFieldCache& cache, std::uint64_t font, std::uint32_t glyph, std::uint8_t shade) {
    const auto found = cache.Find(font, glyph);
    ASSERT_TRUE(found) << "glyph " << glyph;
    EXPECT_EQ(found->texels, Field(shade).texels);
    EXPECT_EQ(std::tie(found->width, found->height, found->left, found->top), std::tuple(3, 2, -1, 5));
}

// Writes a cache file holding font 1's glyphs 1, 2, ... with shades 10, 20, ...
void WriteFields(const Path& file, int count) {
    GlyphFieldCache cache(file, "one way");
    for (int glyph = 1; glyph <= count; ++glyph) {
        cache.Add(1, glyph, Field(static_cast<std::uint8_t>(10 * glyph)));
    }
}

TEST(GlyphFieldCache, FieldsOutliveTheRunThatMadeThem) {
    const TemporaryFolder folder;
    const Path file = folder / "fields";
    {
        GlyphFieldCache cache(file, "one way");
        EXPECT_FALSE(cache.Find(7, 1));
        cache.Add(7, 1, Field(10));
        cache.Add(7, 2, Field(20));
        cache.Add(8, 1, Field(30));
        cache.Add(8, 2, {});  // a glyph without ink is not worth keeping
    }
    GlyphFieldCache next(file, "one way");
    ExpectField(next, 7, 1, 10);
    ExpectField(next, 7, 2, 20);
    ExpectField(next, 8, 1, 30);
    EXPECT_FALSE(next.Find(8, 2));

    GlyphFieldCache otherWay(file, "another way");
    EXPECT_FALSE(otherWay.Find(7, 1));
    otherWay.Add(7, 1, Field(40));
    GlyphFieldCache afterIt(file, "another way");
    ExpectField(afterIt, 7, 1, 40);
}

TEST(GlyphFieldCache, ADamagedFileKeepsWhatCanBeReadAndTakesMore) {
    const TemporaryFolder folder;
    const Path file = folder / "fields";
    WriteFields(file, 2);
    std::string content = ReadFile(file);
    content[content.size() - 1] ^= 1;  // the last texel of the second record
    WriteFileAtomically(file, content + "a torn record");
    {
        const test::LogCapture log;
        GlyphFieldCache cache(file, "one way");
        EXPECT_FALSE(cache.Find(1, 2));
        EXPECT_TRUE(log.Has(file.string() + " is passed over"));
        ExpectField(cache, 1, 1, 10);
        EXPECT_FALSE(cache.Find(1, 2));
        cache.Add(1, 3, Field(30));
    }
    GlyphFieldCache mended(file, "one way");
    ExpectField(mended, 1, 1, 10);
    ExpectField(mended, 1, 3, 30);

    WriteFileAtomically(file, "nothing of the kind");
    GlyphFieldCache fresh(file, "one way");
    EXPECT_FALSE(fresh.Find(1, 1));
}

// The atlas places a glyph by its left and top, and works out its lower edge from the top, so a record whose sides or
// place lie beyond any glyph's is damaged, even though its checksum holds.
TEST(GlyphFieldCache, ARecordOfAGlyphBeyondAnyGlyphsBoundsIsDropped) {
    const TemporaryFolder folder;
    const Path file = folder / "fields";
    struct Case {
        const char* name;
        int width, height, left, top;
    };
    for (const auto& [name, width, height, left, top] :
         {Case{"top far up", 3, 2, -1, INT_MAX}, Case{"top far down", 3, 2, -1, INT_MIN},
          Case{"left far right", 3, 2, 1 << 20, 5}, Case{"left far left", 3, 2, INT_MIN, 5},
          Case{"too wide", 2000, 1, 0, 5}}) {
        const GlyphField field{width, height, left, top, std::vector<std::uint8_t>(std::size_t(width) * height, 9)};
        GlyphFieldCache::Write(file, "one way", {{{1, 1}, field}, {{1, 2}, Field(20)}});
        GlyphFieldCache cache(file, "one way");
        EXPECT_FALSE(cache.Find(1, 1)) << name;
    }
    GlyphFieldCache::Write(file, "one way", {{{1, 1}, {3, 2, -1024, 1024, std::vector<std::uint8_t>(6, 9)}}});
    GlyphFieldCache cache(file, "one way");
    EXPECT_TRUE(cache.Find(1, 1));
}

// A pipe where the shipped file should be is neither waited on nor read: the fields are made anew, and the log says
// why.
TEST(GlyphFieldCache, APipeInPlaceOfTheShippedFileIsPassedOverWithoutWaiting) {
    const TemporaryFolder folder;
    const Path pipe = folder / "shipped";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const test::LogCapture log;
    auto found = std::async(std::launch::async, [&] {
        GlyphFieldCache cache(folder / "fields", "one way");
        cache.ReadShipped(pipe);
        return cache.Find(1, 1).has_value();
    });
    if (found.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        // Lets the open that waits for a writer go on, so that the test ends.
        close(open(pipe.c_str(), O_WRONLY | O_NONBLOCK));
        FAIL() << "the cache waited on the pipe";
    }
    EXPECT_FALSE(found.get());
    EXPECT_TRUE(log.Has(pipe.string() + ": it is not a plain file; it is passed over"));
}

// A cache reads its fields from the file when they are asked for, so a file that changes under it must not give one
// glyph's field for another's, nor damaged texels.
TEST(GlyphFieldCache, AFileChangedWhileInUseGivesNoWrongField) {
    const TemporaryFolder folder;
    const Path file = folder / "fields";
    WriteFields(file, 3);
    GlyphFieldCache reading(file, "one way");
    ExpectField(reading, 1, 3, 30);
    const std::string content = ReadFile(file);
    const std::size_t record = (content.size() - content.find('\n') - 1) / 3;
    std::string changed = content;
    changed.replace(content.size() - 2 * record, record, content.substr(content.size() - record));  // 3 where 2 was
    changed.back() ^= 1;
    {
        std::ofstream inPlace(file, std::ios::binary | std::ios::trunc);
        inPlace << changed;
    }
    EXPECT_FALSE(reading.Find(1, 2));
    EXPECT_FALSE(reading.Find(1, 3));
    ExpectField(reading, 1, 1, 10);
    reading.Add(1, 2, Field(21));
    ExpectField(reading, 1, 2, 21);
}

TEST(GlyphFieldCache, ShippedFieldsAreReadBesideTheOwnFileAndNeverKeptInIt) {
    const TemporaryFolder folder;
    const Path shipped = folder / "shipped";
    const Path file = folder / "fields";
    GlyphFieldCache::Write(shipped, "one way", {{{1, 1}, Field(10)}, {{1, 2}, Field(20)}});
    const std::string made = ReadFile(shipped);
    {
        GlyphFieldCache cache(file, "one way");
        cache.ReadShipped(shipped);
        ExpectField(cache, 1, 1, 10);
        EXPECT_TRUE(cache.Has(1, 2));
        cache.Add(1, 1, Field(11));
        cache.Add(1, 3, Field(30));
        ExpectField(cache, 1, 1, 10);
        ExpectField(cache, 1, 3, 30);
    }
    EXPECT_EQ(ReadFile(shipped), made);
    GlyphFieldCache own(file, "one way");
    EXPECT_FALSE(own.Find(1, 1));
    EXPECT_FALSE(own.Find(1, 2));
    ExpectField(own, 1, 3, 30);
}

// A copy of one of the game's fonts, as a font that the build may have made fields for.
class ShippedFieldsTest : public testing::Test {
protected:
    ShippedFieldsTest() {
        std::filesystem::copy_file("/usr/share/fonts/opentype/inter/Inter-Medium.otf", fontFile);
        Font::UseShippedFields(shipped);
    }

    static std::uint32_t Glyph(char character) {
        return Font::Get(FontFamily::Body, false).Shape(std::string(1, character)).front().index;
    }
    // The glyph as it is made from the font, which no shipped field stands for.
    static std::vector<std::uint8_t> Made(std::uint32_t glyph) {
        return Font::Get(FontFamily::Body, false).Render(glyph).texels;
    }
    // A field unlike any that the font could make, to tell one taken from the file.
    void Ship(const std::string& kind, std::uint32_t glyph, std::uint8_t shade) const {
        GlyphFieldCache::Write(shipped, kind, {{{GlyphFieldCache::Identify(fontFile), glyph}, Field(shade)}});
    }

    TemporaryFolder folder;
    platform::DataFolder data{folder / "data"};
    Path fontFile = folder / "font.otf";
    Path shipped = folder / "shipped";
};

TEST_F(ShippedFieldsTest, AShippedFieldIsTakenOnlyWhileItsKindAndTheFontAreThoseItWasMadeFor) {
    const std::uint32_t glyph = Glyph('A');
    struct Case {
        const char* name;
        std::string kind;
        bool fontChanged;
        bool taken;
    };
    for (const auto& [name, kind, fontChanged, taken] :
         {Case{"as made", Font::FieldKind(), false, true}, Case{"another kind", "em 64, another way", false, false},
          Case{"a changed font", Font::FieldKind(), true, false}}) {
        Ship(kind, glyph, 77);
        const auto changedAt = std::filesystem::last_write_time(fontFile);
        if (fontChanged) std::filesystem::last_write_time(fontFile, changedAt + std::chrono::seconds(1));
        Font::UseShippedFields(shipped);
        const Font font(fontFile);
        EXPECT_EQ(font.Render(glyph).texels, taken ? Field(77).texels : Made(glyph)) << name;
        std::filesystem::last_write_time(fontFile, changedAt);
    }
}

// Nor does a shipped file that cannot be read, or is not a file at all, give a wrong glyph: the fields are made anew.
TEST_F(ShippedFieldsTest, ADamagedShippedFileFallsBackToMakingTheFields) {
    const std::uint32_t first = Glyph('A');
    const std::uint32_t second = Glyph('B');
    const std::uint64_t identity = GlyphFieldCache::Identify(fontFile);
    GlyphFieldCache::Write(shipped, Font::FieldKind(),
                           {{{identity, first}, Field(10)}, {{identity, second}, Field(20)}});
    std::string content = ReadFile(shipped);
    content.back() ^= 1;  // the last texel of the second record
    WriteFileAtomically(shipped, content + "a torn record");
    Font::UseShippedFields(shipped);
    const Font font(fontFile);
    EXPECT_EQ(font.Render(first).texels, Field(10).texels);
    EXPECT_EQ(font.Render(second).texels, Made(second));
    EXPECT_EQ(ReadFile(shipped), content + "a torn record");

    std::filesystem::remove(shipped);
    std::filesystem::create_directory(shipped);
    Font::UseShippedFields(shipped);
    EXPECT_EQ(font.Render(first).texels, Made(first));
}

}  // namespace
}  // namespace kinfolds::engine
