/*
 * Lists tables by id and name, and creates them through a factory. The constructor appends the
 * metadata table after the exported ones; Init then creates a table for each listed id and hands
 * the catalogue to the factory. Unload empties the map used for lookups, but the objects stay
 * owned here.
 */
#include "content/framework/content_catalog.h"

#include "base/collections.h"
#include "content/framework/content_factory.h"
#include "content/framework/log_channels.h"
#include "content/framework/metadata.h"

namespace kinfolds::content {

// The names are copied before they are moved, and the metadata id is counted before AddTable
// lengthens the list. Three exported tables give the metadata table id 3 and a count of 4.
ContentCatalog::ContentCatalog(std::vector<int> exportedTableIds, std::vector<std::string> exportedTableNames)
    : m_tableIds(std::move(exportedTableIds)),
      m_tableNames(exportedTableNames),
      m_exportedTableNames(std::move(exportedTableNames)),
      m_metadataTableId(Count(m_tableIds)),
      m_tableCount(Count(m_tableNames) + 1) {
    AddTable(m_metadataTableId, MetadataInfo::TableName);
}

ContentCatalog::~ContentCatalog() = default;

void ContentCatalog::AddTable(int tableId, std::string tableName) {
    m_tableIds.push_back(tableId);
    m_tableNames.push_back(std::move(tableName));
}

IMetadataTable* ContentCatalog::MetadataTable() const {
    // Null after Unload, since the cast passes on the null from GetTable.
    return dynamic_cast<IMetadataTable*>(GetTable(m_metadataTableId));
}

int ContentCatalog::TableNameToTableId(std::string_view name) const {
    // Gives the position in the list, which is the table's id only if ids are listed in order from
    // 0.
    const int id = IndexOf(m_tableNames, name);
    if (id < 0) {
        LogChannels::Content().LogErrorFormat(
            "Unable to obtain table Id for table name \"{0}\" - Table does not exist in the catalog", name);
    }
    return id;
}

std::optional<std::string> ContentCatalog::TableIdToTableName(int id) const {
    // The count is fixed at construction, so a table added later by AddTable is not found here.
    if (id >= 0 && id < m_tableCount) return m_tableNames[id];
    LogChannels::Content().LogErrorFormat(
        "Unable to obtain table name for table Id \"{0}\" - Invalid Id (should be between 0 and {1})", id,
        m_tableCount);
    return std::nullopt;
}

IContentCatalog::EError ContentCatalog::Validate() const {
    // AddTable lengthens both lists alike, so a difference between the constructor's two lists
    // still shows.
    return m_tableIds.size() == m_tableNames.size() ? EError::None : EError::TablesMismatch;
}

void ContentCatalog::Init(IContentFactory& factory) {
    // Comes first, so that the factory can find the tables in the catalogue it is given.
    CreateTables(factory);
    factory.Init(*this);
}

void ContentCatalog::CreateTables(IContentFactory& factory) {
    m_tables.clear();
    for (int id : m_tableIds) {
        // If the factory returns null, the id stays listed but GetTable logs an error and returns
        // null.
        if (auto table = factory.CreateTable(id)) m_tables[id] = m_everyTable.emplace_back(std::move(table)).get();
    }
}

void ContentCatalog::Unload() {
    // The map is emptied before the first table unloads, so a lookup made during the loop finds
    // none.
    for (const auto& [id, table] : std::exchange(m_tables, {})) {
        table->Unload();
    }
}

ITable* ContentCatalog::FindTable(int tableId) const {
    return ValueOr(m_tables, tableId);
}

ITable* ContentCatalog::GetTable(int tableId) const {
    ITable* table = FindTable(tableId);
    if (!table) {
        LogChannels::Content().LogErrorFormat(
            "Unable to obtain table with Id \"{0}\" - Table does not exist in the catalog", tableId);
    }
    return table;
}

}  // namespace kinfolds::content
