/*
 * Looks up single cells in content patches and passes patched cells to the registered writers.
 * WriteBySku and WriteById share one walk, VisitCells, and differ in how they name the row and in
 * whether they accept the texts, which have no table of their own. On Apply a writer receives the
 * new text; on Revert it receives an empty value for the same cell.
 */
#include "content_delivery/patches/patch_writers.h"

#include <fmt/format.h>

#include "content/framework/content_catalog.h"
#include "content/framework/table.h"
#include "protocol/messages.h"

namespace kinfolds::content_delivery {
namespace {

using content::IContentCatalog;
using content::ITable;
using Pass = PatchWriters::Pass;
using CellVisitor = std::function<void(const std::string& sku, const std::string& attName, const AttributeText& text)>;

// The texts are patched like a table, although the catalogue does not list them.
constexpr std::string_view kTextsTable = "languages";

const ITable* FindTable(const IContentCatalog* catalog, std::string_view name) {
    // The name is checked against the catalogue's list before its id is asked for. A null
    // catalogue, an unlisted name and a negative id all give null.
    if (!catalog || std::ranges::count(catalog->TableNames(), name) == 0) return nullptr;
    const int tableId = catalog->TableNameToTableId(name);
    return tableId < 0 ? nullptr : catalog->GetTable(tableId);
}

// Without a table every row counts.
void VisitCells(const qs::DeltaPatch& patch, const ITable* table, Pass pass, const CellVisitor& visit) {
    for (const auto& [sku, row] : protocol::SortedByKey(patch.patch())) {
        // Only Apply skips unknown rows, so a revert also reaches rows that the table does not
        // list.
        if (pass == Pass::Apply && table && std::ranges::count(table->GetDefinitionSkus(), sku) == 0) continue;
        for (const auto& [attName, cell] : protocol::SortedByKey(row.column())) {
            // Revert leaves the text empty on purpose: that tells the writer to reset the cell.
            const AttributeText text = pass == Pass::Apply ? GetContentValue(cell) : std::nullopt;
            if (text || pass == Pass::Revert) visit(sku, attName, text);
        }
    }
}

}  // namespace

AttributeText GetContentValue(const qs::ContentValue& value) {
    switch (value.value_case()) {
        case qs::ContentValue::kString: return value.string();
        // At most 15 significant digits, with trailing zeros dropped: 0.1 + 0.2 gives "0.3", and
        // 1e20 gives "1E+20".
        case qs::ContentValue::kDouble: return fmt::format("{:.15G}", value.double_());
        case qs::ContentValue::kLong: return std::to_string(value.long_());
        case qs::ContentValue::kBoolean: return value.boolean() ? "True" : "False";
        case qs::ContentValue::VALUE_NOT_SET: break;
    }
    return std::nullopt;
}

const qs::ContentValue* FindCell(const PatchList& patches, std::string_view tableName, std::string_view sku,
                                 std::string_view attName) {
    // The search stops at the first patch of the table, so a cell that only a later patch of it
    // contains is not found.
    const auto patch = std::find_if(patches.begin(), patches.end(),
                                    [&](const qs::DeltaPatch& each) { return each.file() == tableName; });
    if (patch == patches.end()) return nullptr;
    const auto row = patch->patch().find(std::string(sku));
    if (row == patch->patch().end()) return nullptr;
    const auto cell = row->second.column().find(std::string(attName));
    return cell == row->second.column().end() ? nullptr : &cell->second;
}

std::optional<std::string> FindSku(const IContentCatalog* catalog, std::string_view tableName, int definitionId) {
    const ITable* table = FindTable(catalog, tableName);
    const content::IDefinition* row = table ? table->GetBaseDefinition(definitionId) : nullptr;
    return row ? std::optional<std::string>(row->Sku()) : std::nullopt;
}

void PatchWriters::WriteBySku(const IContentCatalog* catalog, const PatchList& patches, Pass pass) const {
    // Walks a copy, so a writer may add or remove writers while it is called. Such a change counts
    // from the next pass.
    const auto writers = m_setAttByDefinitionSkuDelegate;
    for (const qs::DeltaPatch& patch : patches) {
        const ITable* table = FindTable(catalog, patch.file());
        // An unlisted table is passed over, except for the texts, whose rows then all count.
        if (!table && patch.file() != kTextsTable) continue;
        VisitCells(patch, table, pass,
                   [&](const std::string& sku, const std::string& attName, const AttributeText& text) {
                       for (const auto& entry : writers)
                           entry.second(patch.file(), sku, attName, text);
                   });
    }
}

void PatchWriters::WriteById(const IContentCatalog* catalog, const PatchList& patches, Pass pass) const {
    const auto writers = m_setAttByDefinitionIdDelegate;
    for (const qs::DeltaPatch& patch : patches) {
        const ITable* table = FindTable(catalog, patch.file());
        // An id can only come from a table, so unlisted texts reach the writers by SKU alone.
        if (!table) continue;
        VisitCells(patch, table, pass,
                   [&](const std::string& sku, const std::string& attName, const AttributeText& text) {
                       for (const auto& entry : writers)
                           entry.second(patch.file(), table->GetIdFromSku(sku), attName, text);
                   });
    }
}

}  // namespace kinfolds::content_delivery
