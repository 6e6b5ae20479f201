/*
 * Makes altered copies of shipped content tables and loads a content set from them. An edit first
 * turns the shipped table into a grid of texts, and later edits of that table build on the same
 * grid. LoadSet packs the changed grids into files, lays their folder over the resources and loads
 * the set while the overlay stands.
 */
#include "support/content/test_content.h"

#include "base/dispatcher.h"
#include "base/format.h"
#include "base/resources.h"
#include "base/text.h"
#include "content/raw/byte_array_tables.h"

namespace kinfolds::test {
namespace {

// One type byte, then the size in four bytes, highest first: 300 becomes 00 00 01 2C.
std::string Header(char type, size_t size) {
    return {type, char(size >> 24), char(size >> 16), char(size >> 8), char(size)};
}

// Header and cells both follow AttributeNames, so a column has the same index in each row. A table
// that does not load gives a header alone, ready for Add.
Grid ReadShipped(const std::string& name) {
    content::RawDataTable_AsMultipleAttributeByteArray table(0);
    table.Import(Resources::Load("Rules/" + name).value());
    if (!table.IsLoaded()) return {{"id", "sku"}};
    Grid grid{{table.AttributeNames().begin(), table.AttributeNames().end()}};
    for (int id : table.GetDefinitionIds()) {
        grid.emplace_back();
        for (const std::string_view column : table.AttributeNames()) {
            grid.back().push_back(*table.GetAttributeAsString(id, column));
        }
    }
    return grid;
}

// A new column widens the header and this row only. With columns id and sku, setting "hp" makes
// both three cells wide, while the other rows keep two.
void SetCell(Grid& grid, size_t row, const std::string& column, std::string value) {
    if (!Contains(grid[0], column)) grid[0].push_back(column);
    grid[row].resize(grid[0].size());
    grid[row][IndexOf(grid[0], column)] = std::move(value);
}

// The search starts after the header, and the index returned counts the header, so it can be used
// on the grid directly. The first match wins.
int FindRow(const Grid& grid, const std::string& sku) {
    const int column = IndexOf(grid[0], "sku");
    for (int row = 1; row < Count(grid); ++row) {
        if (grid[row].at(column) == sku) return row;
    }
    throw KeyNotFoundException("The table has no row " + sku);
}

}  // namespace

std::string PackStrings(const std::vector<std::string>& texts) {
    std::string bytes = Header('\xDD', texts.size());
    for (const std::string& text : texts) {
        bytes += Header('\xDB', text.size()) + text;
    }
    return bytes;
}

// The outer count includes the header row, and each row is packed as a list of its own: a header
// and two rows give a count of 3.
std::string PackGrid(const Grid& grid) {
    std::string bytes = Header('\xDD', grid.size());
    for (const auto& row : grid) {
        bytes += PackStrings(row);
    }
    return bytes;
}

const std::shared_ptr<content::IConsumerContentCatalog>& ShippedContent() {
    static const auto s_catalog = content::ContentUtils::CreateContentServiceWithGameContent()->Catalog();
    return s_catalog;
}

// Reads the shipped table on its first edit only; reading again would discard earlier changes.
// References into a std::map stay valid when other tables are added.
Grid& TestContent::Edit(const std::string& table) {
    if (!m_changedTables.contains(table)) m_changedTables[table] = ReadShipped(table);
    return m_changedTables[table];
}

TestContent& TestContent::Set(const std::string& table, const std::string& sku, const std::string& column,
                              std::string value) {
    Grid& grid = Edit(table);
    SetCell(grid, FindRow(grid, sku), column, std::move(value));
    return *this;
}

TestContent& TestContent::Add(const std::string& table, const Cells& cells) {
    Grid& grid = Edit(table);
    grid.emplace_back();
    // The id is written first so that an "id" cell among the given cells overwrites it. The
    // counter moves on even then.
    SetCell(grid, grid.size() - 1, "id", ToText(m_nextId++));
    for (const auto& [column, value] : cells) {
        SetCell(grid, grid.size() - 1, column, value);
    }
    return *this;
}

TestContent& TestContent::Remove(const std::string& table, const std::string& sku) {
    Grid& grid = Edit(table);
    grid.erase(grid.begin() + FindRow(grid, sku));
    return *this;
}

TestContent& TestContent::Replace(const std::string& table, std::string_view lines) {
    Edit(table) = {{"id", "sku"}};
    std::vector<std::string> columns;
    for (const std::string& line : Split(lines, '\n')) {
        if (IsBlank(line)) continue;
        const auto values = Split(line, ',');
        if (columns.empty()) {
            // The first line that is not blank becomes the header. A later line with more cells
            // than it makes columns.at throw; a shorter line sets only its leading columns.
            columns = values;
            continue;
        }
        Cells cells;
        for (size_t i = 0; i < values.size(); ++i) {
            cells.emplace_back(Trim(columns.at(i)), Trim(values[i]));
        }
        Add(table, cells);
    }
    return *this;
}

std::shared_ptr<content::ContentSet> TestContent::LoadSet(content::ELoadStrategy strategy,
                                                          std::shared_ptr<content::IContentUpdater> updater) const {
    const TemporaryFolder folder;
    // Declared after the folder, so it is destroyed before the folder it refers to.
    const ResourceOverlay overlay(folder.Location());
    for (const auto& [name, grid] : m_changedTables) {
        WriteFileAtomically(folder / "Rules" / (name + ".bytes"), PackGrid(grid));
    }
    const auto set = content::ContentSet::Create(nullptr, strategy);
    // Waits for the load to finish, because the custom tables are set up from the catalogue next
    // and the overlay ends with this function.
    BlockOn(set->CreateService(std::move(updater)).LoadAsync());
    content::ContentUtils::InitializeCustomContentTables(*set->Catalog(), set->DataProvider());
    return set;
}

}  // namespace kinfolds::test
