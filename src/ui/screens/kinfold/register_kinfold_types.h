#pragma once

namespace kinfolds::ui {

void RegisterKinfoldTypes();

}  // namespace kinfolds::ui
