#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "base/collections.h"
#include "foundation/kernel/type_name.h"

namespace kinfolds::foundation {

// The captions that an editor shows above the two lists of a dictionary.
struct ISerializableDictionary {
    std::string KeysLabel;
    std::string ValuesLabel;
};

// A map that an asset stores as two parallel lists. Code uses the map; the lists decide what is
// stored, so entries that the map cannot hold (a repeated key, a key without a value) stay in them.
// An asset gives either m_keys and m_values, or a plain map.
template <class K, class V>
class SerializableDictionary : public OrderedMap<K, V>, public ISerializableDictionary {
public:
    SerializableDictionary()
        : ISerializableDictionary{"Keys (" + Caption<K>() + ")", "Values (" + Caption<V>() + ")"} {}

    // Rebuilds the map from the lists. The first occurrence of a key wins.
    void OnAfterDeserialize() {
        this->clear();
        for (size_t i = 0; i < std::min(m_keys.size(), m_values.size()); ++i) {
            this->try_emplace(m_keys[i], m_values[i]);
        }
    }

    // Drops removed keys from the lists and appends new ones. A changed value is not written back.
    void OnBeforeSerialize() {
        for (auto i = std::ssize(m_keys) - 1; i >= 0; --i) {
            if (this->count(*(m_keys.begin() + i))) continue;
            m_keys.erase(m_keys.begin() + i);
            if (i < std::ssize(m_values)) m_values.erase(m_values.begin() + i);
        }
        for (const auto& [key, value] : *this) {
            if (std::find(m_keys.begin(), m_keys.end(), key) != m_keys.end()) continue;
            m_keys.push_back(key);
            m_values.push_back(value);
        }
    }

    std::vector<K> m_keys;
    std::vector<V> m_values;

private:
    template <class T>
    static std::string Caption() {
        if (std::is_same_v<T, std::string>) return "String";
        if (std::is_same_v<T, int32_t>) return "Int32";
        if (std::is_same_v<T, int64_t>) return "Int64";
        return SimpleTypeName(typeid(T));
    }
};

}  // namespace kinfolds::foundation
