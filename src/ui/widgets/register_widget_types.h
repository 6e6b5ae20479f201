#pragma once

namespace kinfolds::ui {

void RegisterWidgetTypes();

}  // namespace kinfolds::ui
