#pragma once

namespace kinfolds::engine {

// The types and loaders of animation, behaviour and sound.
void RegisterAnimationTypes();

}  // namespace kinfolds::engine
