#pragma once

#include "play/runner/script.h"

namespace kinfolds::play {

// The verb that plays the whole tutorial as a newcomer would, off the path as often as on it.
void AddStrangerVerbs(Verbs& verbs);

}  // namespace kinfolds::play
