#pragma once

namespace kinfolds::ui {

void RegisterFrameworkTypes();

}  // namespace kinfolds::ui
