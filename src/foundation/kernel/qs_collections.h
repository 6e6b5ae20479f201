#pragma once

#include "base/collections.h"
#include "base/format.h"

#include <string>
#include <string_view>
#include <vector>

namespace kinfolds::foundation {

// Bulk operations on the standard collections.
struct QsSystemCollections {
    // For hash sets and sorted sets alike. True only when every item was new.
    template <class Set, class Items>
    static bool AddRange(Set& set, const Items& items) {
        bool allNew = true;
        for (const auto& item : items) {
            allNew &= set.insert(item).second;
        }
        return allNew;
    }

    // False when an item was skipped as a duplicate.
    template <class T, class Items>
    static bool AddRange(std::vector<T>& list, const Items& items, bool avoidDuplicates) {
        bool allAdded = true;
        for (const auto& item : items) {
            if (avoidDuplicates && IndexOf(list, item) >= 0) {
                allAdded = false;
            } else {
                list.push_back(item);
            }
        }
        return allAdded;
    }

    // Empty optionals and null pointers are left out, together with their separator.
    template <class Items>
    static std::string CollectionToString(const Items& items, std::string_view separator) {
        std::string text;
        std::string_view pending;
        auto append = [&](const auto& value) {
            text += pending;
            text += Format("{0}", value);
            pending = separator;
        };
        for (const auto& item : items) {
            if constexpr (requires { *item; } && !std::is_convertible_v<decltype(item), std::string_view>) {
                if (item) {
                    append(*item);
                }
            } else {
                append(item);
            }
        }
        return text;
    }

    // -1 when absent.
    template <class List, class T>
    static int IndexOf(const List& list, const T& element) {
        return kinfolds::IndexOf(list, element);
    }
};

}  // namespace kinfolds::foundation
