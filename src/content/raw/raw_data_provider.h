#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/task.h"
#include "content/raw/raw_data_table.h"

namespace kinfolds::content {

// Files that were found but could not be imported.
class TableImportException : public Exception {
public:
    struct Failure {
        int tableId;
        std::string reason;
    };

    explicit TableImportException(std::vector<Failure> failures);

    std::vector<Failure> Failures;
};

// Ends when all the loads have. It fails with the first failure that is not about an import, such as a missing file, or
// else with one TableImportException that lists every failed import.
Task<> WhenAllLoaded(std::vector<Task<>> loads);

// Owns raw tables by id and loads them on request, passing over ids that are not its own and tables already loaded.
// Files are read on the calling thread and imported on workers; nothing may be read before the task ends.
class IRawDataProvider {
public:
    virtual ~IRawDataProvider() = default;

    Task<> LoadAsync() { return LoadTablesAsync(GetTableIds()); }
    void Load() { LoadTables(GetTableIds()); }
    void Unload() { UnloadTables(GetTableIds()); }
    virtual Task<> LoadTablesAsync(const std::vector<int>& tableIds) = 0;
    void LoadTables(const std::vector<int>& tableIds);
    virtual void UnloadTables(const std::vector<int>& tableIds) = 0;
    virtual const std::vector<int>& GetTableIds() const = 0;
    virtual std::shared_ptr<IRawDataTable> GetTable(int tableId) const = 0;
};

// A provider with tables of its own. GetTable gives null for any other id.
class RawDataProvider : public IRawDataProvider {
public:
    void UnloadTables(const std::vector<int>& tableIds) override;
    const std::vector<int>& GetTableIds() const override { return m_tableIds; }
    std::shared_ptr<IRawDataTable> GetTable(int tableId) const override;
    bool ContainsTableId(int tableId) const { return m_tables.contains(tableId); }

protected:
    void AddTable(std::shared_ptr<IRawDataTable> table);
    // Null unless the table is one of these and not loaded yet.
    IRawDataTable* TableToLoad(int tableId) const;

private:
    std::vector<int> m_tableIds;
    std::map<int, std::shared_ptr<IRawDataTable>> m_tables;
};

// One table for each built-in resource; a table's id is the position of its file name.
class RawDataProvider_FromBinaryFiles final : public RawDataProvider {
public:
    RawDataProvider_FromBinaryFiles(std::vector<std::string> fileNames, std::string rootPath, bool multipleAttribute);

    Task<> LoadTablesAsync(const std::vector<int>& tableIds) override;
    const std::string& GetFileName(int tableId) const { return m_fileNames.at(tableId); }
    std::string GetTableResourcePath(int tableId) const { return m_rootPath + GetFileName(tableId); }

private:
    void TellEveryMissingFile() const;

    std::vector<std::string> m_fileNames;
    std::string m_rootPath;
};

// The metadata table. Content works without it, so a missing file is only a warning.
class RawDataProvider_Metadata final : public RawDataProvider {
public:
    RawDataProvider_Metadata(std::string metadataPath, int tableId);

    // Looks at the first id only.
    Task<> LoadTablesAsync(const std::vector<int>& tableIds) override;
    std::string GetTableResourcePath() const;

private:
    std::string m_metadataPath;
};

// Tables given in memory; they load at once.
class RawDataProvider_FromDictionary final : public RawDataProvider {
public:
    void AddTable(int tableId, RawDataTable_AsStringArray::Rows rows);
    Task<> LoadTablesAsync(const std::vector<int>& tableIds) override;
};

// Several providers as one. GetTable throws for an id that none of them has.
class RawDataProviderComposite : public IRawDataProvider {
public:
    void AddProvider(std::shared_ptr<IRawDataProvider> provider);
    // -1 for a provider without tables.
    const std::vector<int>& FirstTableIdPerProvider() const { return m_firstTableIdPerProvider; }

    Task<> LoadTablesAsync(const std::vector<int>& tableIds) override;
    void UnloadTables(const std::vector<int>& tableIds) override;
    const std::vector<int>& GetTableIds() const override { return m_tableIds; }
    std::shared_ptr<IRawDataTable> GetTable(int tableId) const override;

private:
    std::vector<std::shared_ptr<IRawDataProvider>> m_providers;
    std::vector<int> m_tableIds;
    std::map<int, std::shared_ptr<IRawDataTable>> m_tables;
    std::vector<int> m_firstTableIdPerProvider;
};

// The game's table files, under "Rules/".
class KinfoldsContentDataProvider final : public RawDataProviderComposite {
public:
    explicit KinfoldsContentDataProvider(std::vector<std::string> fileNames);
};

}  // namespace kinfolds::content
