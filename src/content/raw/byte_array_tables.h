#pragma once

#include <memory>
#include <unordered_map>

#include "base/task.h"
#include "content/raw/raw_data_table.h"

namespace kinfolds::content {

// A raw table over the bytes of a file: a subset of MessagePack that has only arrays and strings. Cells stay ranges of
// the bytes and are decoded when read. Every length is checked against the bytes left, so a damaged file fails its
// import instead of being read past its end.
class RawDataTable_AsByteArray : public RawDataTable, public std::enable_shared_from_this<RawDataTable_AsByteArray> {
public:
    using RawDataTable::RawDataTable;

    // Imports on a worker; nothing may be read before the task ends. While an import runs, this gives its task.
    Task<> LoadAsyncTask(std::string bytes);
    // Imports on this thread. A file without rows leaves the table empty and not loaded. After a failure the table is
    // not loaded either, but keeps the rows that came before the fault.
    void Import(std::string bytes);

protected:
    class Reader;
    using RawDataField = std::string_view;

    // Whether the file has rows.
    virtual bool ExtendedImport(Reader& reader) = 0;
    void ExtendedUnload() override;

private:
    static Task<> ImportOnWorker(std::shared_ptr<RawDataTable_AsByteArray> self, std::string bytes);
    void Reset(std::string bytes);
    bool ReadRows();

    std::string m_rawData;
    Task<> m_import;
};

// A table file: row 0 names the attributes, and the "id" column (or else the first) gives each row its id.
class RawDataTable_AsMultipleAttributeByteArray final : public RawDataTable_AsByteArray {
public:
    using RawDataTable_AsByteArray::RawDataTable_AsByteArray;

    const std::vector<std::string_view>& AttributeNames() const { return m_attributeNames; }
    bool HasAttribute(std::string_view attName) const override;

private:
    // The cells of a row that are not empty, in the order of their columns, each under the first column that bears
    // its attribute's name. A row is a few words a cell; every table of the game is read whole at each start.
    using RawDataDefinition = std::vector<std::pair<size_t, RawDataField>>;

    bool ExtendedImport(Reader& reader) override;
    void ExtendedUnload() override;
    std::optional<std::string_view> FindValue(int id, std::string_view attName) const override;
    size_t ReadHeader(Reader& reader);
    void ReadRow(Reader& reader, size_t cellCount, size_t idColumn);
    RawDataDefinition& Register(int id, RawDataDefinition row);

    std::vector<std::string_view> m_attributeNames;
    // For each column, the first column of its name.
    std::vector<size_t> m_firstColumnOf;
    std::unordered_map<std::string_view, size_t> m_columnOfName;
    std::unordered_map<int, RawDataDefinition> m_rawDataDefinitions;
};

// A flat list of texts whose positions are the row ids. Attribute names are ignored.
class RawDataTable_AsSingleAttributeByteArray final : public RawDataTable_AsByteArray {
public:
    using RawDataTable_AsByteArray::RawDataTable_AsByteArray;

    bool HasAttribute(std::string_view) const override { return false; }

private:
    bool ExtendedImport(Reader& reader) override;
    void ExtendedUnload() override;
    std::optional<std::string_view> FindValue(int id, std::string_view attName) const override;

    std::vector<RawDataField> m_values;
};

}  // namespace kinfolds::content
