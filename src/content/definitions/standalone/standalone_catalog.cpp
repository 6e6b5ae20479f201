/*
 * Keeps registered tables by name and makes currency and loop definitions from raw rows. Both
 * providers look up the type's target table at each call and keep no result, so a later call sees
 * changed raw data. Id and sku are required and throw, while the other columns fall back to a
 * default.
 */
#include "content/definitions/standalone/standalone_catalog.h"

namespace kinfolds::content::standalone {
namespace {

// The reference points into the row, so it is good only while the row keeps that entry.
const std::string& RequiredText(const DefinitionRawData& row, const std::string& key) {
    if (const std::string* text = FindValue(row, key)) return *text;
    throw KeyNotFoundException("A row has no \"" + key + "\"");
}

// Serves loops as well as currencies. " 1,000 " gives 1000, while "12.5" throws because an id must
// be whole.
int RequiredId(const DefinitionRawData& row) {
    const std::string& text = RequiredText(row, CurrencyDefinition::AttId);
    if (const auto id = TryParseAnyStyle<int>(text)) return *id;
    throw FormatException("\"" + text + "\" is not an id");
}

}  // namespace

void ConsumerContentCatalog::RegisterTable(const std::string& tableName, std::shared_ptr<IConsumerTable> table) {
    // This list owns the tables and only grows, so pointers to a table that was later replaced
    // under its name stay valid.
    IConsumerTable& registered = *m_everyTable.emplace_back(NotNull(std::move(table), "table"));
    m_tablesByName[tableName] = &registered;
    // Taken from the reference, typeid gives the table's actual class and not IConsumerTable.
    RememberTable(typeid(registered), &registered);
}

IConsumerTable* ConsumerContentCatalog::GetTableByName(std::string_view tableName) const {
    return ValueOr(m_tablesByName, std::string(tableName));
}

std::vector<IConsumerTable*> ConsumerContentCatalog::CandidateTables() const {
    std::vector<IConsumerTable*> tables;
    // Goes by name: a replaced table is no longer offered, and one registered under two names is
    // offered twice.
    for (const auto& [name, table] : m_tablesByName) {
        tables.push_back(table);
    }
    return tables;
}

std::vector<CurrencyDefinition> CurrencyTableContentProvider::CreateDefinitionsForTable(
    const ICurrencyTypeDefinition& typeDef) const {
    std::vector<CurrencyDefinition> currencies;
    for (const auto& [key, row] : ValueOr(m_contentRawData, typeDef.TargetTable())) {
        // One row that throws abandons the whole call, including the currencies already made.
        currencies.emplace_back(typeDef, RequiredId(*row), RequiredText(*row, CurrencyDefinition::AttSku),
                                ValueOr(*row, CurrencyDefinition::AttTidName),
                                ValueOr(*row, CurrencyDefinition::AttTidDescription));
    }
    return currencies;
}

std::vector<LoopDefinition> LoopTableContentProvider::CreateDefinitionsForType(
    const ILoopTypeDefinition& typeDef) const {
    std::vector<LoopDefinition> loops;
    for (const auto& [key, row] : ValueOr(m_contentRawData, typeDef.TargetTable())) {
        // An absent or unreadable display order becomes -1, while "3.0" is read as 3.
        loops.emplace_back(typeDef, RequiredId(*row), RequiredText(*row, LoopDefinition::AttSku),
                           ValueOr(*row, LoopDefinition::AttTidName),
                           TryParseAnyStyle<int>(ValueOr(*row, LoopDefinition::AttDisplayOrder)).value_or(-1));
    }
    return loops;
}

}  // namespace kinfolds::content::standalone
