#pragma once

namespace kinfolds::play {

// Adds the screen WidgetShowcase, which shows the shared widgets in states that a new player cannot reach.
void RegisterWidgetShowcase();

}  // namespace kinfolds::play
