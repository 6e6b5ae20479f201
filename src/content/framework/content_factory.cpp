#include "content/framework/content_factory.h"

#include "base/dispatcher.h"
#include "content/framework/metadata.h"
#include "content/raw/raw_data_provider.h"

namespace kinfolds::content {

ContentFactory::ContentFactory(std::shared_ptr<IRawDataProvider> rawDataProvider, ELoadStrategy loadStrategy,
                               std::string metadataPath, int metadataTableId)
    : m_rawDataProvider(std::move(rawDataProvider)),
      m_loadStrategy(loadStrategy),
      m_metadataTableId(metadataTableId),
      m_metadataRawDataProvider(std::make_shared<RawDataProvider_Metadata>(std::move(metadataPath), metadataTableId)) {}

ContentFactory::~ContentFactory() {
    m_bindings->Factory = nullptr;
}

void ContentFactory::Init(const IContentCatalog& catalog) {
    m_bindings->Factory = this;
    m_bindings->ByTableId[m_metadataTableId] = {m_metadataRawDataProvider->GetTable(m_metadataTableId),
                                                ELoadStrategy::Upfront};
    ExtendedInit(catalog);
}

void ContentFactory::Unload() {
    UnloadRawTables(std::nullopt);
    m_bindings->Factory = nullptr;
    m_bindings->ByTableId[m_metadataTableId].Table = nullptr;
    ExtendedUnload();
}

Task<> ContentFactory::LoadRawTablesAsync(const TableSelection& tableIds) {
    std::vector loads{m_metadataRawDataProvider->LoadAsync()};
    if (m_rawDataProvider) {
        loads.push_back(m_rawDataProvider->LoadTablesAsync(tableIds.value_or(m_rawDataProvider->GetTableIds())));
    }
    return WhenAllLoaded(std::move(loads));
}

void ContentFactory::LoadRawTables(const TableSelection& tableIds) {
    BlockOn(LoadRawTablesAsync(tableIds));
}

void ContentFactory::UnloadRawTables(const TableSelection& tableIds) {
    m_metadataRawDataProvider->Unload();
    if (m_rawDataProvider) m_rawDataProvider->UnloadTables(tableIds.value_or(m_rawDataProvider->GetTableIds()));
}

std::unique_ptr<ITable> ContentFactory::CreateTable(int tableId) {
    if (tableId != m_metadataTableId)
        return ExtendedCreateTable(tableId, GetRawTable(tableId), GetLoadStrategy(tableId));
    return std::make_unique<MetadataTable>(tableId, m_metadataRawDataProvider->GetTable(tableId),
                                           ELoadStrategy::Upfront, m_bindings);
}

std::unique_ptr<IDefinition> ContentFactory::CreateDefinition(int tableId, int definitionId) {
    if (tableId != m_metadataTableId) return ExtendedCreateDefinition(tableId, definitionId);
    return std::make_unique<MetadataDefinition>(definitionId, tableId, m_bindings);
}

std::shared_ptr<IRawDataTable> ContentFactory::GetRawTable(int tableId) const {
    return m_rawDataProvider ? m_rawDataProvider->GetTable(tableId) : nullptr;
}

}  // namespace kinfolds::content
