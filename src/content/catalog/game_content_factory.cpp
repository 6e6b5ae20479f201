/*
 * Binds every game table id to its raw table and load strategy on init, and lets go of the raw
 * tables on unload.
 */
#include "content/catalog/game_content_factory.h"

#include "content/tables/game_tables.h"

namespace kinfolds::content {

ConsumerContentFactory::ConsumerContentFactory(std::shared_ptr<IRawDataProvider> rawDataProvider,
                                               ELoadStrategy loadStrategy, std::string metadataPath)
    : ContentFactory(std::move(rawDataProvider), loadStrategy, std::move(metadataPath), GameTables::TableCount) {}

void ConsumerContentFactory::ExtendedInit(const IContentCatalog&) {
    for (int id : GameTables::TableIdList()) {
        Bindings()->ByTableId[id] = {GetRawTable(id), GetLoadStrategy(id)};
    }
}

void ConsumerContentFactory::ExtendedUnload() {
    for (int id : GameTables::TableIdList()) {
        // Only the table pointer is cleared; the entry and its load strategy stay until
        // ExtendedInit writes them again.
        Bindings()->ByTableId[id].Table = nullptr;
    }
}

}  // namespace kinfolds::content
