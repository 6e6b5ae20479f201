/*
 * Compares the room beside the root canvas's column with a threshold and switches an object
 * between two placements. Awake must record the object's own placement before Apply first replaces
 * it. Apply writes to the rectangle only when the answer changes, so what other code sets in
 * between stays until the next switch.
 */
#include "engine/ui/layout/wide_placement.h"

#include <algorithm>

#include "engine/assets/fields.h"
#include "engine/render/display.h"
#include "engine/ui/canvas.h"

namespace kinfolds::engine {

void WidePlacement::Describe(Fields<WidePlacement>& fields) {
    fields.Required("rect", &WidePlacement::rect);
    fields.Optional("room", &WidePlacement::room);
}

void WidePlacement::Awake() {
    const RectTransform& own = GetRectTransform();
    m_own = {own.AnchorMin(), own.AnchorMax(), own.Pivot(), own.SizeDelta(), own.AnchoredPosition()};
}

float WidePlacement::RoomBesideColumn() const {
    const Canvas* canvas = GetSceneObject().GetComponentInParent<Canvas>().get();
    // Without a limited column there is no room at the side, so only a `room` of zero or less
    // counts as wide.
    if (!canvas || canvas->RootCanvas().maxWidth <= 0) return 0;
    // From the display itself, as the canvas is fitted to a new size only at the end of the frame.
    const float displayWidth = static_cast<float>(Display::Size().x) / Canvas::ScaleFactor();
    // A display of 1600 units with a column of 1000 leaves 300 on each side, and a display
    // narrower than the column leaves 0.
    return (displayWidth - std::min(displayWidth, canvas->RootCanvas().maxWidth)) / 2;
}

void WidePlacement::Apply() {
    const bool wide = RoomBesideColumn() >= room;
    if (wide == m_wide) return;
    m_wide = wide;
    RectTransform& placed = GetRectTransform();
    if (wide) return placed.Place(rect);
    placed.SetAnchors(m_own.anchorMin, m_own.anchorMax);
    placed.SetPivot(m_own.pivot);
    placed.SetSizeDelta(m_own.sizeDelta);
    placed.SetAnchoredPosition(m_own.anchoredPosition);
}

}  // namespace kinfolds::engine
