#pragma once

#include <string>
#include <vector>

#include "base/json.h"

// What the records have in common.
namespace kinfolds::state {

inline std::string RecordText(const Json& document) {
    return JsonText(document, 2);
}

// The array under a key, or an empty one when the key is missing. Throws for a value of another kind.
inline Json::array_t OptionalArray(const Json& object, const char* key) {
    return object.value(key, Json::array_t());
}

// As above, but a missing key throws too.
inline const Json::array_t& RequiredArray(const Json& object, const char* key) {
    return object.at(key).get_ref<const Json::array_t&>();
}

// The text under a key; empty when the key is missing or holds something else.
inline std::string OptionalText(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

template <class Map>
std::vector<typename Map::key_type> KeysOf(const Map& map) {
    std::vector<typename Map::key_type> keys;
    for (const auto& entry : map) {
        keys.push_back(entry.first);
    }
    return keys;
}

template <class Map>
std::vector<typename Map::mapped_type> ValuesOf(const Map& map) {
    std::vector<typename Map::mapped_type> values;
    for (const auto& entry : map) {
        values.push_back(entry.second);
    }
    return values;
}

// Stores a value at the end of an ordered map, also when its key was already there.
template <class Map>
void StoreLast(Map& map, typename Map::key_type key, typename Map::mapped_type value) {
    map.erase(key);
    map.emplace(std::move(key), std::move(value));
}

}  // namespace kinfolds::state
