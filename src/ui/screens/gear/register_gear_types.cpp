/*
 * Registers the gear upgrade screen and two gear popups as screens, and the gear widgets as engine
 * types, in a single call.
 */
#include "ui/screens/gear/register_gear_types.h"

#include "ui/framework/screens/screen_utils.h"
#include "ui/screens/gear/gear_popups.h"
#include "ui/screens/gear/gear_upgrade_screen.h"

namespace kinfolds::ui {

void RegisterGearScreenTypes() {
    RegisterScreens<GearUpgradeScreen, GearInfoPopup, GearEquipPopup>();
    engine::RegisterTypes<SelectGearWidget, SelectableGearPill, DetailedGearPill, GearSlot, GearStats>();
}

}  // namespace kinfolds::ui
