/*
 * Answers lookups of tables by type and refuses wrong casts. GetTable<T> tries its slot first and
 * falls back to GetTableByType, which walks the derived catalogue's candidates and keeps the
 * answer. Both memories are mutable, so even a const lookup can write to them.
 */
#include "content/catalog/kinfolds_content_catalog.h"

#include <atomic>

#include "base/format.h"
#include "content/framework/content_exceptions.h"
#include "foundation/kernel/type_name.h"

namespace kinfolds::content {

const std::string* IConsumerDefinition::FindTextAttribute(std::string_view property) const {
    if (property == "Id") RefuseAsText(property);
    return property == "Sku" ? &Sku() : nullptr;
}

void IConsumerDefinition::RefuseAsText(std::string_view property) {
    throw InvalidCastException(Format("The attribute {0} does not hold text", property));
}

void IKinfoldsContentCatalog::ForgetTables() {
    m_tablesByType.clear();
    m_tablesBySlot.clear();
}

// A slot may hold an older answer for this type, null included, and does not tell its type, so all
// of them go. The next GetTable refills its slot from m_tablesByType.
void IKinfoldsContentCatalog::RememberTable(const std::type_info& type, IConsumerTable* table) {
    m_tablesByType[type] = table;
    m_tablesBySlot.clear();
}

// Atomic because catalogues on different threads draw from the same count.
std::size_t IKinfoldsContentCatalog::NewSlot() {
    static std::atomic<std::size_t> slots = 0;
    return slots++;
}

void IKinfoldsContentCatalog::RefuseCast(std::string_view tableName, const std::type_info& type) {
    throw InvalidCastException(Format("The table \"{0}\" is not a {1}", tableName, foundation::SimpleTypeName(type)));
}

IConsumerTable* IKinfoldsContentCatalog::GetTableByType(const std::type_info& type,
                                                        bool (*matches)(IConsumerTable*)) const {
    if (const auto known = m_tablesByType.find(type); known != m_tablesByType.end()) return known->second;
    if (type == typeid(IConsumerTable)) {
        throw ArgumentException(Format("Invalid table type {0}!", foundation::FullTypeName(type)));
    }
    // The first match wins, so the order of CandidateTables decides between two tables that both
    // fit.
    for (IConsumerTable* table : CandidateTables()) {
        if (matches(table)) return m_tablesByType[type] = table;
    }
    return m_tablesByType[type] = nullptr;
}

}  // namespace kinfolds::content
