/*
 * Tells the engine which component types the widgets are made of, in one function that takes no
 * input. The types are passed as template arguments in groups that roughly follow the widget
 * folders, and the only screen goes through a separate call.
 */
#include "ui/widgets/register_widget_types.h"

#include "ui/badges/ui_badge.h"
#include "ui/framework/screens/screen_utils.h"
#include "ui/widgets/binders/number_binders.h"
#include "ui/widgets/currency/currency_counters.h"
#include "ui/widgets/currency/currency_info_popup.h"
#include "ui/widgets/currency/price_widgets.h"
#include "ui/widgets/hero_picker/select_hero_widget.h"
#include "ui/widgets/hero_picker/selectable_hero_pill.h"
#include "ui/widgets/hud/hud_widgets.h"
#include "ui/widgets/pills/enhanced_grid.h"
#include "ui/widgets/pills/gear_pill.h"
#include "ui/widgets/pills/reward_pill.h"
#include "ui/widgets/tooltips/ui_tooltip.h"
#include "ui/widgets/trails/currency_trail_manager.h"
#include "ui/widgets/trails/particles_trail_fx.h"
#include "ui/widgets/tutorial_ui_element.h"

namespace kinfolds::ui {

void RegisterWidgetTypes() {
    using engine::RegisterTypes;
    // Each type named below needs its declaration in scope here, so a new widget takes both an
    // include above and an entry in a list.
    RegisterTypes<UIBadge, UIBadgeFilteredByDay, UIBadgeMissions, TutorialUIElement>();
    RegisterTypes<AnimatedNumberBinder, AnimatedNumberTweenLinker, TimerToSliderBinder>();
    RegisterTypes<HeroPill, HeroFrame, HeroInfoView, GearPill, GearFrame, GearInfoView, FungibleInfoView, RewardPill>();
    // RewardsTooltip is listed as well as its base UITooltip, because it has fields and a Describe
    // of its own.
    RegisterTypes<EnhancedGrid, ScrollRectMovementChecker, UITooltip, RewardsTooltip, UIStickyTooltip>();
    RegisterTypes<SelectHeroWidget, SelectMartyrWidget, SelectableHeroPill, HeroPillWithInfo, Accordion>();
    RegisterTypes<CurrencyIcon, CurrencyCounter, CurrencyCounterGroup, CurrencyCounterWidget, HudCurrenciesWidget>();
    RegisterTypes<SingleCurrencyPriceWidget, MultiCurrencyPriceWidget, PriceButton>();
    RegisterTypes<ParticlesTrailFX, CurrencyTrailFX, ExplosionTrailFX, CurrencyTrailManager, RewardIcon>();
    RegisterTypes<PlayerInfoView, SettingsButton, BattleDarkerUI, StatIncrementNotification, MockupController>();
    // A screen is registered through RegisterScreens instead of RegisterTypes.
    RegisterScreens<CurrencyInfoPopup>();
}

}  // namespace kinfolds::ui
