#include "device/register_types.h"

#include "device/scenes/game_loader.h"

namespace kinfolds::device {

void RegisterDeviceTypes() {
    engine::RegisterTypes<GameLoader>();
}

}  // namespace kinfolds::device
