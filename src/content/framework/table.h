#pragma once

#include <vector>

#include "content/framework/definition.h"

namespace kinfolds::content {

// A table as the content framework sees it.
class ITable {
public:
    virtual ~ITable() = default;

    virtual ELoadStrategy LoadStrategy() const = 0;
    virtual void Load() = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Unload() = 0;
    virtual const std::vector<int>& GetDefinitionIds() const = 0;
    virtual const std::vector<std::string>& GetDefinitionSkus() const = 0;
    virtual int GetIdFromSku(std::string_view sku) const = 0;
    // Null when there is no such row.
    virtual IDefinition* GetBaseDefinition(int id) const = 0;
    // Called after a patch of one of the table's cells.
    virtual void OnSetAttribute(int definitionId, std::string_view attName) = 0;
};

// Makes a row's object when it is first asked for. Reading fills caches, so a table belongs to one thread at a time.
class Table : public ITable {
public:
    // Without a raw table it lists nothing, and makes a row for any id.
    Table(int id, std::shared_ptr<IRawDataTable> rawDataTable, ELoadStrategy loadStrategy,
          std::shared_ptr<const ContentBindings> bindings);
    ~Table() override;

    int Id() const { return m_id; }
    ELoadStrategy LoadStrategy() const override { return m_loadStrategy; }
    void Load() override;
    bool IsLoaded() const override { return m_isLoaded; }
    void Unload() override;
    const std::vector<int>& GetDefinitionIds() const override;
    const std::vector<std::string>& GetDefinitionSkus() const override;
    int GetIdFromSku(std::string_view sku) const override;
    IDefinition* GetBaseDefinition(int id) const override;
    void OnSetAttribute(int definitionId, std::string_view attName) override {}

private:
    IDefinition* CreateDefinition(int id) const;

    int m_id;
    std::shared_ptr<IRawDataTable> m_rawDataTable;
    ELoadStrategy m_loadStrategy;
    std::shared_ptr<const ContentBindings> m_bindings;
    bool m_isLoaded = false;
    mutable std::unordered_map<int, IDefinition*> m_definitions;
    // Also those dropped by Unload, which callers may still point at.
    mutable std::vector<std::unique_ptr<IDefinition>> m_everyDefinition;
};

}  // namespace kinfolds::content
