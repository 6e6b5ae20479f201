#pragma once

namespace kinfolds::engine {

// Makes the components and asset kinds of drawing known.
void RegisterRenderTypes();

}  // namespace kinfolds::engine
