#pragma once

namespace kinfolds::ui {

// The graphic effects, layout helpers, drag controls and small widgets that depend on nothing of the game.
void RegisterUtilityTypes();

}  // namespace kinfolds::ui
