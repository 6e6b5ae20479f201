/*
 * Gathers the registration of the interface's types into one call, which hands over to one
 * function per area and itself registers only the audio component.
 */
#include "ui/register_types.h"

#include "engine/assets/fields.h"
#include "presentation/audio/play_audio.h"
#include "ui/conditions/screen_conditions.h"
#include "ui/framework/register_framework_types.h"
#include "ui/screens/battle/register_battle_types.h"
#include "ui/screens/config/config_screen.h"
#include "ui/screens/gear/register_gear_types.h"
#include "ui/screens/heroes/register_heroes_types.h"
#include "ui/screens/kinfold/register_kinfold_types.h"
#include "ui/screens/loops/register_loop_screen_types.h"
#include "ui/screens/missions/register_mission_types.h"
#include "ui/screens/shop/register_shop_types.h"
#include "ui/utils/register_utility_types.h"
#include "ui/widgets/register_widget_types.h"

namespace kinfolds::ui {

// Run this before loading a template that uses any of these types, since it is what makes them
// known.
void RegisterUiTypes() {
    // The buttons of the kit click.
    engine::RegisterTypes<presentation::PlayAudio>();
    // A new area of the interface needs its own call in this list, or its types stay unregistered.
    RegisterFrameworkTypes();
    RegisterBattleTypes();
    RegisterConfigTypes();
    RegisterShopTypes();
    RegisterHeroesTypes();
    RegisterGearScreenTypes();
    RegisterMissionScreenTypes();
    RegisterKinfoldTypes();
    RegisterUtilityTypes();
    RegisterWidgetTypes();
    RegisterLoopScreenTypes();
    RegisterScreenConditions();
}

}  // namespace kinfolds::ui
