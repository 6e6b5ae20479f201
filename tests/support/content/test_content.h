#pragma once

#include <map>

#include "content/content_set.h"
#include "content/tables/all.h"

namespace kinfolds::test {

// A table as texts; row 0 names the columns.
using Grid = std::vector<std::vector<std::string>>;

// The bytes of a file that holds these texts, or this table.
std::string PackStrings(const std::vector<std::string>& texts);
std::string PackGrid(const Grid& grid);

// The shipped content, loaded once and shared by the tests of a process. For the main thread only.
const std::shared_ptr<content::IConsumerContentCatalog>& ShippedContent();

// The shipped content with changes:
//     auto catalog = TestContent().Set("hero", "hero_volt", "hp", "10").Load();
// Nothing is checked, and an id column does not follow its sku column: set both.
class TestContent {
public:
    using Cells = std::vector<std::pair<std::string, std::string>>;

    // Changes a cell of the row with that sku.
    TestContent& Set(const std::string& table, const std::string& sku, const std::string& column, std::string value);
    // Appends a row; without an "id" cell it gets a free id.
    TestContent& Add(const std::string& table, const Cells& cells);
    TestContent& Remove(const std::string& table, const std::string& sku);
    // Replaces the table with these lines of cells separated by ",", the first naming the columns. Rows get free ids
    // when there is no "id" column. The empty text empties the table.
    TestContent& Replace(const std::string& table, std::string_view lines);

    std::shared_ptr<content::IConsumerContentCatalog> Load() const { return LoadSet()->Catalog(); }
    std::shared_ptr<content::ContentSet> LoadSet(content::ELoadStrategy strategy = content::ELoadStrategy::OnDemand,
                                                 std::shared_ptr<content::IContentUpdater> updater = nullptr) const;

private:
    Grid& Edit(const std::string& table);

    std::map<std::string, Grid> m_changedTables;
    int m_nextId = 9000001;
};

}  // namespace kinfolds::test
