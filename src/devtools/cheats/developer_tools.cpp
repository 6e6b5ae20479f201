/*
 * Registers the cheat components and puts the cheats menu into a running game.
 * EnableDeveloperTools only hooks a callback into the launch options; the menu itself is built
 * when that callback runs AddCheatsMenu. The types have to be registered before then, because the
 * menu is made from a template that uses them. Whether a menu exists is answered by searching for
 * its controller, so no pointer to it is kept here.
 */
#include "devtools/cheats/developer_tools.h"

#include "app/application/launch_options.h"
#include "devtools/cheats/cheats_menu.h"
#include "devtools/cheats/currency_cheats.h"
#include "devtools/cheats/loop_cheats.h"
#include "devtools/cheats/mission_cheats.h"
#include "devtools/cheats/player_cheats.h"
#include "devtools/cheats/tutorial_cheats.h"
#include "engine/assets/assets.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "ui/framework/ui_service.h"

namespace kinfolds::devtools {

void RegisterCheatsTypes() {
    engine::RegisterTypes<CheatsController, CheatsUIMenu, CheatsUISectionHeader, CheatsUIDropdown, CheatsUIDialog,
                          CheatsUIIconAndAmount, CheatsUIIconImage>();
    engine::RegisterTypes<CheatsSectionCurrencyFungible, CheatsSectionCurrencyGear, CheatsSectionCurrencyHero>();
    engine::RegisterTypes<CheatsSectionSocialLoop, CheatsSectionCampaignLoops, CheatsSectionCurrentBattle,
                          CheatsSectionSecondaryLoops>();
    engine::RegisterTypes<CheatsSectionMissions, CheatsSectionTutorial, CheatsTutorialStepPill>();
    engine::RegisterTypes<CheatsSectionPlayerProfile, CheatsSectionJoinKinfoldById, CheatsSectionGame,
                          CheatsSectionPCSettings, CheatsSectionTech>();
}

void EnableDeveloperTools() {
    // The callback drops the returned Ref, since AddCheatsMenu can find the menu again by its
    // controller.
    app::LaunchOptions::Current().installCheats.AddUnowned([] { AddCheatsMenu(); });
}

engine::Ref<CheatsController> AddCheatsMenu() {
    if (const auto present = engine::FindObjectOfType<CheatsController>(true)) return present;
    engine::Transform* parent = nullptr;
    const auto& locator = foundation::ServiceLocator::Instance();
    // Beside the interface's layers, so that hiding them leaves the menu, and the menu goes with the interface.
    if (locator.IsRegistered<ui::IUIService>()) {
        // The parent stays null when the service has no root, and also when that root has no
        // parent.
        if (const auto layers = locator.Get<ui::IUIService>()->uiRoot()) parent = layers->GetTransform().Parent();
    }
    const auto menu = engine::Instantiate(engine::Assets::Load<engine::SceneObject>(kCheatsMenuAddress), parent);
    menu->SetName("Cheats");
    // Without a parent the menu has no interface to live with, so it has to outlast scene changes
    // by itself.
    if (!parent) engine::KeepAcrossScenes(*menu);
    return menu->GetComponent<CheatsController>();
}

}  // namespace kinfolds::devtools
