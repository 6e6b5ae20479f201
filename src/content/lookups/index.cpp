/*
 * Lets a table's indexes be built on demand: a lookup builds an index that is not current, and a
 * patch of a listed attribute or a general drop makes it stale again.
 */
#include "content/lookups/index.h"

namespace kinfolds::content {

IndexedTable::IndexBase::IndexBase(IndexedTable& table, std::vector<std::string_view> resetAttributes, Rebuild rebuild)
    : m_resetAttributes(std::move(resetAttributes)), m_rebuild(rebuild) {
    table.m_indexes.push_back(this);
}

void IndexedTable::IndexBase::EnsureBuilt() const {
    if (m_isBuilt) return;
    try {
        Build();
    } catch (const DuplicateKeyException&) {
        // The index is complete; after any other failure it is not, and the next lookup starts over.
        m_isBuilt = true;
        throw;
    }
    m_isBuilt = true;
}

void IndexedTable::ResetIndexes(std::string_view attName, ELoadStrategy loadStrategy) {
    for (IndexBase* index : m_indexes) {
        if (!Contains(index->m_resetAttributes, attName)) continue;
        index->m_isBuilt = false;
        // The flag is cleared first, or EnsureBuilt would return at once; otherwise the rebuild
        // waits for the next lookup.
        if (loadStrategy == ELoadStrategy::Upfront || index->m_rebuild == Rebuild::AtOnce) index->EnsureBuilt();
    }
}

void IndexedTable::DropIndexes() {
    for (IndexBase* index : m_indexes) {
        // Nothing is rebuilt here, not even an AtOnce index.
        index->m_isBuilt = false;
    }
}

}  // namespace kinfolds::content
