/*
 * Finds the game's tables by name and lists those that a lookup can search, joining the loaded
 * tables with the in-memory currency table.
 */
#include "content/catalog/consumer_content_catalog.h"

#include "content/currency/currency_table.h"
#include "content/framework/table.h"

namespace kinfolds::content {

ConsumerContentCatalog::ConsumerContentCatalog() : ContentCatalog(TableIdList(), TableNamesList()) {}

void ConsumerContentCatalog::Unload() {
    ContentCatalog::Unload();
    ForgetTables();
}

IConsumerTable* ConsumerContentCatalog::GetTableByName(std::string_view tableName) const {
    ITable* table = GetTable(TableNameToTableId(tableName));
    auto* gameTable = dynamic_cast<IConsumerTable*>(table);
    // Only a table that exists but has another type is refused; a null table is returned as null.
    if (table && !gameTable) RefuseCast(tableName, typeid(IConsumerTable));
    return gameTable;
}

std::vector<IConsumerTable*> ConsumerContentCatalog::CandidateTables() const {
    // Entries can be null, as the currency table is until it is set and as a failed cast is, so
    // whoever walks the list must check each.
    std::vector<IConsumerTable*> tables{m_currencyTable};
    for (int id : TableIds()) {
        tables.push_back(dynamic_cast<IConsumerTable*>(FindTable(id)));
    }
    return tables;
}

}  // namespace kinfolds::content
