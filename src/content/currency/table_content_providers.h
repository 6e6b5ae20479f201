#pragma once

#include "content/currency/currency_table.h"
#include "content/currency/loop_table.h"

namespace kinfolds::content {

class IConsumerContentCatalog;
class IRawDataProvider;

// Reads currencies straight from the raw tables, so that no row object of a target table is made.
class CurrencyTableContentProvider final : public ICurrencyTableContentProvider {
public:
    CurrencyTableContentProvider(const IConsumerContentCatalog& contentCatalog, const IRawDataProvider& rawDataProvider)
        : m_contentCatalog(contentCatalog), m_rawDataProvider(rawDataProvider) {}

    // The id of each currency type's target table.
    static std::vector<int> GetAllCurrencyTableIds(const IConsumerContentCatalog& catalog);

    const ICurrencyTypeTable* currencyTypeTable() const override;
    std::vector<CurrencyDefinition> CreateDefinitionsForTable(const ICurrencyTypeDefinition& typeDef) const override;

private:
    const IConsumerContentCatalog& m_contentCatalog;
    const IRawDataProvider& m_rawDataProvider;
};

// The same for loops.
class LoopTableContentProvider final : public ILoopTableContentProvider {
public:
    LoopTableContentProvider(const IConsumerContentCatalog& contentCatalog, const IRawDataProvider& rawDataProvider)
        : m_contentCatalog(contentCatalog), m_rawDataProvider(rawDataProvider) {}

    const ILoopTypeTable* loopTypeTable() const override;
    std::vector<LoopDefinition> CreateDefinitionsForType(const ILoopTypeDefinition& typeDef) const override;

private:
    const IConsumerContentCatalog& m_contentCatalog;
    const IRawDataProvider& m_rawDataProvider;
};

}  // namespace kinfolds::content
