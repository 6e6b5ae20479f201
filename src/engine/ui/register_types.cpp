/*
 * Registers the interface's types in three groups: the rectangle with canvas and drawing types,
 * the layout types, and the controls.
 */
#include "engine/ui/register_types.h"

#include "engine/assets/fields.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/recycling_list.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/layout/layout_groups.h"
#include "engine/ui/layout/wide_placement.h"
#include "engine/ui/text/text.h"

namespace kinfolds::engine {

// A further interface type needs its header included above and its name in one of these lists.
void RegisterInterfaceTypes() {
    RegisterTypes<RectTransform, Canvas, CanvasGroup, Mask, HitArea, Image, Panel, Text>();
    RegisterTypes<RowLayout, ColumnLayout, GridLayout, IgnoreLayout, AspectRatioFitter, WidePlacement>();
    RegisterTypes<Button, Toggle, ToggleGroup, Slider, InputField, Dropdown, ScrollView, RecyclingList, ListCell>();
}

}  // namespace kinfolds::engine
