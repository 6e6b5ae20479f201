#pragma once

#include "base/collections.h"
#include "base/exceptions.h"

#include <type_traits>
#include <unordered_map>
#include <vector>

namespace kinfolds::foundation {

// A map that also keeps its keys and its values in two plain lists, to be walked by index.
// Keys stand in the order first added and values in the order last written, so the lists do
// not stay aligned: look a value up by its key when the pair is needed.
template <class K, class V, class Hash = std::hash<K>>
class IndexedDictionary {
public:
    int Count() const { return static_cast<int>(m_keys.size()); }
    const std::vector<K>& Keys() const { return m_keys; }
    const std::vector<V>& Values() const { return m_values; }

    bool ContainsKey(const K& key) const { return m_dictionary.contains(Checked(key)); }

    // Inserts or replaces. The arguments are copies because they may come from the lists themselves.
    void Add(K key, V value) {
        auto [entry, inserted] = m_dictionary.try_emplace(Checked(key), value);
        if (inserted) {
            m_keys.push_back(std::move(key));
        } else {
            RemoveFirst(m_values, entry->second);
            entry->second = value;
        }
        m_values.push_back(std::move(value));
    }

    // The value, or the default value for an absent key. Const, so that assigning to it does not
    // compile: write with Add.
    const V operator[](const K& key) const {  // NOLINT(readability-const-return-type)
        V value{};
        TryGetValue(key, value);
        return value;
    }

    bool TryGetValue(const K& key, V& value) const {
        auto entry = m_dictionary.find(Checked(key));
        const bool found = entry != m_dictionary.end();
        value = found ? entry->second : V{};
        return found;
    }

    // Throws KeyNotFoundException for an absent key.
    void Remove(const K& key) {
        auto entry = m_dictionary.extract(Checked(key));
        if (!entry) {
            throw KeyNotFoundException("The given key was not present in the dictionary.");
        }
        RemoveFirst(m_keys, entry.key());
        RemoveFirst(m_values, entry.mapped());
    }

    void Clear() {
        m_keys.clear();
        m_values.clear();
        m_dictionary.clear();
    }

    [[noreturn]] void GetEnumerator() const {
        throw InvalidOperationException(
            "IndexedDictionary is meant to avoid memory allocs and garbage, therefore using "
            "an enumerator on it is forbidden.");
    }

private:
    static const K& Checked(const K& key) {
        if constexpr (std::is_pointer_v<K> || requires { key.get(); }) {
            if (!key) {
                throw ArgumentNullException("key");
            }
        }
        return key;
    }

    std::vector<K> m_keys;
    std::unordered_map<K, V, Hash> m_dictionary;
    std::vector<V> m_values;
};

}  // namespace kinfolds::foundation
