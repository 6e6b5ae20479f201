#pragma once

namespace kinfolds::engine {

// Makes the interface's components known to templates.
void RegisterInterfaceTypes();

}  // namespace kinfolds::engine
