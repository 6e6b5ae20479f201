#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kinfolds::content {

class IContentFactory;
class IMetadataTable;
class ITable;

// Knows every table by id and by name. Ids are positions, and the metadata table comes last. A lookup that fails is
// logged. A pointer to a table stays valid for as long as the catalogue, also after Unload.
class IContentCatalog {
public:
    enum class EError { None = 0, TablesMismatch = 2 };

    virtual ~IContentCatalog() = default;

    virtual const std::vector<int>& TableIds() const = 0;
    virtual const std::vector<std::string>& TableNames() const = 0;
    // The names of the table files: all but the metadata table.
    virtual const std::vector<std::string>& ExportedTableNames() const = 0;
    virtual IMetadataTable* MetadataTable() const = 0;
    // -1 for an unknown name.
    virtual int TableNameToTableId(std::string_view name) const = 0;
    virtual std::optional<std::string> TableIdToTableName(int id) const = 0;
    virtual EError Validate() const = 0;
    virtual void Init(IContentFactory& factory) = 0;
    virtual void Unload() = 0;
    virtual ITable* GetTable(int tableId) const = 0;
};

class ContentCatalog : public virtual IContentCatalog {
public:
    explicit ContentCatalog(std::vector<int> exportedTableIds = {}, std::vector<std::string> exportedTableNames = {});
    ~ContentCatalog() override;

    const std::vector<int>& TableIds() const override { return m_tableIds; }
    const std::vector<std::string>& TableNames() const override { return m_tableNames; }
    const std::vector<std::string>& ExportedTableNames() const override { return m_exportedTableNames; }
    int MetadataTableId() const { return m_metadataTableId; }
    IMetadataTable* MetadataTable() const override;
    int TableNameToTableId(std::string_view name) const override;
    std::optional<std::string> TableIdToTableName(int id) const override;
    EError Validate() const override;
    void Init(IContentFactory& factory) override;
    void Unload() override;
    ITable* GetTable(int tableId) const override;

    // Lists one more table, without a file and without counting it.
    void AddTable(int tableId, std::string tableName);

protected:
    // As GetTable, but silent.
    ITable* FindTable(int tableId) const;

private:
    void CreateTables(IContentFactory& factory);

    std::vector<int> m_tableIds;
    std::vector<std::string> m_tableNames;
    std::vector<std::string> m_exportedTableNames;
    int m_metadataTableId;
    int m_tableCount;
    std::unordered_map<int, ITable*> m_tables;
    // Also those dropped by Unload, which callers may still point at.
    std::vector<std::unique_ptr<ITable>> m_everyTable;
};

}  // namespace kinfolds::content
