#pragma once

#include <map>
#include <optional>

#include "base/collections.h"
#include "content/tables/campaign_narrative.h"

// A second backend for the content interfaces, over dictionaries of texts instead of files. It has no loading, no
// patches, and its own more lenient reading of values.
namespace kinfolds::content::standalone {

using DefinitionRawData = OrderedMap<std::string, std::string>;
// A row object shares its raw data, so it sees changes made before it first reads an attribute.
using RawRow = std::shared_ptr<DefinitionRawData>;
// Rows by any key; only their order matters.
using TableRawData = OrderedMap<std::string, RawRow>;
using ContentRawData = OrderedMap<std::string, TableRawData>;

// Reads a number in any style: " 1,000 ", "12-", "(12)", "12.0", "1e3". T is int, int64_t or float.
template <class T>
std::optional<T> TryParseAnyStyle(std::string_view text);

// Reads never fail: an absent or malformed value is "", 0 or false. Only "true" and "false" are flags here.
class StandaloneDefinition {
public:
    static constexpr std::string_view AttId = "id";
    static constexpr std::string_view AttSku = "sku";

    explicit StandaloneDefinition(RawRow rawData) : m_rawData(std::move(rawData)) {}

protected:
    const std::string& GetOrParseValue(std::optional<std::string>& cache, std::string_view key) const;
    bool GetOrParseValue(std::optional<bool>& cache, std::string_view key) const;
    int GetOrParseValue(std::optional<int>& cache, std::string_view key) const;
    int64_t GetOrParseValue(std::optional<int64_t>& cache, std::string_view key) const;
    float GetOrParseValue(std::optional<float>& cache, std::string_view key) const;

private:
    std::string RawText(std::string_view key) const;

    RawRow m_rawData;
};

// The rows of a standalone table, all made at construction.
class StandaloneRows {
public:
    virtual ~StandaloneRows() = default;

    bool HasDefinition(int id) const { return m_defsById.contains(id); }
    // Empties the table. Rows that were handed out, and indexes that were built, stay usable.
    void Dispose();

protected:
    virtual std::unique_ptr<IConsumerDefinition> CreateDefinition(RawRow rawDefinitionData) const = 0;
    // For the constructor of the final class. Throws for a repeated id or sku.
    void AddRows(const TableRawData* rawTableData);

    std::map<int, const IConsumerDefinition*> m_defsById;
    std::map<std::string, int, std::less<>> m_idsBySku;
    std::vector<int> m_ids;
    std::vector<std::string> m_skus;

private:
    std::vector<std::unique_ptr<IConsumerDefinition>> m_everyDefinition;
};

template <class Interface>
class StandaloneTable : public Interface, public StandaloneRows {
public:
    const std::vector<int>& GetDefinitionIds() const override { return m_ids; }
    const std::vector<std::string>& GetDefinitionSkus() const override { return m_skus; }
    int GetIdFromSku(std::string_view sku) const override { return ValueOr(m_idsBySku, sku, -1); }
    const IConsumerDefinition* GetConsumerDefinition(int id) const override { return ValueOr(m_defsById, id); }
};

// Takes the place of the shared lookups for this backend, and refuses all three.
class CampaignNarrativeLookups : public ICampaignNarrativeTable {
public:
    const RowType* GetNarrativeForStage(int, TriggerType) const override { Refuse(); }
    bool StageHasNarrative(int, const std::vector<TriggerType>&) const override { Refuse(); }
    RowList<RowType> GetNarrativesForSequence(std::string_view) const override { Refuse(); }

private:
    [[noreturn]] static void Refuse();
};

// The table class of that name over the rows, which may be null; null for an unknown name.
std::unique_ptr<IConsumerTable> CreateTable(std::string_view tableName, const TableRawData* rawTableData);

}  // namespace kinfolds::content::standalone
