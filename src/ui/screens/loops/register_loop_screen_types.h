#pragma once

namespace kinfolds::ui {

// The briefings, the lists of loops, the pre-battle screens and their popups and widgets.
void RegisterLoopScreenTypes();

}  // namespace kinfolds::ui
