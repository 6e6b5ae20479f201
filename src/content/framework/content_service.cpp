#include "content/framework/content_service.h"

#include "base/dispatcher.h"
#include "content/framework/content_catalog.h"
#include "content/framework/content_updater.h"
#include "content/framework/log_channels.h"
#include "content/raw/raw_data_provider.h"
#include "foundation/kernel/localization/localiser.h"
#include "foundation/kernel/logging/debug.h"

namespace kinfolds::content {
namespace {

std::string UserText(const FormatArg& value) {
    return foundation::Debug::FormatTextInUserContext(value.ToString());
}

void ParseTables(const IContentCatalog& catalog, const std::vector<int>& tableIds) {
    for (int id : tableIds) {
        if (ITable* table = catalog.GetTable(id)) table->Load();
    }
}

void LogErrorSetAttribute(ESetAttributeError error, std::string_view tableName, int definitionId,
                          std::string_view attName, const AttributeText& attValue) {
    const std::string reason =
        error == ESetAttributeError::InvalidAttributeName
            ? UserText(attName) + " is not a valid attribute name"
            : Format("Value {0} is not a valid data {1} for attribute {2}", UserText(attValue),
                     error == ESetAttributeError::InvalidDataType ? "type" : "value", UserText(attName));
    LogChannels::Content().LogErrorFormat("Error updating content: {0} in definition {1} in table {2}", reason,
                                          UserText(definitionId), UserText(tableName));
}

}  // namespace

ContentService::ContentService(std::shared_ptr<IContentCatalog> catalog, std::shared_ptr<IContentFactory> factory,
                               std::shared_ptr<IContentUpdater> updater,
                               std::shared_ptr<foundation::ILocaliser> localiser)
    : m_catalog(NotNull(std::move(catalog), "catalog")),
      m_factory(NotNull(std::move(factory), "factory")),
      m_updater(std::move(updater)),
      m_localiser(std::move(localiser)) {
    LogChannels::Content().LogInformation("Instantiate Service");
    if (m_catalog->Validate() == IContentCatalog::EError::TablesMismatch) {
        LogChannels::Content().LogError("Mismatch between Catalog table ids and table names");
    }
}

ContentService::~ContentService() {
    if (m_updater) m_updater->RemoveSetAttributeByDefinitionIdDelegate(this);
}

Task<> ContentService::LoadAsync(TableSelection tableIds) {
    if (m_isLoaded) return CompletedTask();
    if (m_load.IsCompleted()) m_load = RunLoad(tableIds.value_or(m_catalog->TableIds()));
    return m_load;
}

Task<> ContentService::RunLoad(std::vector<int> tableIds) {
    m_catalog->Init(*m_factory);
    if (m_updater) {
        m_factory->Bindings()->GetAttributeDelegateCallback = Bind(this, &ContentService::GetAttribute);
        // A load that failed has registered already.
        m_updater->RemoveSetAttributeByDefinitionIdDelegate(this);
        m_updater->AddSetAttributeByDefinitionIdDelegate(this, Bind(this, &ContentService::SetAttributeById));
    }
    co_await WhenAll({LoadRawTables(tableIds), LoadLocaliser()});
    if (m_updater) {
        ParseTables(*m_catalog, tableIds);
        co_await m_updater->LoadAsync();
    } else {
        co_await ParseTablesOnWorker(tableIds);
    }
    m_isLoaded = true;
}

Task<> ContentService::LoadRawTables(std::vector<int> tableIds) {
    try {
        co_await m_factory->LoadRawTablesAsync(tableIds);
    } catch (const TableImportException& exception) {
        for (const auto& [tableId, reason] : exception.Failures) {
            LogChannels::Content().LogErrorFormat("Unable to import table {0}: {1}",
                                                  UserText(m_catalog->TableIdToTableName(tableId)), reason);
        }
    }
}

Task<> ContentService::LoadLocaliser() {
    if (!m_localiser) co_return;
    try {
        co_await m_localiser->LoadAsync();
    } catch (const std::exception& exception) {
        LogChannels::Content().LogErrorFormat("Unable to load table {0}: {1}", UserText("languages"), exception.what());
    }
}

Task<> ContentService::ParseTablesOnWorker(std::vector<int> tableIds) {
    // The worker may outlive this service, so it holds all that it touches.
    return RunOnWorker([catalog = m_catalog, factory = m_factory, tableIds] { ParseTables(*catalog, tableIds); });
}

void ContentService::RequireNoUpdater(const char* operation) const {
    if (!m_updater) return;
    throw InvalidOperationException(Format("{0} would block the content updater; await {0}Async instead.", operation));
}

void ContentService::Load(TableSelection tableIds) {
    RequireNoUpdater("Load");
    BlockOn(LoadAsync(std::move(tableIds)));
}

void ContentService::Unload() {
    if (!m_isLoaded) return;
    m_factory->Unload();
    if (m_updater) {
        m_updater->RemoveSetAttributeByDefinitionIdDelegate(this);
        m_updater->Unload();
    }
    if (m_localiser) m_localiser->Unload();
    m_factory->Bindings()->GetAttributeDelegateCallback = nullptr;
    m_catalog->Unload();
    m_isLoaded = false;
}

Task<> ContentService::LoadTablesAsync(TableSelection tableIds) {
    co_await m_factory->LoadRawTablesAsync(tableIds);
    if (!tableIds) co_return;
    // Parsing may ask the updater, which belongs to the main thread.
    if (m_updater) {
        ParseTables(*m_catalog, *tableIds);
    } else {
        co_await ParseTablesOnWorker(*tableIds);
    }
}

void ContentService::UnloadTables(const TableSelection& tableIds) {
    if (!tableIds) return;
    m_factory->UnloadRawTables(tableIds);
    for (int id : *tableIds) {
        if (ITable* table = m_catalog->GetTable(id)) table->Unload();
    }
}

Task<> ContentService::SyncAsync() {
    return m_updater ? m_updater->SyncAsync() : CompletedTask();
}

void ContentService::Sync() {
    RequireNoUpdater("Sync");
    BlockOn(SyncAsync());
}

AttributeText ContentService::GetAttribute(int tableId, int definitionId, std::string_view attName) const {
    const std::string tableName = m_catalog->TableIdToTableName(tableId).value_or("");
    if (tableName.empty()) {
        LogChannels::Content().LogError("No table name found for id " + UserText(tableId));
        return std::nullopt;
    }
    if (!m_updater || attName == Definition::AttSku) return std::nullopt;
    return m_updater->GetAttributeByDefinitionId(tableName, definitionId, attName);
}

bool ContentService::SetAttributeById(std::string_view tableName, int definitionId, std::string_view attName,
                                      const AttributeText& attValue) {
    return SetAttribute(tableName, [&](const ITable&) { return definitionId; }, attName, attValue);
}

bool ContentService::SetAttributeBySku(std::string_view tableName, std::string_view sku, std::string_view attName,
                                       const AttributeText& attValue) {
    return SetAttribute(tableName, [&](const ITable& table) { return table.GetIdFromSku(sku); }, attName, attValue);
}

bool ContentService::SetAttribute(std::string_view tableName, const std::function<int(const ITable&)>& findId,
                                  std::string_view attName, const AttributeText& attValue) {
    const int tableId = m_catalog->TableNameToTableId(tableName);
    if (tableId == -1) return false;
    ITable* table = m_catalog->GetTable(tableId);
    if (!table) {
        LogChannels::Content().LogErrorFormat(
            "No table found for name {0} even though a valid id {1} was found for {0} which suggests a problem when "
            "instantiating tables.",
            UserText(tableName), UserText(tableId));
        return true;
    }
    const int id = findId(*table);
    IDefinition* definition = table->GetBaseDefinition(id);
    if (!definition) {
        LogChannels::Content().LogErrorFormat("No definition found for id {0} in table {1} ", UserText(id),
                                              UserText(tableName));
    } else if (const auto error = definition->SetAttribute(attName, attValue); error != ESetAttributeError::None) {
        LogErrorSetAttribute(error, tableName, id, attName, attValue);
    } else {
        table->OnSetAttribute(id, attName);
    }
    return true;
}

}  // namespace kinfolds::content
