/*
 * Finds a row by table name and sku, and reads one text from it by attribute name. GetContent goes
 * through GetDefinition, which logs what is missing and returns null, so an absent row and an
 * absent attribute both end as an empty optional.
 */
#include "content/catalog/shared_content_utils.h"

#include "base/format.h"
#include "base/text.h"
#include "content/catalog/kinfolds_content_catalog.h"
#include "foundation/kernel/standalone_log.h"

namespace kinfolds::content {

using foundation::StandaloneLog;

const IConsumerDefinition* SharedContentUtils::GetDefinition(const IKinfoldsContentCatalog& catalog,
                                                             std::string_view tableName, std::string_view sku) {
    const auto* table = catalog.GetTable<IConsumerTable>(tableName);
    if (!table) {
        StandaloneLog::LogError(Format("The table {0} cannot be found in the content", tableName));
        return nullptr;
    }
    // An unknown sku has no check of its own: an in-memory table turns it into -1, and the row
    // lookup then comes back null.
    const auto* row = table->GetConsumerDefinition(table->GetIdFromSku(sku));
    if (!row) StandaloneLog::LogError(Format("The sku {0} cannot be found in the table {1}", sku, tableName));
    return row;
}

std::optional<std::string> SharedContentUtils::GetContent(const IKinfoldsContentCatalog& catalog,
                                                          std::string_view tableName, std::string_view sku,
                                                          std::string_view attributeName) {
    const auto* row = GetDefinition(catalog, tableName, sku);
    // FindTextAttribute compares with capitalised names, so "sku" has to become "Sku" first.
    const std::string* text = row ? row->FindTextAttribute(CapitalizeFirst(attributeName)) : nullptr;
    return text ? std::optional(*text) : std::nullopt;
}

// The empty case is answered first because substr(1) throws on an empty text.
std::string SharedContentUtils::CapitalizeFirst(std::string_view text) {
    return text.empty() ? std::string() : ToUpper(text.substr(0, 1)).append(text.substr(1));
}

}  // namespace kinfolds::content
