#include "device/register_types.h"
#include "foundation/register_types.h"
#include "play/runner/script.h"

namespace kinfolds::play {

void AddGameVerbs(Verbs& verbs) {
    foundation::RegisterFoundationTypes();
    device::RegisterDeviceTypes();
}

}  // namespace kinfolds::play
