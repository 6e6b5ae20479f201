#pragma once

#include <functional>
#include <map>
#include <optional>

#include "base/format.h"
#include "content/framework/content_exceptions.h"
#include "content/framework/definition.h"
#include "content/lookups/lookup_interfaces.h"

namespace kinfolds::content {

template <class Key, class Value>
using IndexMap = std::map<Key, Value, std::less<>>;

// Rows grouped by a key, each group in table order.
template <class Key, class Row>
using RowLists = IndexMap<Key, std::shared_ptr<std::vector<const Row*>>>;

// Rows by a key and then by a second key that is unique within the first.
template <class Key, class Row, class InnerKey = int>
using RowMaps = IndexMap<Key, std::shared_ptr<OrderedMap<InnerKey, const Row*>>>;

template <class Key, class Row, class KeyOf>
void GroupRows(RowLists<Key, Row>& lists, const std::vector<const Row*>& rows, KeyOf keyOf) {
    lists.clear();
    for (const Row* row : rows) {
        auto& list = lists[std::invoke(keyOf, row)];
        if (!list) list = std::make_shared<std::vector<const Row*>>();
        list->push_back(row);
    }
}

// The first row of a pair of keys wins; a repeat throws once the index is complete.
template <class Key, class Row, class InnerKey, class KeyOf, class InnerKeyOf>
void NestRows(RowMaps<Key, Row, InnerKey>& maps, const std::vector<const Row*>& rows, KeyOf keyOf,
              InnerKeyOf innerKeyOf) {
    maps.clear();
    DuplicateKeyReport duplicates;
    for (const Row* row : rows) {
        auto& map = maps[std::invoke(keyOf, row)];
        if (!map) map = std::make_shared<OrderedMap<InnerKey, const Row*>>();
        if (!map->emplace(std::invoke(innerKeyOf, row), row).second) {
            duplicates.Note(Format("{0}, {1}", std::invoke(keyOf, row), std::invoke(innerKeyOf, row)));
        }
    }
    duplicates.ThrowIfAny();
}

// The indexes of one table.
class IndexedTable {
public:
    // When a patch of one of an index's attributes rebuilds it.
    enum class Rebuild { ByLoadStrategy, AtOnce };

    void ResetIndexes(std::string_view attName, ELoadStrategy loadStrategy);
    void DropIndexes();

protected:
    class IndexBase {
    public:
        IndexBase(IndexedTable& table, std::vector<std::string_view> resetAttributes, Rebuild rebuild);
        IndexBase(const IndexBase&) = delete;
        virtual ~IndexBase() = default;

    protected:
        void EnsureBuilt() const;

    private:
        friend class IndexedTable;
        virtual void Build() const = 0;

        std::vector<std::string_view> m_resetAttributes;
        Rebuild m_rebuild;
        mutable bool m_isBuilt = false;
    };

    // Built by the first lookup that needs it.
    template <class T>
    class Index final : public IndexBase {
    public:
        using Builder = std::function<void(T&)>;

        Index(IndexedTable& table, Builder builder, std::vector<std::string_view> resetAttributes = {},
              Rebuild rebuild = Rebuild::ByLoadStrategy)
            : IndexBase(table, std::move(resetAttributes), rebuild), m_builder(std::move(builder)) {}

        const T& operator*() const {
            EnsureBuilt();
            return m_value;
        }

    private:
        void Build() const override {
            m_value = {};
            m_builder(m_value);
        }

        Builder m_builder;
        mutable T m_value;
    };

private:
    std::vector<IndexBase*> m_indexes;
};

}  // namespace kinfolds::content
