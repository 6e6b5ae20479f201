#pragma once

#include <string>
#include <vector>

namespace kinfolds::app {

// Content that the game cannot use, as the player is told of it: what and where each problem is, under one title, with
// one button that quits, since a restart would only meet the same content again. The words are the program's own and
// no text ids, for the texts may be what is unusable. It is told once in a run, and the program says it again in one
// line as it ends.
struct UnusableContent {
    static constexpr const char* Title = "Unusable game data";
    static constexpr const char* ButtonText = "Quit";
    // Problems shown in the message at most; the rest are counted there, and all are logged.
    static constexpr size_t MostShown = 6;

    // Each problem on a line of its own.
    static std::string Message(const std::vector<std::string>& problems);
    // Keeps the problems for the program's last line. False when some were kept already in this run, which are then
    // the ones told.
    static bool Note(const std::vector<std::string>& problems);
    static void Quit();
};

}  // namespace kinfolds::app
