/*
 * Compares the packed tables and texts that ship with the game with what they should contain. Each
 * CSV source is parsed here on its own and matched cell by cell with the loaded table of the same
 * name, and each text id is resolved once.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/files.h"
#include "content/localiser/localiser.h"
#include "content/raw/raw_data_provider.h"
#include "support/content/test_content.h"

namespace kinfolds::content {
namespace {

test::Grid ReadCsv(const Path& path) {
    test::Grid rows{{""}};
    const std::string text = ReadFile(path);
    bool isQuoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            // A doubled quote inside a quoted cell closes and reopens it, and the reopening adds
            // one quote: "a""b" becomes a"b. Commas and line breaks between quotes are kept as
            // text.
            isQuoted = !isQuoted;
            if (isQuoted && i > 0 && text[i - 1] == '"') rows.back().back() += '"';
        } else if (text[i] == ',' && !isQuoted) {
            rows.back().emplace_back();
        } else if (text[i] == '\n' && !isQuoted) {
            rows.push_back({""});
        } else {
            rows.back().back() += text[i];
        }
    }
    // A final line break leaves a row with one empty cell, which would upset the row count below.
    std::erase(rows, std::vector<std::string>{""});
    return rows;
}

// The files are written by a MessagePack library and read by the game's own reader.
TEST(ShippedFiles, EveryTableEqualsItsSourceCellForCell) {
    const auto set = test::TestContent().LoadSet(ELoadStrategy::Upfront);
    int cells = 0;
    for (const auto& file : std::filesystem::directory_iterator(ShareFolder() / "data/tables")) {
        const test::Grid source = ReadCsv(file.path());
        const auto table =
            set->DataProvider().GetTable(set->Catalog()->TableNameToTableId(file.path().stem().string()));
        // Asserting the count first keeps the lookup of ids by row position within bounds. The
        // header accounts for the one row less.
        ASSERT_EQ(table->GetDefinitionIds().size(), source.size() - 1) << file.path();
        for (size_t row = 1; row < source.size(); ++row) {
            for (size_t column = 0; column < source[0].size(); ++column, ++cells) {
                ASSERT_EQ(table->GetAttributeAsString(table->GetDefinitionIds()[row - 1], source[0][column]),
                          source[row][column])
                    << file.path() << ":" << row + 1 << ":" << column + 1;
            }
        }
    }
    // Without this, an empty source folder would pass unnoticed.
    EXPECT_GT(cells, 0);
}

TEST(ShippedFiles, EveryTextCanBeResolved) {
    const auto localiser = Localiser::CreateWithGameContent();
    EXPECT_EQ(localiser->Localise("TID_HERO_NAME_VOLT"), "Filament");
    for (const std::string& tid : localiser->GetTids()) {
        EXPECT_THAT(localiser->Localise(tid), Not(testing::StartsWith("Sentence error"))) << tid;
    }
}

}  // namespace
}  // namespace kinfolds::content
