#pragma once

namespace kinfolds::ui {

void RegisterHeroesTypes();

}  // namespace kinfolds::ui
