#pragma once

#include "content/catalog/kinfolds_content_catalog.h"
#include "content/currency/currency_table.h"
#include "content/currency/loop_table.h"
#include "content/definitions/standalone/standalone_table.h"

namespace kinfolds::content::standalone {

// A catalogue of whatever tables are registered with it.
class ConsumerContentCatalog final : public IKinfoldsContentCatalog {
public:
    // Replaces the table of that name and of that class, but not an answer already given for an interface.
    void RegisterTable(const std::string& tableName, std::shared_ptr<IConsumerTable> table);

private:
    IConsumerTable* GetTableByName(std::string_view tableName) const override;
    std::vector<IConsumerTable*> CandidateTables() const override;

    OrderedMap<std::string, IConsumerTable*> m_tablesByName;
    std::vector<std::shared_ptr<IConsumerTable>> m_everyTable;
};

// Makes currencies from raw rows. A row without an id or a sku throws; a missing target table gives none.
class CurrencyTableContentProvider final : public ICurrencyTableContentProvider {
public:
    CurrencyTableContentProvider(const ICurrencyTypeTable& currencyTypeTable, const ContentRawData& contentRawData)
        : m_currencyTypeTable(currencyTypeTable), m_contentRawData(contentRawData) {}

    const ICurrencyTypeTable* currencyTypeTable() const override { return &m_currencyTypeTable; }
    std::vector<CurrencyDefinition> CreateDefinitionsForTable(const ICurrencyTypeDefinition& typeDef) const override;

private:
    const ICurrencyTypeTable& m_currencyTypeTable;
    const ContentRawData& m_contentRawData;
};

// The same for loops.
class LoopTableContentProvider final : public ILoopTableContentProvider {
public:
    LoopTableContentProvider(const ILoopTypeTable& loopTypeTable, const ContentRawData& contentRawData)
        : m_loopTypeTable(loopTypeTable), m_contentRawData(contentRawData) {}

    const ILoopTypeTable* loopTypeTable() const override { return &m_loopTypeTable; }
    std::vector<LoopDefinition> CreateDefinitionsForType(const ILoopTypeDefinition& typeDef) const override;

private:
    const ILoopTypeTable& m_loopTypeTable;
    const ContentRawData& m_contentRawData;
};

}  // namespace kinfolds::content::standalone
