#pragma once

namespace kinfolds::ui {

// Makes the interface's components, screens and settings known to templates and to the screens manager.
void RegisterUiTypes();

}  // namespace kinfolds::ui
