#include "play/runner/script.h"

namespace kinfolds::play {

// playtest_engine is linked without the game, and so has none of its verbs.
void AddGameVerbs(Verbs&) {}

}  // namespace kinfolds::play
