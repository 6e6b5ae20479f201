#pragma once

#include "engine/scene/ref.h"

namespace kinfolds::engine {
class SceneObject;
}

namespace kinfolds::devtools {

class CheatsController;

// The template of the cheats menu with its button.
inline constexpr const char* kCheatsMenuAddress = "Assets/Moulds/Debug/Cheats/PF_CheatsMenu.mould";

// Makes the cheats menu's components known to templates.
void RegisterCheatsTypes();

// From now on, each start-up of the game adds the cheats button and its menu beside the game's interface. Call it once
// per engine, before the first scene loads.
void EnableDeveloperTools();

// Adds the menu beside the interface of this start-up, unless it is there already, and answers it.
engine::Ref<CheatsController> AddCheatsMenu();

}  // namespace kinfolds::devtools
