#include "base/unusable_files.h"

#include <algorithm>
#include <mutex>
#include <regex>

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

// A loader names every file that led to a mistake before the file and line of the mistake itself, which is the one a
// person must change.
std::string AtItsPlace(std::string problem) {
    static const std::regex kLedThere(R"(^[^\s:]+:[0-9]+: (?=[^\s:]+:[0-9]+: ))");
    for (std::smatch found; std::regex_search(problem, found, kLedThere);) {
        problem.erase(0, static_cast<size_t>(found.length(0)));
    }
    return problem;
}

}  // namespace

void UnusableFiles::Tell(std::string problem) {
    problem = AtItsPlace(std::move(problem));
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
