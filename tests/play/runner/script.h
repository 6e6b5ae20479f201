#pragma once

#include <functional>
#include <string>
#include <vector>

#include "play/runner/run.h"

namespace kinfolds::play {

using Arguments = std::vector<std::string>;

struct Verb {
    // The verb and its arguments, those that may be left out in brackets: "hold PATH SECONDS", "tree [PATH]".
    std::string usage;
    std::string help;
    std::function<void(Run& run, const Arguments& arguments)> perform;

    std::string Name() const { return usage.substr(0, usage.find(' ')); }
};

using Verbs = std::vector<Verb>;

// The verbs that work on any scene.
void AddEngineVerbs(Verbs& verbs);
// Makes the game's types known and adds the verbs that need it running.
void AddGameVerbs(Verbs& verbs);

// Performs a script: a verb and its arguments on each line, texts with spaces in double quotes, comments after "#",
// and "$NAME" for what the script noted under that name.
// An error that is logged during a line fails it, unless "expect-error" lines come next and account for it. After the
// last line the game ends, and an error that it logs then fails the script's end.
// Throws PlayFailure, starting with the script's name and line.
void PerformScript(Run& run, const Verbs& verbs, const std::string& name, const std::string& script);

}  // namespace kinfolds::play
