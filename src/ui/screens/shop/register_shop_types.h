#pragma once

namespace kinfolds::ui {

void RegisterShopTypes();

}  // namespace kinfolds::ui
