/*
 * Registers the battle, popup and main loop types with the engine in one call, plain components
 * through RegisterTypes and screens through RegisterScreens.
 */
#include "ui/screens/battle/register_battle_types.h"

#include "ui/framework/screens/screen_utils.h"
#include "ui/screens/battle/battle_screen_mocks.h"
#include "ui/screens/battle/battle_screens.h"
#include "ui/screens/battle/overlays/damage_feedback.h"
#include "ui/screens/battle/overlays/life_bars.h"
#include "ui/screens/battle/portraits/hero_interactable_portrait.h"
#include "ui/screens/battle/portraits/portraits_module.h"
#include "ui/screens/battle/results/campaign_end_popups.h"
#include "ui/screens/battle/results/track_popups.h"
#include "ui/screens/main_loop/main_loop_rewards_popup.h"
#include "ui/screens/main_loop/main_loop_screen.h"
#include "ui/screens/main_loop/main_loop_widgets.h"

namespace kinfolds::ui {

void RegisterBattleTypes() {
    using engine::RegisterTypes;
    RegisterTypes<BattleLifeBar, LifeBarsManager, LifeBarUI, DamageFeedback, DamageFeedbackManager>();
    RegisterTypes<HeroInteractablePortrait, HeroInteractablePortraitsModule, AutoAbilitiesWidget>();
    // The two mocks are registered under no condition, just like the real types around them.
    RegisterTypes<SecLoopsBattleScreenControllerMock, MockUIHeroAbilitiesController>();
    RegisterTypes<HeroPortrait, HeroStatsPanelDebug, LoopScreenDebugAddon>();
    RegisterScreens<CampaignBattleScreen, RegularBattleScreen, SimulatorBattleScreen>();
    // Only the concrete campaign popups are listed. Their shared base,
    // CampaignLoopsEndStatePopupScreenBase, leaves baseController() pure virtual, so no object of
    // it can exist. A new popup built on that base needs its own entry here.
    RegisterScreens<CampaignLoopsVictoryPopupScreen, CampaignLoopsDefeatPopupScreen>();
    RegisterScreens<SecondaryLoopsTrackPopupScreen, SecondaryLoopsTrackPopupScreenProgress>();
    RegisterScreens<MainLoopScreen, MainLoopRewardsPopup>();
}

}  // namespace kinfolds::ui
