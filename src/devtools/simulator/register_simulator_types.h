#pragma once

namespace kinfolds::devtools {

// The battle simulator's components and settings, and the scene utility scripts.
void RegisterSimulatorTypes();

}  // namespace kinfolds::devtools
