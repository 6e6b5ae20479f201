/*
 * Gathers the rows of several content tables into one table of currencies and one of loops. For
 * each type row a provider opens the raw table that the type names and makes a definition of each
 * row in it; InitWithDefinitions adds these to the in-memory table, which also lists ids by type.
 * Definitions keep a plain pointer to their type row, so the type tables must outlive them.
 */
#include "content/catalog/consumer_content_catalog.h"
#include "content/currency/table_content_providers.h"
#include "content/raw/raw_data_provider.h"

namespace kinfolds::content {
namespace {

// The catalogue only turns the name into an id; the rows come from the raw provider. A type that
// names an absent table stops the whole build with an exception.
std::shared_ptr<IRawDataTable> TargetTable(const IContentCatalog& catalog, const IRawDataProvider& provider,
                                           const std::string& name) {
    auto table = provider.GetTable(catalog.TableNameToTableId(name));
    if (!table) throw KeyNotFoundException("Content table \"" + name + "\" was not found");
    return table;
}

// A missing attribute and an empty one look the same to the callers.
std::string Text(const IRawDataTable& table, int id, const char* attName) {
    return table.GetAttributeAsString(id, attName).value_or("");
}

// The first steps of a fallback: tidName, then name. If both are empty, the definition's
// constructor takes the name of the type.
std::string NameOf(const IRawDataTable& table, int id) {
    const std::string tidName = Text(table, id, CurrencyDefinition::AttTidName);
    return tidName.empty() ? Text(table, id, "name") : tidName;
}

}  // namespace

CurrencyDefinition::CurrencyDefinition(const ICurrencyTypeDefinition& typeDef, int id, std::string sku,
                                       std::string tidName, std::string tidDescription)
    : m_currencyTypeDef(&typeDef),
      m_id(id),
      m_sku(std::move(sku)),
      m_tidName(tidName.empty() ? typeDef.Name() : tidName),
      m_tidDescription(std::move(tidDescription)) {}

LoopDefinition::LoopDefinition(const ILoopTypeDefinition& typeDef, int id, std::string sku, std::string tidName,
                               int displayOrder)
    : m_loopTypeDef(&typeDef),
      m_id(id),
      m_sku(std::move(sku)),
      m_tidName(tidName.empty() ? typeDef.Name() : tidName),
      m_displayOrder(displayOrder) {}

void CurrencyTable::InitWithDefinitions(const ICurrencyTableContentProvider& contentProvider) {
    // Clearing first lets the table be filled again without its old ids counting as duplicates.
    // All types share this table, so an id or sku used by two of them throws, with the rows before
    // it already added.
    Clear();
    for (const auto* type : contentProvider.currencyTypeTable()->GetDefinitions()) {
        for (const CurrencyDefinition& currency : contentProvider.CreateDefinitionsForTable(*type)) {
            AddDefinition(currency.Sku(), std::make_shared<CurrencyDefinition>(currency));
        }
    }
}

const std::vector<int>& CurrencyTable::GetIdsForCurrencyType(int currencyTypeId) const {
    // An unknown type gets an empty list put into the map, so this const call can write. Entries
    // of a std::map do not move, and Clear empties the lists without erasing them, so the
    // reference stays valid as long as the table.
    return m_idsByType[currencyTypeId];
}

void LoopTable::InitWithDefinitions(const ILoopTableContentProvider& contentProvider) {
    Clear();
    for (const auto* type : contentProvider.loopTypeTable()->GetDefinitions()) {
        for (const LoopDefinition& loop : contentProvider.CreateDefinitionsForType(*type)) {
            AddDefinition(loop.Sku(), std::make_shared<LoopDefinition>(loop));
        }
    }
}

const std::vector<int>& LoopTable::GetIdsForLoopType(int loopTypeId) const {
    return m_idsByType[loopTypeId];
}

// The ids stand in the order of the types, and one repeats when two types share a target table.
std::vector<int> CurrencyTableContentProvider::GetAllCurrencyTableIds(const IConsumerContentCatalog& catalog) {
    std::vector<int> tableIds;
    for (const auto* type : catalog.CurrencyTypeTable()->GetDefinitions()) {
        tableIds.push_back(catalog.TableNameToTableId(type->TargetTable()));
    }
    return tableIds;
}

const ICurrencyTypeTable* CurrencyTableContentProvider::currencyTypeTable() const {
    return m_contentCatalog.CurrencyTypeTable();
}

std::vector<CurrencyDefinition> CurrencyTableContentProvider::CreateDefinitionsForTable(
    const ICurrencyTypeDefinition& typeDef) const {
    const auto table = TargetTable(m_contentCatalog, m_rawDataProvider, typeDef.TargetTable());
    std::vector<CurrencyDefinition> currencies;
    for (int id : table->GetDefinitionIds()) {
        // A row without a sku gets "", and a second such row is then refused by AddDefinition as a
        // duplicate.
        currencies.emplace_back(typeDef, id, Text(*table, id, CurrencyDefinition::AttSku), NameOf(*table, id),
                                Text(*table, id, CurrencyDefinition::AttTidDescription));
    }
    return currencies;
}

const ILoopTypeTable* LoopTableContentProvider::loopTypeTable() const {
    return m_contentCatalog.LoopTypeTable();
}

std::vector<LoopDefinition> LoopTableContentProvider::CreateDefinitionsForType(
    const ILoopTypeDefinition& typeDef) const {
    const auto table = TargetTable(m_contentCatalog, m_rawDataProvider, typeDef.TargetTable());
    // Asked once, since it holds for the whole table. Without the attribute each loop gets -1 and
    // GetAttributeAsInt is not called.
    const bool isOrdered = table->HasAttribute(LoopDefinition::AttDisplayOrder);
    std::vector<LoopDefinition> loops;
    for (int id : table->GetDefinitionIds()) {
        loops.emplace_back(typeDef, id, Text(*table, id, LoopDefinition::AttSku), NameOf(*table, id),
                           isOrdered ? table->GetAttributeAsInt(id, LoopDefinition::AttDisplayOrder) : -1);
    }
    return loops;
}

}  // namespace kinfolds::content
