#pragma once

namespace kinfolds::ui {

void RegisterGearScreenTypes();

}  // namespace kinfolds::ui
