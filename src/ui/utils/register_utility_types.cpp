/*
 * Makes the general UI components known to the engine's type registry, in three groups by kind.
 */
#include "ui/utils/register_utility_types.h"

#include "engine/assets/fields.h"
#include "ui/utils/graphic_effects.h"
#include "ui/utils/layout_utils.h"
#include "ui/utils/ui_color_fx.h"
#include "ui/widgets/binders/number_text_animator.h"
#include "ui/widgets/buttons/switch_toggle.h"
#include "ui/widgets/drag/drag_controls.h"

namespace kinfolds::ui {

void RegisterUtilityTypes() {
    engine::RegisterTypes<UIColorFX, UIShadowAndOutline, UIGradient, EmptyGraphic, SliderGradientFill,
                          ButtonSelectionFX>();
    // RectFollower is not listed, being abstract; CopyRect and FitToRect take in its fields
    // through Base in their own Describe.
    engine::RegisterTypes<CopyRect, FitToRect, CenteredGridLayoutGroup, GridLayoutGroupCellSizeScaler,
                          AdjustAspectRatioFitterToScreen>();
    engine::RegisterTypes<DragControl, DragControlRotation, DragControlZoom, NumberTextAnimator, SwitchToggle>();
}

}  // namespace kinfolds::ui
