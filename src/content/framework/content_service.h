#pragma once

#include "content/framework/content_factory.h"

namespace kinfolds::foundation {
class ILocaliser;
}

namespace kinfolds::content {

class IContentUpdater;

// Loads and unloads a set of content. Game logic uses the game's own content service, which only hands out tables.
class IContentService {
public:
    virtual ~IContentService() = default;

    // Fails for a missing file. A table or language that cannot be imported is logged, and the load goes on.
    virtual Task<> LoadAsync(TableSelection tableIds = {}) = 0;
    // Load and Sync throw when there is an updater, whose work needs the frame loop that they would block.
    virtual void Load(TableSelection tableIds = {}) = 0;
    virtual void Unload() = 0;
    virtual bool IsLoaded() const = 0;
    virtual Task<> LoadTablesAsync(TableSelection tableIds) = 0;
    virtual void UnloadTables(const TableSelection& tableIds) = 0;
    virtual Task<> SyncAsync() = 0;
    virtual void Sync() = 0;
    virtual const std::shared_ptr<IContentCatalog>& Catalog() const = 0;
    virtual const std::shared_ptr<IContentUpdater>& Updater() const = 0;
    virtual const std::shared_ptr<foundation::ILocaliser>& Localiser() const = 0;
};

// Ties catalogue, factory, updater and localiser together: rows ask it for patched values, and it passes the updater's
// patches on to rows and tables. Updater and localiser may be null.
class ContentService final : public IContentService, public virtual Owner {
public:
    ContentService(std::shared_ptr<IContentCatalog> catalog, std::shared_ptr<IContentFactory> factory,
                   std::shared_ptr<IContentUpdater> updater = {},
                   std::shared_ptr<foundation::ILocaliser> localiser = {});
    ~ContentService() override;

    Task<> LoadAsync(TableSelection tableIds = {}) override;
    void Load(TableSelection tableIds = {}) override;
    void Unload() override;
    bool IsLoaded() const override { return m_isLoaded; }
    Task<> LoadTablesAsync(TableSelection tableIds) override;
    void UnloadTables(const TableSelection& tableIds) override;
    Task<> SyncAsync() override;
    void Sync() override;
    const std::shared_ptr<IContentCatalog>& Catalog() const override { return m_catalog; }
    const std::shared_ptr<IContentUpdater>& Updater() const override { return m_updater; }
    const std::shared_ptr<foundation::ILocaliser>& Localiser() const override { return m_localiser; }

    // The patched value of a cell, if any. A sku is never patched, as patches find their rows by it.
    AttributeText GetAttribute(int tableId, int definitionId, std::string_view attName) const;
    // False for an unknown table.
    bool SetAttributeById(std::string_view tableName, int definitionId, std::string_view attName,
                          const AttributeText& attValue);
    bool SetAttributeBySku(std::string_view tableName, std::string_view sku, std::string_view attName,
                           const AttributeText& attValue);

private:
    Task<> RunLoad(std::vector<int> tableIds);
    Task<> LoadRawTables(std::vector<int> tableIds);
    Task<> LoadLocaliser();
    Task<> ParseTablesOnWorker(std::vector<int> tableIds);
    void RequireNoUpdater(const char* operation) const;
    bool SetAttribute(std::string_view tableName, const std::function<int(const ITable&)>& findId,
                      std::string_view attName, const AttributeText& attValue);

    std::shared_ptr<IContentCatalog> m_catalog;
    std::shared_ptr<IContentFactory> m_factory;
    std::shared_ptr<IContentUpdater> m_updater;
    std::shared_ptr<foundation::ILocaliser> m_localiser;
    Task<> m_load;
    bool m_isLoaded = false;
};

}  // namespace kinfolds::content
