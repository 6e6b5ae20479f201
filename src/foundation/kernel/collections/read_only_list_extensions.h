/*
 * Counts the list elements that satisfy a predicate, and offers the base library's IndexOf under
 * this namespace too.
 */
#pragma once

#include <algorithm>
#include <functional>
#include <ranges>

#include "base/collections.h"

namespace kinfolds::foundation::ReadOnlyListExtensions {

// 0 without a predicate.
template <class List>
int Count(const List& list, const std::function<bool(const std::ranges::range_value_t<List>&)>& predicate) {
    // Calling an empty std::function would throw, hence the test.
    return predicate ? static_cast<int>(std::ranges::count_if(list, predicate)) : 0;
}

using kinfolds::IndexOf;

}  // namespace kinfolds::foundation::ReadOnlyListExtensions
