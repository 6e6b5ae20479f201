#pragma once

#include <string>
#include <vector>

namespace kinfolds {

// What the game's own files hold that it needs and cannot use: an asset that does not load, a table or a text that is
// missing or damaged. Whoever meets such a file says so here and goes on where it can, so that the start-up tells the
// player everything that is wrong at once, in one message, rather than one thing for each attempt. Each problem names
// its file, and its line where that is known, as "FILE:LINE: what is wrong". Any thread may tell.
class UnusableFiles {
public:
    // A problem told again while it is still kept is kept once. Of the files named before it, the first of which led
    // to the others, only the last is kept.
    static void Tell(std::string problem);
    static bool Any();
    // Every problem told since the last Take, in the order told; they are forgotten.
    static std::vector<std::string> Take();
};

}  // namespace kinfolds
