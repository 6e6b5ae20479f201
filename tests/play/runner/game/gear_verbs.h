#pragma once

#include "play/runner/script.h"

namespace kinfolds::play {

// The verbs that open the gear screens for a hero and time the frames.
void AddGearVerbs(Verbs& verbs);

}  // namespace kinfolds::play
