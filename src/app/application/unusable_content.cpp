/*
 * Makes two texts from one list of problems: a message with a line for each, and a single line
 * joined by "; ". Line breaks inside a problem become spaces first, so neither layout is broken.
 */
#include "app/application/unusable_content.h"

#include <algorithm>

#include "app/application/launch_options.h"
#include "base/format.h"
#include "engine/scene/engine.h"

namespace kinfolds::app {

namespace {

// Some of these messages break their lines; the program says each in one.
std::string OneLine(std::string problem) {
    std::ranges::replace(problem, '\n', ' ');
    return problem;
}

}  // namespace

std::string UnusableContent::Message(const std::vector<std::string>& problems) {
    std::string text;
    for (size_t i = 0; i < std::min(problems.size(), MostShown); ++i) {
        text += OneLine(problems[i]) + "\n";
    }
    // With 8 problems the loop writes 6 and this adds "and 2 more."; the test also keeps the
    // unsigned subtraction from wrapping.
    if (problems.size() > MostShown) text += Format("and {0} more.\n", problems.size() - MostShown);
    return text + "\nReinstall the game, or undo the change to its data.";
}

bool UnusableContent::Note(const std::vector<std::string>& problems) {
    auto& kept = LaunchOptions::Current().unusableContent;
    // An empty list leaves the slot free, so a later call with problems can still fill it.
    if (kept || problems.empty()) return false;
    std::string line;
    for (const std::string& problem : problems) {
        line += (line.empty() ? "" : "; ") + OneLine(problem);
    }
    kept = line;
    return true;
}

void UnusableContent::Quit() {
    engine::Engine::Get().RequestQuit();
}

}  // namespace kinfolds::app
