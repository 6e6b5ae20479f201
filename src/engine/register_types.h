#pragma once

namespace kinfolds::engine {

// Lists the engine's components, asset types and loaders by name. Every Engine calls it; repeating it is harmless.
void RegisterEngineTypes();

}  // namespace kinfolds::engine
