#pragma once

#include "engine/scene/component.h"
#include "foundation/messaging/messenger_service.h"
#include "foundation/services/service_locator.h"
#include "state/state_fwd.h"
#include "ui/view_models/fwd.h"

// What the headers of the shared widgets are built on, and the widgets' names for the headers of screens.
namespace kinfolds::engine {
class Button;
class Image;
class RectTransform;
class Slider;
class Sprite;
class Text;
class TweenAnimation;
}  // namespace kinfolds::engine

namespace kinfolds::ui {

class AnimatedNumberBinder;
class CurrencyCounter;
class CurrencyCounterGroup;
class CurrencyIcon;
class CurrencyTrailManager;
class EnhancedGrid;
class FungibleInfoView;
class GearFrame;
class GearPill;
class HeroFrame;
class HeroPill;
class IUIService;
class MultiCurrencyPriceWidget;
class PriceButton;
class QsText;
class RewardPill;
class RewardsTooltip;
class SelectHeroWidget;
class SelectableHeroPill;
class ShowHideAnimator;
class SingleCurrencyPriceWidget;
class TimerToSliderBinder;
class TutorialUIElement;
class UIBadge;
class UITooltip;

}  // namespace kinfolds::ui
