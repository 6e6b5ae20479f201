#pragma once

#include "base/task.h"
#include "content/framework/table.h"

namespace kinfolds::content {

class IContentCatalog;
class IRawDataProvider;

// Table ids; nothing stands for all of them.
using TableSelection = std::optional<std::vector<int>>;

// Makes the tables and rows of one set of content, and binds them to their raw tables.
class IContentFactory {
public:
    virtual ~IContentFactory() = default;

    virtual void Init(const IContentCatalog& catalog) = 0;
    virtual void Unload() = 0;
    // The metadata table is loaded and unloaded whatever the selection.
    virtual Task<> LoadRawTablesAsync(const TableSelection& tableIds) = 0;
    virtual void LoadRawTables(const TableSelection& tableIds) = 0;
    virtual void UnloadRawTables(const TableSelection& tableIds) = 0;
    // Null for an unknown table.
    virtual std::unique_ptr<ITable> CreateTable(int tableId) = 0;
    virtual std::unique_ptr<IDefinition> CreateDefinition(int tableId, int definitionId) = 0;
    virtual const std::shared_ptr<ContentBindings>& Bindings() const = 0;
};

// Looks after the metadata table and leaves the others to its subclass.
class ContentFactory : public IContentFactory {
public:
    ContentFactory(std::shared_ptr<IRawDataProvider> rawDataProvider, ELoadStrategy loadStrategy,
                   std::string metadataPath, int metadataTableId);
    ~ContentFactory() override;

    void Init(const IContentCatalog& catalog) override;
    void Unload() override;
    Task<> LoadRawTablesAsync(const TableSelection& tableIds) override;
    void LoadRawTables(const TableSelection& tableIds) override;
    void UnloadRawTables(const TableSelection& tableIds) override;
    std::unique_ptr<ITable> CreateTable(int tableId) override;
    std::unique_ptr<IDefinition> CreateDefinition(int tableId, int definitionId) override;
    const std::shared_ptr<ContentBindings>& Bindings() const override { return m_bindings; }

protected:
    virtual void ExtendedInit(const IContentCatalog& catalog) = 0;
    virtual void ExtendedUnload() = 0;
    virtual std::unique_ptr<ITable> ExtendedCreateTable(int tableId, std::shared_ptr<IRawDataTable> rawTable,
                                                        ELoadStrategy loadStrategy) = 0;
    virtual std::unique_ptr<IDefinition> ExtendedCreateDefinition(int tableId, int definitionId) = 0;
    virtual ELoadStrategy GetLoadStrategy(int tableId) const { return m_loadStrategy; }

    // Null without a provider.
    std::shared_ptr<IRawDataTable> GetRawTable(int tableId) const;

private:
    std::shared_ptr<IRawDataProvider> m_rawDataProvider;
    ELoadStrategy m_loadStrategy;
    int m_metadataTableId;
    std::shared_ptr<IRawDataProvider> m_metadataRawDataProvider;
    std::shared_ptr<ContentBindings> m_bindings = std::make_shared<ContentBindings>();
};

}  // namespace kinfolds::content
