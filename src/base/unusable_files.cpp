#include "base/unusable_files.h"

#include <algorithm>
#include <mutex>

namespace kinfolds {
namespace {

struct Kept {
    std::mutex mutex;
    std::vector<std::string> problems;
};

Kept& TheKept() {
    static Kept s_kept;
    return s_kept;
}

}  // namespace

void UnusableFiles::Tell(std::string problem) {
    Kept& kept = TheKept();
    const std::scoped_lock lock(kept.mutex);
    if (std::ranges::find(kept.problems, problem) == kept.problems.end()) kept.problems.push_back(std::move(problem));
}

bool UnusableFiles::Any() {
    Kept& kept = TheKept();
    const std::scoped_lock lock(kept.mutex);
    return !kept.problems.empty();
}

std::vector<std::string> UnusableFiles::Take() {
    Kept& kept = TheKept();
    const std::scoped_lock lock(kept.mutex);
    return std::exchange(kept.problems, {});
}

}  // namespace kinfolds
