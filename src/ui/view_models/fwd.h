/*
 * Names the view model and visuals types and the shared pointers to them, so that headers can
 * refer to them without including their definitions. Code that creates one or reads its members
 * needs the defining header.
 */
#pragma once

#include <memory>
#include <vector>

// View models are shared between the controller that built them and the widgets that show them, and changed in place.
namespace kinfolds::ui {

// With these names alone the compiler knows of no base classes: a UIHeroDTOPtr converts to a
// UIRewardDTOPtr only where hero_dtos.h is included.
class UICampaignLoopDTO;
class UIFungibleDTO;
class UIGearDTO;
class UIGearDetailedDTO;
class UIGearSelectableDTO;
class UIHeroDTO;
class UIHeroSelectableDTO;
class UIKinfoldDTO;
class UIKinfoldSlotDTO;
class UIMissionDTO;
class UIMissionMilestoneRewardDTO;
class UIRegularLoopDTO;
class UIRewardDTO;
class UISecondaryLoopDTO;
class UISecondaryLoopRankDTO;
class UISecondaryLoopRankUpDTO;
class UIShopItemDTO;
class UIStatsDTO;
class UIUnlockConditionDTO;

using UIRewardDTOPtr = std::shared_ptr<UIRewardDTO>;
using UIFungibleDTOPtr = std::shared_ptr<UIFungibleDTO>;
using UIHeroDTOPtr = std::shared_ptr<UIHeroDTO>;
using UIHeroSelectableDTOPtr = std::shared_ptr<UIHeroSelectableDTO>;
using UIGearDTOPtr = std::shared_ptr<UIGearDTO>;
using UIGearSelectableDTOPtr = std::shared_ptr<UIGearSelectableDTO>;
using UISecondaryLoopDTOPtr = std::shared_ptr<UISecondaryLoopDTO>;
using UIRewardList = std::vector<UIRewardDTOPtr>;

}  // namespace kinfolds::ui

namespace kinfolds::presentation {
class GameVisualsService;
class GearVisualsConfig;
class HeroVisualsConfig;
class ICurrencyVisualsConfig;
class RoleVisualsConfig;
struct HeroRarityConfig;
}  // namespace kinfolds::presentation
