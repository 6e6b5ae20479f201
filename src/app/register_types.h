#pragma once

namespace kinfolds::app {

// Lists the components and settings types of this library and of every game library below it.
void RegisterGameTypes();

}  // namespace kinfolds::app
