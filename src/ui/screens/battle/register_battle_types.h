#pragma once

namespace kinfolds::ui {

// The battle screens of the secondary loops and of the main loop, with their widgets and popups.
void RegisterBattleTypes();

}  // namespace kinfolds::ui
