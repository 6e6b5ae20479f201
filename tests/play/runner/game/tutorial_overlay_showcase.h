#pragma once

namespace kinfolds::play {

// Adds the screen TutorialOverlayShowcase, a plain screen whose controls the tutorial's highlights, messages and
// dialogues can be put on one at a time, so that each can be pictured.
void RegisterTutorialOverlayShowcase();

}  // namespace kinfolds::play
