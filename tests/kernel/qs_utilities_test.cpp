/*
 * Tests the helpers for numbers, text, paths, files and collections. Number parsing is strict and
 * clears its output on failure, whereas the collection helpers report a duplicate but carry on.
 * The file tests work in a temporary folder on real files.
 */
#include <gmock/gmock.h>

#include <set>

#include "base/exceptions.h"
#include "base/files.h"
#include "foundation/kernel/qs_collections.h"
#include "foundation/kernel/qs_numbers.h"
#include "foundation/kernel/qs_string.h"
#include "foundation/kernel/qs_system_io.h"

namespace kinfolds::foundation {
namespace {

using testing::ElementsAre;

TEST(QsNumbers, ParseOnlyPlainNumbersThatFit) {
    EXPECT_EQ(QsInt::Parse(" -42 "), -42);
    EXPECT_EQ(QsDouble::Parse("1.5e3"), 1500);
    EXPECT_EQ(QsFloat::Parse("1,5", {.decimalSeparator = ","}), 1.5f);
    // The given separator replaces the point and does not join it.
    EXPECT_THROW(QsFloat::Parse("1.5", {.decimalSeparator = ","}), FormatException);
    EXPECT_THROW(QsByte::Parse("256"), FormatException);
    // A grouping comma, a hex prefix, a fraction, a double sign and a value one above INT_MAX are
    // all refused. Each failure turns the 7 into 0.
    for (const char* text : {"", "1,000", "0x10", "1.0", "+-1", "2147483648"}) {
        int value = 7;
        EXPECT_FALSE(QsInt::TryParse(text, value)) << text;
        EXPECT_EQ(value, 0);
    }
}

TEST(QsBool, ReadsDigitsAndWordsWithoutPadding) {
    // Case does not matter, but a leading space does, unlike in the integer parser.
    const std::tuple<const char*, bool, int> cases[] = {{"TRUE", true, 1}, {"1", true, 1},   {"False", true, 0},
                                                        {"0", true, 0},    {" 1", false, 0}, {"yes", false, 0}};
    for (auto [text, parses, expected] : cases) {
        std::uint8_t value = 9;
        EXPECT_EQ(QsBool::TryParseToByte(text, value), parses) << text;
        EXPECT_EQ(value, expected) << text;
    }
}

TEST(QsBytes, ChecksumsCopiesAndEncodings) {
    // This is the well-known check value of CRC-32 for these nine digits.
    EXPECT_EQ(QsByte::Crc32("123456789"), 0xCBF43926);

    std::array<std::uint8_t, 6> bytes{};
    QsInt::CopyToByteArray(0x01020304, bytes, 2);
    // Four bytes from index 3 would need a seventh place. The call throws before writing, so the
    // bytes copied above stay intact.
    EXPECT_THROW(QsInt::CopyToByteArrayLE(-1, bytes, 3), ArgumentException);
    EXPECT_THAT(bytes, ElementsAre(0, 0, 1, 2, 3, 4));

    // With false the text becomes UTF-16, low byte first, and the emoji takes the surrogate pair
    // D83D DE00.
    EXPECT_THAT(QsString::GetBytes("A\U0001F600", false), ElementsAre(0x41, 0, 0x3D, 0xD8, 0x00, 0xDE));
    // The accented letter takes two bytes in UTF-8. Cutting after two bytes splits it, and the
    // half left over decodes to the replacement character.
    EXPECT_EQ(QsString::DecodeUtf8(QsString::GetBytes("a\u00e9", true), 2), "a\uFFFD");
}

TEST(QsSystemIO, CutsPathsAtWholeSegments) {
    // "bb" is not taken for "b", as whole segments are compared. The flag decides whether the
    // directory itself stays in the result.
    EXPECT_EQ(QsSystemIO::GetPathFromDirectory("a/bb/b/c/d", "b", true), "b/c/d");
    EXPECT_EQ(QsSystemIO::GetPathFromDirectory("/a/b/c/d", "b", false), "c/d");
    EXPECT_EQ(QsSystemIO::GetPathFromDirectory("a/b", "x", true), "");
    EXPECT_EQ(QsSystemIO::GetPathFromDirectory("a/b", "", true), std::nullopt);
    EXPECT_EQ(QsSystemIO::GetPathLastEntry("a\\b\\c.txt"), "c.txt");
}

TEST(QsSystemIO, CopiesTreesOverFilesButNeverOneFileOverAnother) {
    const TemporaryFolder folder;
    WriteFileAtomically(folder / "from/a", "new");
    WriteFileAtomically(folder / "to/a", "old");
    // The missing folders on the way to the target are created.
    QsSystemIO::CopyFile(folder / "from/a", folder / "from/deep/er/b");
    EXPECT_THROW(QsSystemIO::CopyFile(folder / "from/a", folder / "to/a"), IoException);

    QsSystemIO::CopyDirectory(folder / "from", folder / "to");
    EXPECT_EQ(ReadFile(folder / "to/a"), "new");
    // Counts only files directly in the folder, so the nested one is left out.
    EXPECT_EQ(QsSystemIO::Directory_FileCount(folder / "to"), 1);
    EXPECT_THAT(QsSystemIO::GetAllFiles(folder / "to", false), ElementsAre(folder / "to/a", folder / "to/deep/er/b"));
    // With true the two folders are listed beside the two files.
    EXPECT_EQ(QsSystemIO::GetAllFiles(folder / "to", true).size(), 4u);
}

TEST(QsSystemCollections, AddRangeGoesOnPastADuplicate) {
    std::set<int> set{2};
    std::vector<int> list{2};
    // False reports that 2 was already there, yet 3 is still added.
    EXPECT_FALSE(QsSystemCollections::AddRange(set, std::array{2, 3}));
    // A vector would accept duplicates by itself; the last argument makes it refuse them.
    EXPECT_FALSE(QsSystemCollections::AddRange(list, std::array{2, 3}, true));
    EXPECT_EQ(QsSystemCollections::CollectionToString(set, "+"), "2+3");
    EXPECT_THAT(list, ElementsAre(2, 3));
    // Empty entries are skipped together with their separators.
    EXPECT_EQ(QsSystemCollections::CollectionToString(std::vector<std::optional<int>>{{}, 1, {}, 2}, ","), "1,2");
}

}  // namespace
}  // namespace kinfolds::foundation
