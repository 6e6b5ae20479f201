#pragma once

#include <span>
#include <string>

#include "base/json_fwd.h"
#include "state/ports/progress_data.h"

namespace kinfolds::missions {

// Counter trees: JSON objects of a fixed depth whose leaves are 32-bit counters, which stop at their
// limits. Any text is an ordinary key when writing; when reading and deleting, "*" stands for every
// key of its level. An empty path, or one of another depth than the tree, throws and changes nothing.
struct ProgressRecorderUtils {
    using Path = std::span<const std::string>;

    static constexpr const char* Wildcard = "*";

    static void SetProgress(Json& tree, state::CounterType counterType, int amount, Path path);
    // A wildcard sums, whatever kind of counters lie under it.
    static int GetProgress(const Json& tree, Path path);
    static void DeleteProgress(Json& tree, Path path);
    // Whether every counter of the tree lies exactly this deep.
    static bool HasDepth(const Json& tree, size_t depth);

    static Path ShortenPathByOne(Path path) { return path.subspan(1); }
    static int GetIntValueOrDefault(const Json& tree, const std::string& key);
    static std::string GetStringValueOrWildcard(const std::string& value) { return value.empty() ? Wildcard : value; }
    static std::string GetIntValueOrWildcard(int value) { return value < 1 ? Wildcard : std::to_string(value); }
};

}  // namespace kinfolds::missions
