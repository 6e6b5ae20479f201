/*
 * Registers the missions screen as a screen, and the pills, menus and buttons it works with as
 * engine types.
 */
#include "ui/screens/missions/register_mission_types.h"

#include "ui/framework/screens/screen_utils.h"
#include "ui/screens/missions/missions_screen.h"

namespace kinfolds::ui {

void RegisterMissionScreenTypes() {
    RegisterScreens<MissionsScreen>();
    engine::RegisterTypes<MissionPill, MissionRewardPill, ContextTabButton, ContextTabMenu, MissionsDayButton,
                          MissionsDaysMenu, MissionsMilestoneButton, MissionsMilestoneController>();
}

}  // namespace kinfolds::ui
