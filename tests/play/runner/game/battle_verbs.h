#pragma once

#include "play/runner/script.h"

namespace kinfolds::play {

// The verbs that stage something in the battle on screen.
void AddBattleVerbs(Verbs& verbs);

}  // namespace kinfolds::play
