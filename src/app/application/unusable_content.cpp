#include "app/application/unusable_content.h"

#include <algorithm>

#include "app/application/launch_options.h"
#include "engine/scene/engine.h"

namespace kinfolds::app {

namespace {

// Some of these messages break their lines; the program says each in one.
std::string OneLine(std::string problem) {
    std::ranges::replace(problem, '\n', ' ');
    return problem;
}

}  // namespace

std::string UnusableContent::Message(const std::string& problem) {
    return OneLine(problem) + "\n\nReinstall the game, or undo the change to its data.";
}

bool UnusableContent::Note(const std::string& problem) {
    auto& kept = LaunchOptions::Current().unusableContent;
    if (kept) return false;
    kept = OneLine(problem);
    return true;
}

void UnusableContent::Quit() {
    engine::Engine::Get().RequestQuit();
}

}  // namespace kinfolds::app
