#pragma once

#include <cstddef>
#include <limits>

namespace kinfolds::engine {

// A run of a mesh's triangle list, in indices: three to a triangle. The default runs to the end of the list.
struct IndexSpan {
    std::size_t first = 0;
    std::size_t count = std::numeric_limits<std::size_t>::max();
};

}  // namespace kinfolds::engine
