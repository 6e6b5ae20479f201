/*
 * Splits a semicolon-separated tag list into ids once, then answers whether it holds a tag. The
 * constructor sets the ids, count and looked-up flag that the header's id scan relies on; the
 * slower lookups here cut the skus out of the list again.
 */
#include "battle/heroes/hero_tags.h"

#include "content/tables/tag.h"

#include <algorithm>

namespace kinfolds::battle {

TagKey TagKey::In(const content::ITagTable* table, std::string_view sku) {
    return {sku, table ? table->GetIdFromSku(sku) : NotLookedUp};
}

HeroTags::HeroTags(std::string_view list, const content::ITagTable* table) : m_list(list) {
    if (list.empty()) return;
    // Running up to and including size() gives a trailing separator its empty tag: "a;" counts
    // two.
    for (std::size_t start = 0; start <= list.size(); ++m_count) {
        const std::size_t end = std::min(list.find(';', start), list.size());
        // Tags past Room are counted but get no id, and that count sends each lookup to ListHolds.
        if (m_count < Room) {
            m_ids[m_count] = TagKey::In(table, list.substr(start, end - start)).id;
            m_allLookedUp = m_allLookedUp && m_ids[m_count] != TagKey::NotLookedUp;
        }
        start = end + 1;
    }
}

// Each of the first tags as it was split out of the list, with its id.
bool HeroTags::HoldsByKey(TagKey tag) const {
    if (m_count > Room) return ListHolds(tag.sku);
    for (std::size_t i = 0, start = 0; i < m_count; ++i) {
        const std::size_t end = std::min(m_list.find(';', start), m_list.size());
        if (TagKey{m_list.substr(start, end - start), m_ids[i]} == tag) return true;
        start = end + 1;
    }
    return false;
}

bool HeroTags::ListHolds(std::string_view sku) const {
    for (std::size_t start = 0; start <= m_list.size();) {
        const std::size_t end = std::min(m_list.find(';', start), m_list.size());
        if (m_list.substr(start, end - start) == sku) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace kinfolds::battle
