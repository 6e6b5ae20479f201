#pragma once

#include <tsl/ordered_map.h>
#include <tsl/ordered_set.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace kinfolds {

// Walks in insertion order. Change a value through operator[], at() or iterator.value().
template <class Key, class Value, class Hash = std::hash<Key>>
using OrderedMap = tsl::ordered_map<Key, Value, Hash>;

// The same over a vector, which asks for no memory until the first entry, for the small maps that a battle makes for
// every hero and every wave. An insertion may move the entries, so hold no reference into it across one.
template <class Key, class Value, class Hash = std::hash<Key>>
using SmallOrderedMap = tsl::ordered_map<Key, Value, Hash, std::equal_to<Key>, std::allocator<std::pair<Key, Value>>,
                                         std::vector<std::pair<Key, Value>>>;

template <class Key, class Hash = std::hash<Key>>
using OrderedSet = tsl::ordered_set<Key, Hash>;

template <class Range>
int Count(const Range& range) {
    return static_cast<int>(std::size(range));
}

template <class Range>
bool HasIndex(const Range& range, int index) {
    return index >= 0 && index < Count(range);
}

// The position of the first equal item, or -1.
template <class Range, class T>
int IndexOf(const Range& range, const T& item) {
    const auto found = std::find(std::begin(range), std::end(range), item);
    return found == std::end(range) ? -1 : static_cast<int>(std::distance(std::begin(range), found));
}

template <class Range, class T>
bool Contains(const Range& range, const T& item) {
    return IndexOf(range, item) >= 0;
}

// Removes the first equal item; false when there is none.
template <class List, class T>
bool RemoveFirst(List& list, const T& item) {
    const auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

// A map's value for a key, or null.
template <class Map, class Key>
auto FindValue(Map& map, const Key& key) -> decltype(&map.at(key)) {
    auto found = map.find(key);
    if (found == map.end()) return nullptr;
    if constexpr (requires { found.value(); }) {
        return &found.value();
    } else {
        return &found->second;
    }
}

template <class Map, class Key>
typename Map::mapped_type ValueOr(const Map& map, const Key& key, typename Map::mapped_type fallback = {}) {
    const auto found = map.find(key);
    return found == map.end() ? fallback : found->second;
}

}  // namespace kinfolds
