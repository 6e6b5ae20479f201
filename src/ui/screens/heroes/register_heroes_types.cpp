/*
 * Hooks the hero screens and views into the UI with one call, which first sets how the gear popup
 * builds its screen parameters and then registers the screens and the other types in two separate
 * lists.
 */
#include "ui/screens/heroes/register_heroes_types.h"

#include "ui/framework/screens/screen_utils.h"
#include "ui/screens/heroes/hero_index_screen.h"
#include "ui/screens/heroes/hero_level_up_screen.h"
#include "ui/screens/heroes/hero_rank_up_screen.h"
#include "ui/screens/heroes/hero_rank_up_views.h"
#include "ui/screens/heroes/hero_selection_screens.h"
#include "ui/screens/heroes/new_hero_screen.h"

namespace kinfolds::ui {

void RegisterHeroesTypes() {
    // Taking a piece off returns to this hero's level-up screen, which shows what the hero lost.
    GearInfoPopup::heroScreenParameters = [](const std::string& heroId, const std::string& removedGearId) {
        // Both ids go into the parameters, so the opened screen knows whom to show and which piece
        // has just come off.
        return std::make_shared<HeroLevelUpScreenParameters>(heroId, removedGearId);
    };
    RegisterScreens<HeroSelectionScreen, HeroRankUpSelectionScreen, HeroIndexScreen, HeroLevelUpScreen,
                    HeroRankUpScreen, NewHeroScreen>();
    engine::RegisterTypes<HeroRankUpTitleView, HeroRankUpInfoView, MartyrSlot, HeroIndexSection,
                          HeroLevelUpScreenControllerMock>();
}

}  // namespace kinfolds::ui
