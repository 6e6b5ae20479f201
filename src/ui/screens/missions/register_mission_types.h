#pragma once

namespace kinfolds::ui {

void RegisterMissionScreenTypes();

}  // namespace kinfolds::ui
