/*
 * Follows a path through nested JSON objects, one key for each level, by recursing with the first
 * key cut off. The last key of the path names a counter. Each level is checked on the way down, so
 * a path that does not fit the tree ends in an exception instead of a wrong number.
 */
#include "missions/progress/progress_recorder_utils.h"

#include <algorithm>

#include "base/exceptions.h"
#include "base/json.h"
#include "base/numbers.h"
#include "foundation/kernel/logging/log_channels.h"

namespace kinfolds::missions {
namespace {

using state::CounterType;

void RequireLevel(const Json& tree, ProgressRecorderUtils::Path path) {
    if (path.empty()) throw ArgumentException("A progress path cannot be empty.");
    if (!tree.is_object()) throw InvalidOperationException("The progress path is longer than its tree is deep.");
}

// Read as 64 bits and then limited to int, so a stored number beyond the range does not wrap
// around.
int CounterOf(const Json& leaf) {
    if (!leaf.is_number_integer()) throw InvalidOperationException("The progress path ends above its tree's counters.");
    return Saturate<int>(leaf.get<int64_t>());
}

// For an old counter of 3 and an amount of 5, Cumulative gives 8, Override 5, Highest 5 and Lowest
// 3.
int Combine(CounterType counterType, int old, int amount) {
    switch (counterType) {
        case CounterType::Cumulative: return SaturatingAdd(old, amount);
        case CounterType::Override: return amount;
        case CounterType::Highest: return std::max(old, amount);
        case CounterType::Lowest: return std::min(old, amount);
    }
    // Reached only by a value that the switch does not name; the counter keeps its old value.
    foundation::LogChannels::ProgressRecorder().LogErrorFormat("Counter type {0} not implemented", counterType);
    return old;
}

bool Selects(const std::string& pathKey, const std::string& treeKey) {
    return pathKey == ProgressRecorderUtils::Wildcard || pathKey == treeKey;
}

}  // namespace

void ProgressRecorderUtils::SetProgress(Json& tree, CounterType counterType, int amount, Path path) {
    RequireLevel(tree, path);
    const std::string& key = path.front();
    if (path.size() == 1) {
        // The first amount is stored as it is and not combined with 0. Otherwise a Lowest counter
        // that starts with 7 would become 0 and could not show the 7.
        const int counter = tree.contains(key) ? Combine(counterType, CounterOf(tree[key]), amount) : amount;
        tree[key] = counter;
        return;
    }
    if (!tree.contains(key)) tree[key] = Json::object();
    SetProgress(tree[key], counterType, amount, ShortenPathByOne(path));
}

int ProgressRecorderUtils::GetProgress(const Json& tree, Path path) {
    RequireLevel(tree, path);
    int sum = 0;
    for (const auto& [key, child] : tree.items()) {
        if (!Selects(path.front(), key)) continue;
        // The length of the path, not the kind of node, decides what is a counter. In {"a": {"b":
        // 2}, "c": {"b": 3, "d": 4}} the path "*", "b" gives 5. A key that is not there adds
        // nothing, so the sum is 0.
        sum = SaturatingAdd(sum, path.size() == 1 ? CounterOf(child) : GetProgress(child, ShortenPathByOne(path)));
    }
    return sum;
}

void ProgressRecorderUtils::DeleteProgress(Json& tree, Path path) {
    RequireLevel(tree, path);
    if (path.size() > 1) {
        for (const auto& entry : tree.items()) {
            if (Selects(path.front(), entry.key())) DeleteProgress(entry.value(), ShortenPathByOne(path));
        }
    } else if (path.front() == Wildcard) {
        tree.clear();
    } else {
        tree.erase(path.front());
    }
}

bool ProgressRecorderUtils::HasDepth(const Json& tree, size_t depth) {
    if (depth == 0) return tree.is_number_integer();
    // An empty object passes at any depth from 1 up, as all_of holds for no elements. A new tree
    // and the emptied inner objects that DeleteProgress leaves behind are therefore accepted.
    return tree.is_object() &&
           std::all_of(tree.begin(), tree.end(), [depth](const Json& child) { return HasDepth(child, depth - 1); });
}

int ProgressRecorderUtils::GetIntValueOrDefault(const Json& tree, const std::string& key) {
    return tree.contains(key) ? CounterOf(tree[key]) : 0;
}

}  // namespace kinfolds::missions
