#pragma once

namespace kinfolds::loops {

// The live loader, and the trigger conditions that need no screen.
void RegisterSecondaryLoopTypes();

}  // namespace kinfolds::loops
