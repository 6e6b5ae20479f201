#pragma once

#include "play/runner/script.h"

namespace kinfolds::play {

// Starts the game if it is not running, passes consent and the opening, and waits for the first screen.
void Boot(Run& run, const Arguments& arguments);
// Restarts in place, or with "cold" quits and starts again, and boots.
void Restart(Run& run, const Arguments& arguments);

}  // namespace kinfolds::play
