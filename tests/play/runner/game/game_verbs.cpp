#include "play/runner/script.h"

namespace kinfolds::play {

void AddGameVerbs(Verbs& verbs) {}

}  // namespace kinfolds::play
