/*
 * Reads numbers leniently, fills attribute caches from a row's raw texts, and loads rows into
 * their indexes. Each GetOrParseValue goes to the raw text only while its cache is empty. AddRows
 * makes the row objects and indexes them by id and sku; Dispose clears the indexes but keeps the
 * objects.
 */
#include "content/definitions/standalone/standalone_table.h"

#include "base/format.h"
#include "base/numbers.h"
#include "base/text.h"
#include "content/framework/content_exceptions.h"

namespace kinfolds::content::standalone {
namespace {

// Drops separators and the currency sign, and brings the sign to the front.
std::string PlainNumber(std::string_view text) {
    // Trimmed last, because removing the currency sign can bare a space: "¤ 12" becomes " 12" and
    // then "12".
    const std::string number = Trim(ReplaceAll(ReplaceAll(text, ",", ""), "¤", ""));
    // Also stops an empty text, on which front() and back() must not be called.
    if (number.size() < 2) return number;
    const std::string allButLast = number.substr(0, number.size() - 1);
    // "(12)" loses its last character, then its first, and becomes "-12".
    if (number.front() == '(' && number.back() == ')') return "-" + Trim(allButLast.substr(1));
    // "12-" becomes "-12".
    if (number.back() == '-' || number.back() == '+') return number.back() + Trim(allButLast);
    return number;
}

// A text that cannot be read is cached as 0, so it is parsed only once. The text comes as a
// function so that a filled cache costs no search of the row.
template <class T>
T Cached(std::optional<T>& cache, const std::function<std::string()>& rawText) {
    if (!cache) cache = TryParseAnyStyle<T>(rawText()).value_or(0);
    return *cache;
}

}  // namespace

template <class T>
std::optional<T> TryParseAnyStyle(std::string_view text) {
    const std::string number = PlainNumber(text);
    // Tried before the detour through double, which would round large int64_t values:
    // 9007199254740993 has no exact double.
    if (const auto exact = TryParse<T>(number)) return exact;
    if constexpr (std::is_integral_v<T>) {
        const auto real = TryParse<double>(number);
        // The lowest value is a power of two, so a double holds both limits exactly.
        const auto lowest = static_cast<double>(std::numeric_limits<T>::min());
        // For int the limits are -2147483648 and below 2147483648, so "2147483647.0" passes and
        // "2147483648.0" does not. "12.5" fails the comparison with its truncated self, as NaN
        // does.
        if (real && *real == std::trunc(*real) && *real >= lowest && *real < -lowest) return ToInt<T>(*real);
    }
    return std::nullopt;
}

// The template's body is visible only in this file, so another type needs its own line here to
// link.
template std::optional<int> TryParseAnyStyle(std::string_view);
template std::optional<int64_t> TryParseAnyStyle(std::string_view);
template std::optional<float> TryParseAnyStyle(std::string_view);

std::string StandaloneDefinition::RawText(std::string_view key) const {
    return ValueOr(*m_rawData, std::string(key));
}

const std::string& StandaloneDefinition::GetOrParseValue(std::optional<std::string>& cache,
                                                         std::string_view key) const {
    if (!cache) cache = RawText(key);
    return *cache;
}

bool StandaloneDefinition::GetOrParseValue(std::optional<bool>& cache, std::string_view key) const {
    // Everything but "true", in any letter case, is false, "1" and "yes" included.
    if (!cache) cache = EqualsIgnoreCase(Trim(RawText(key)), "true");
    return *cache;
}

int StandaloneDefinition::GetOrParseValue(std::optional<int>& cache, std::string_view key) const {
    return Cached(cache, [&] { return RawText(key); });
}

int64_t StandaloneDefinition::GetOrParseValue(std::optional<int64_t>& cache, std::string_view key) const {
    return Cached(cache, [&] { return RawText(key); });
}

float StandaloneDefinition::GetOrParseValue(std::optional<float>& cache, std::string_view key) const {
    return Cached(cache, [&] { return RawText(key); });
}

// Calls the virtual CreateDefinition, which is why it has to wait for the final class's
// constructor.
void StandaloneRows::AddRows(const TableRawData* rawTableData) {
    if (!rawTableData) return;
    m_ids.reserve(rawTableData->size());
    m_skus.reserve(rawTableData->size());
    m_everyDefinition.reserve(rawTableData->size());
    for (const auto& [key, raw] : *rawTableData) {
        // Stored before it is indexed, so the plain pointers in m_defsById always have an owner.
        const auto* row = m_everyDefinition.emplace_back(CreateDefinition(raw)).get();
        if (!m_defsById.emplace(row->Id(), row).second) throw DuplicateKeyException(ToText(row->Id()));
        m_ids.push_back(row->Id());
        // Looks at the raw row to tell an absent sku from an empty one. A row without a sku is
        // allowed but adds nothing to m_skus, so positions in m_ids and m_skus need not match.
        if (const std::string* sku = FindValue(*raw, std::string(StandaloneDefinition::AttSku))) {
            if (!m_idsBySku.emplace(*sku, row->Id()).second) throw DuplicateKeyException(*sku);
            m_skus.push_back(*sku);
        }
    }
}

void StandaloneRows::Dispose() {
    m_defsById.clear();
    m_idsBySku.clear();
    // References handed out by GetDefinitionIds and GetDefinitionSkus see the emptied lists too.
    m_ids.clear();
    m_skus.clear();
}

// Must not return: the lookups that call it have results to give but no return statement.
void CampaignNarrativeLookups::Refuse() {
    throw InvalidOperationException("Campaign Narratives should never be used from the standalone content.");
}

}  // namespace kinfolds::content::standalone
