#include "device/register_types.h"
#include "foundation/register_types.h"
#include "play/runner/script.h"
#include "state/register_types.h"
#include "ui/register_types.h"

namespace kinfolds::play {

void AddGameVerbs(Verbs& verbs) {
    foundation::RegisterFoundationTypes();
    device::RegisterDeviceTypes();
    ui::RegisterUiTypes();
    state::RegisterStateTypes();
}

}  // namespace kinfolds::play
