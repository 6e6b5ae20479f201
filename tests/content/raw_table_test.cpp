/*
 * Feeds packed bytes to the raw tables and checks how cells are typed, which input is refused, and
 * what a table still holds after a failure. Most tests let PackGrid build the bytes from a grid
 * whose first row is the header; two write them by hand to reach forms or errors a grid cannot
 * express. The last tests cover the providers, which own tables by numeric id and are combined,
 * loaded and unloaded through a composite.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/framework/content_exceptions.h"
#include "content/raw/byte_array_tables.h"
#include "content/raw/raw_data_provider.h"
#include "support/base/log_capture.h"
#include "support/content/test_content.h"

namespace kinfolds::content {
namespace {

using FileTable = RawDataTable_AsMultipleAttributeByteArray;
using test::PackGrid;
using testing::ElementsAre;
using testing::HasSubstr;

TEST(RawTable, ReadsCellsByType) {
    FileTable table(0);
    table.Import(PackGrid({{"sku", "id", "n", "flag"},
                           {"a", "7", " +42 ", "TRUE"},
                           {"no id", ""},
                           {"", "3", "1.5e3", "yes"},
                           {"c", "5"}}));
    // Ids keep file order. The row with an empty id is dropped whole, while row 3 merely lacks a
    // sku and so is missing only from the sku list.
    EXPECT_THAT(table.GetDefinitionIds(), ElementsAre(7, 3, 5));
    EXPECT_THAT(table.GetDefinitionSkus(), ElementsAre("a", "c"));
    EXPECT_EQ(table.GetAttributeAsInt(7, "n"), 42);
    EXPECT_EQ(table.GetAttributeAsFloat(3, "n"), 1500);
    // Row 5 ends before this column. An absent cell reads as 0, whereas a cell with text that is
    // no int, such as "1.5e3", throws.
    EXPECT_EQ(table.GetAttributeAsLong(5, "n"), 0);
    EXPECT_EQ(table.GetAttributeAsString(5, "unknown"), "");
    EXPECT_EQ(table.GetAttributeAsBoolAsByte(7, "flag"), 1);
    EXPECT_EQ(table.GetAttributeAsBoolAsByte(3, "flag"), 0);
    EXPECT_THROW(table.GetAttributeAsInt(3, "n"), FormatException);
    EXPECT_THROW(table.GetAttributeAsInt(4, "n"), KeyNotFoundException);
}

TEST(RawTable, ReadsEveryFormOfHeader) {
    using namespace std::string_literals;
    RawDataTable_AsSingleAttributeByteArray texts(0);
    // The s suffix is needed where a literal contains zero bytes, since a plain literal would end
    // at the first one. The lengths sit at the limits of the header forms, up to 65535 and then
    // 65536.
    texts.Import("\xDC\x00\x05"s + "\xBF" + std::string(31, 'a') + "\xD9\xFF" + std::string(255, 'b') + "\xA0" +
                 "\xDA\xFF\xFF" + std::string(65535, 'c') + "\xDB\x00\x01\x00\x00"s + std::string(65536, 'd'));
    std::vector<size_t> lengths;
    for (int id : texts.GetDefinitionIds()) {
        lengths.push_back(texts.GetAttributeAsString(id, "any")->size());
    }
    EXPECT_THAT(lengths, ElementsAre(31, 255, 0, 65535, 65536));
    EXPECT_EQ(texts.GetIdFromSku("a"), -1);
    // Ids here are positions, so five texts have the ids 0 to 4 and 5 is the first one out of
    // range.
    EXPECT_THROW(texts.GetAttributeAsString(5, "any"), ArgumentOutOfRangeException);
}

TEST(RawTable, RefusesAFileCutOffAnywhere) {
    const std::string bytes = PackGrid({{"id", "sku"}, {"1", "one"}, {"2", "two"}});
    FileTable table(0);
    // One table takes each failed import in turn and then the whole file. A row left over from a
    // failed attempt would clash with ids 1 and 2 at the end.
    for (size_t length = 0; length < bytes.size(); ++length) {
        EXPECT_THAT([&] { table.Import(bytes.substr(0, length)); },
                    testing::ThrowsMessage<FormatException>(HasSubstr("cut off")))
            << length;
        EXPECT_FALSE(table.IsLoaded());
    }
    EXPECT_THROW(table.Import("\xDD\xFF\xFF\xFF\xFF\xC0"), FormatException);
    table.Import(bytes);
    EXPECT_THAT(table.GetDefinitionIds(), ElementsAre(1, 2));
}

TEST(RawTable, RefusesMalformedRows) {
    // A row may be shorter than the header but not longer. Each message has to quote the offending
    // key or value where there is one.
    const std::pair<test::Grid, const char*> cases[] = {
        {{{"id"}, {"1", "extra"}}, "beyond the header"},
        {{{}, {"1"}}, "beyond the header"},
        {{{"id", ""}, {"1", "x"}}, "no name"},
        {{{"id", "a", "a"}, {"1", "x", "y"}}, "Key: a"},
        {{{"id"}, {"1"}, {"1"}}, "Key: 1"},
        {{{"id"}, {"one"}}, "one"},
    };
    for (const auto& [grid, message] : cases) {
        EXPECT_THAT([&] { FileTable(0).Import(PackGrid(grid)); },
                    testing::ThrowsMessage<Exception>(HasSubstr(message)));
    }
}

TEST(RawTable, StopsAtACellThatIsNoStringAndSaysWhere) {
    test::LogCapture log;
    FileTable table(4);
    // The literal is split before the digits 1 and 2 because a hex escape would otherwise swallow
    // them. Counting from zero, byte 10 is \xC0, the cell that stops the import; row 1 stays and
    // row 2 is never reached.
    table.Import(
        "\x93\x92\xA2id\xA1n\x92\xA1"
        "1\xC0\x92\xA1"
        "2\xA1x");
    EXPECT_THAT(table.GetDefinitionIds(), ElementsAre(1));
    EXPECT_THAT(log.Errors(), ElementsAre(AllOf(HasSubstr("table 4"), HasSubstr("byte 10"))));
}

TEST(RawTable, ARepeatedSkuFailsOnceAndLosesNoOtherRow) {
    FileTable table(0);
    table.Import(PackGrid({{"id", "sku"}, {"1", "a"}, {"2", "a"}, {"3", "b"}}));
    // Import accepts the repeated sku. The first lookup by sku reports it, whichever sku it asks
    // for, and later lookups work, with the first row kept for "a".
    EXPECT_THROW(table.GetIdFromSku("b"), DuplicateKeyException);
    EXPECT_EQ(table.GetIdFromSku("a"), 1);
    EXPECT_EQ(table.GetIdFromSku("b"), 3);
}

TEST(RawProviders, CombineAndRefuseClashingIds) {
    const auto memory = std::make_shared<RawDataProvider_FromDictionary>();
    memory->AddTable(5, {{9, {{"sku", "nine"}}}});
    RawDataProviderComposite composite;
    composite.AddProvider(
        std::make_shared<RawDataProvider_FromBinaryFiles>(std::vector<std::string>{"rank"}, "Rules", true));
    composite.AddProvider(memory);
    // The second attempt clashes on table 5, yet the composite stays usable for the calls below.
    EXPECT_THROW(composite.AddProvider(memory), DuplicateKeyException);
    EXPECT_THROW(composite.GetTable(6), KeyNotFoundException);

    composite.Load();
    EXPECT_GT(composite.GetTable(0)->GetIdFromSku("rank_rare"), 0);
    EXPECT_EQ(composite.GetTable(5)->GetIdFromSku("nine"), 9);
    // A dictionary table reports a missing attribute as nullopt, where the table read from a file
    // gives an empty string.
    EXPECT_EQ(composite.GetTable(5)->GetAttributeAsString(9, "name"), std::nullopt);
    EXPECT_THROW(composite.GetTable(5)->GetAttributeAsInt(9, "name"), ArgumentException);
    composite.UnloadTables({0});
    EXPECT_FALSE(composite.GetTable(0)->IsLoaded());
    EXPECT_TRUE(composite.GetTable(5)->IsLoaded());
}

TEST(RawProviders, MissingMetadataIsOnlyAWarning) {
    test::LogCapture log;
    RawDataProvider_Metadata("Elsewhere", 3).Load();
    EXPECT_TRUE(log.Has("Content Metadata was not found at Elsewhere/metadata"));
}

}  // namespace
}  // namespace kinfolds::content
