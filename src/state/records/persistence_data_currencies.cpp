/*
 * Holds the player's currencies by content id and converts them to and from a JSON record, with
 * one object for plain amounts and one for lists of ids. Each entry carries its own dirty flag,
 * and the record counts as dirty when its own flag or that of any entry is set. Both kinds are
 * loaded through ReadEntries, which registers them with AddPersistenceData.
 */
#include "state/records/persistence_data_currencies.h"

#include <algorithm>

#include "base/numbers.h"
#include "base/random.h"
#include "foundation/kernel/logging/log_channels.h"
#include "state/records/record_support.h"

namespace kinfolds::state {

using foundation::LogChannels;

void PersistenceDataCurrencyFungible::Add(uint64_t value) {
    amount += value;
    dirty = true;
}

void PersistenceDataCurrencyFungible::Subtract(uint64_t value) {
    // Takes at most what is there: 50 from 30 removes 30 and leaves 0. A plain unsigned
    // subtraction would wrap around to a huge amount.
    amount -= std::min(amount, value);
    dirty = true;
}

void PersistenceDataCurrencyFungible::Reset() {
    Subtract(amount);
}

Json PersistenceDataCurrencyFungible::ToJson() const {
    return amount;
}

// A token that is not a whole number leaves the amount as it is. A negative one is read as signed
// and saturated, so -5 becomes 0. The dirty flag is not touched.
void PersistenceDataCurrencyFungible::FromJson(const Json& token) {
    if (!token.is_number_integer()) return;
    amount = token.is_number_unsigned() ? token.get<uint64_t>() : Saturate<uint64_t>(token.get<int64_t>());
}

void PersistenceDataCurrencyUnique::AddId(const std::string& id) {
    // New ids go to the end, which keeps the oldest first. A known id is not added twice, though
    // the entry is marked dirty either way.
    if (!HasId(id)) m_ids.push_back(id);
    dirty = true;
}

void PersistenceDataCurrencyUnique::RemoveId(const std::string& id) {
    if (RemoveFirst(m_ids, id)) dirty = true;
}

bool PersistenceDataCurrencyUnique::HasId(const std::string& id) const {
    return Contains(m_ids, id);
}

Json PersistenceDataCurrencyUnique::ToJson() const {
    return m_ids;
}

void PersistenceDataCurrencyUnique::FromJson(const Json& token) {
    if (!token.is_array()) return;
    m_ids.clear();
    for (const Json& element : token) {
        const std::string id = element.is_string() ? element.get<std::string>() : JsonText(element);
        // Of repeated ids the first keeps its place and the later ones are dropped.
        if (!HasId(id)) m_ids.push_back(id);
    }
}

std::string PersistenceDataCurrencies::GenerateUniqueId() {
    return NewGuid();
}

bool PersistenceDataCurrencies::dirty() const {
    return m_dirty ||
           std::ranges::any_of(m_persistenceDataByContentId, [](const auto& entry) { return entry.second->dirty; });
}

// The value has to reach the entries too: after clearing m_dirty alone, dirty() would still be
// true for an entry that had changed.
void PersistenceDataCurrencies::SetDirty(bool value) {
    m_dirty = value;
    for (const auto& [contentId, entry] : m_persistenceDataByContentId) {
        entry->dirty = value;
    }
}

void PersistenceDataCurrencies::Reset() {
    m_persistenceDataByContentId.clear();
    SetDirty(true);
}

void PersistenceDataCurrencies::ReadFromText(const std::string& text) {
    if (text.empty()) return;
    const auto document = TryParseJson(text);
    if (!document || !document->is_object()) {
        LogChannels::Persistence().LogErrorFormat(
            "Error parsing persistence for currencies. Skipping.\nInput persistence data: {0}", text);
        return;
    }
    // Cleared only after the text has parsed as an object, so empty or unreadable text leaves the
    // current entries in place.
    m_persistenceDataByContentId.clear();
    // When the legacy key is present, the newer fungible key is not read at all. ToText writes
    // only the newer key, so a loaded legacy record changes its form with the next save.
    const bool isLegacy = document->contains(JsonKey::LegacyFungibleCurrencies);
    ReadEntries<PersistenceDataCurrencyFungible>(
        *document, isLegacy ? JsonKey::LegacyFungibleCurrencies : JsonKey::FungibleCurrencies);
    // Read second, so if an id stands in both objects, the fungible entry stays and the unique one
    // is refused.
    ReadEntries<PersistenceDataCurrencyUnique>(*document, JsonKey::UniqueCurrencies);
}

template <class Entry>
void PersistenceDataCurrencies::ReadEntries(const Json& document, const char* key) {
    const auto entries = document.find(key);
    if (entries == document.end() || !entries->is_object()) return;
    for (const auto& [name, value] : entries->items()) {
        // JSON object keys are text, so the content id is parsed back: "12" becomes 12, while
        // "gold" is logged and skipped without stopping the rest.
        const auto contentId = TryParse<int>(name);
        if (!contentId) {
            LogChannels::Persistence().LogErrorFormat(
                "Error parsing currencies persistence. Invalid currency content Id {0}. Skipping.", name);
            continue;
        }
        auto entry = std::make_shared<Entry>(*contentId);
        entry->FromJson(value);
        AddPersistenceData(std::move(entry));
    }
}

std::string PersistenceDataCurrencies::ToText() const {
    Json document = {{JsonKey::FungibleCurrencies, Json::object()}, {JsonKey::UniqueCurrencies, Json::object()}};
    for (const auto& [contentId, entry] : m_persistenceDataByContentId) {
        // A currency spent down to 0 is left out, so after a reload it has no entry.
        if (entry->GetAmount() == 0) continue;
        const bool isUnique = dynamic_cast<const PersistenceDataCurrencyUnique*>(entry.get()) != nullptr;
        document[isUnique ? JsonKey::UniqueCurrencies : JsonKey::FungibleCurrencies][std::to_string(contentId)] =
            entry->ToJson();
    }
    return RecordText(document);
}

void PersistenceDataCurrencies::AddPersistenceData(std::shared_ptr<PersistenceDataCurrency> entry) {
    if (!entry) {
        LogChannels::Persistence().LogError("Attempting to register a new persistence data object, but it's null.");
    } else if (!m_persistenceDataByContentId.emplace(entry->contentId, entry).second) {
        LogChannels::Persistence().LogErrorFormat(
            "Attempting to register a new persistence data object for currency {0} but one already exists. Skipping.",
            entry->contentId);
    } else {
        m_dirty = true;
    }
}

std::shared_ptr<PersistenceDataCurrency> PersistenceDataCurrencies::GetPersistenceData(int contentId) const {
    return ValueOr(m_persistenceDataByContentId, contentId);
}

std::vector<std::shared_ptr<PersistenceDataCurrency>> PersistenceDataCurrencies::GetAllPersistenceDatas() const {
    return ValuesOf(m_persistenceDataByContentId);
}

}  // namespace kinfolds::state
