#include "engine/ui/text/glyph_field_cache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include "base/files.h"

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
        GlyphFieldCache cache(file, "one way");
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

}  // namespace
}  // namespace kinfolds::engine
