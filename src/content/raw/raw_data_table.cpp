/*
 * Reads typed values out of a table's text cells and finds rows by sku. A read goes through
 * FindValue, which the concrete table supplies, and parses the text it gets back. Rows enter
 * through AddDefinitionId during a load. The sku list and the sku map are built from them on
 * request and stay as they are until ClearRows, so a table needs all its rows before its skus are
 * asked for.
 */
#include "content/raw/raw_data_table.h"

#include "content/framework/content_exceptions.h"
#include "foundation/kernel/qs_numbers.h"
#include "foundation/kernel/qs_string.h"

namespace kinfolds::content {

int RawDataTable::GetIdFromSku(std::string_view sku) const {
    LoadSkuToIds();
    return m_skuToIds ? ValueOr(*m_skuToIds, sku, -1) : -1;
}

const std::vector<std::string>& RawDataTable::GetDefinitionSkus() const {
    // The flag, not an empty list, marks the work as done, so a table without skus is not scanned
    // again at the next call.
    if (m_hasDefinitionSkus) return m_definitionSkus;
    for (int id : m_definitionIds) {
        std::string sku = GetAttributeAsString(id, ATT_SKU).value_or("");
        if (!sku.empty()) m_definitionSkus.push_back(std::move(sku));
    }
    m_hasDefinitionSkus = true;
    return m_definitionSkus;
}

void RawDataTable::LoadSkuToIds() const {
    if (!NeedsToLoadSkuToIds()) return;
    // The map is in place before the throw below, so a later call returns early and works with the
    // first row of a repeated sku. With rows 3 and 7 both "a", the first lookup throws and the
    // next one gives 3.
    m_skuToIds.emplace();
    DuplicateKeyReport duplicates;
    for (int id : m_definitionIds) {
        const std::string sku = GetAttributeAsString(id, ATT_SKU).value_or("");
        if (!sku.empty() && !m_skuToIds->emplace(sku, id).second) duplicates.Note(sku);
    }
    duplicates.ThrowIfAny();
}

void RawDataTable::Unload() {
    if (m_isLoaded) ClearRows();
}

void RawDataTable::ClearRows() {
    m_isLoaded = false;
    m_definitionIds.clear();
    m_knownIds.clear();
    m_definitionSkus.clear();
    m_hasDefinitionSkus = false;
    m_skuToIds.reset();
    ExtendedUnload();
}

void RawDataTable::AddDefinitionId(int id) {
    m_definitionIds.push_back(id);
    m_knownIds.insert(id);
}

std::optional<std::string> RawDataTable::GetAttributeAsString(int id, std::string_view attName) const {
    if (const auto text = FindValue(id, attName)) {
        const std::span bytes(reinterpret_cast<const uint8_t*>(text->data()), text->size());
        return foundation::QsString::DecodeUtf8(bytes, Count(bytes));
    }
    return HasDefaultValues() ? std::optional<std::string>("") : std::nullopt;
}

uint8_t RawDataTable::GetAttributeAsBoolAsByte(int id, std::string_view attName) const {
    // A missing value is parsed as empty text even when the table has no defaults, where a number
    // would throw.
    return foundation::QsBool::ParseToByte(FindValue(id, attName).value_or(""));
}

template <class Parser>
auto RawDataTable::ReadNumber(int id, std::string_view attName) const {
    const auto text = FindValue(id, attName);
    // An empty text is not a missing one: it goes to the parser as it is, without becoming "0".
    if (!text && !HasDefaultValues()) throw ArgumentNullException(std::string(attName));
    return Parser::Parse(text.value_or("0"));
}

uint8_t RawDataTable::GetAttributeAsByte(int id, std::string_view attName) const {
    return ReadNumber<foundation::QsByte>(id, attName);
}

int16_t RawDataTable::GetAttributeAsShort(int id, std::string_view attName) const {
    return ReadNumber<foundation::QsShort>(id, attName);
}

int RawDataTable::GetAttributeAsInt(int id, std::string_view attName) const {
    return ReadNumber<foundation::QsInt>(id, attName);
}

int64_t RawDataTable::GetAttributeAsLong(int id, std::string_view attName) const {
    return ReadNumber<foundation::QsLong>(id, attName);
}

float RawDataTable::GetAttributeAsFloat(int id, std::string_view attName) const {
    return ReadNumber<foundation::QsFloat>(id, attName);
}

double RawDataTable::GetAttributeAsDouble(int id, std::string_view attName) const {
    return ReadNumber<foundation::QsDouble>(id, attName);
}

void RawDataTable_AsStringArray::Load() {
    if (m_isLoaded) return;
    // ClearRows also resets m_isLoaded, so the flag is set after it. The given rows survive an
    // unload, so the table can be loaded again.
    ClearRows();
    m_isLoaded = true;
    for (const auto& [id, row] : m_definitions) {
        AddDefinitionId(id);
    }
}

bool RawDataTable_AsStringArray::HasAttribute(std::string_view attName) const {
    // An attribute that first appears in a later row counts as absent here, though FindValue would
    // still return it.
    return m_isLoaded && !m_definitions.empty() && m_definitions.front().second.contains(attName);
}

std::optional<std::string_view> RawDataTable_AsStringArray::FindValue(int id, std::string_view attName) const {
    const auto row = m_definitions.find(id);
    if (row == m_definitions.end()) return std::nullopt;
    const auto cell = row->second.find(attName);
    return cell == row->second.end() ? std::nullopt : std::optional<std::string_view>(cell->second);
}

}  // namespace kinfolds::content
