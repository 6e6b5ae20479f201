#pragma once

#include <string>

namespace kinfolds::app {

// Content that the game cannot use, as the player is told of it: what and where it is, under one title, with one
// button that quits, since a restart would only meet the same content again. The words are the program's own and no
// text ids, for the texts may be what is unusable. It is told once in a run, and the program says it again in one line
// as it ends.
struct UnusableContent {
    static constexpr const char* Title = "Unusable game data";
    static constexpr const char* ButtonText = "Quit";

    static std::string Message(const std::string& problem);
    // Keeps the problem for the program's last line. False when some was kept already in this run, which is then the
    // one told.
    static bool Note(const std::string& problem);
    static void Quit();
};

}  // namespace kinfolds::app
