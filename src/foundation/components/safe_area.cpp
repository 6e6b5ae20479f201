/*
 * Works out how far the safe area lies from each screen edge and applies those insets to interface
 * elements. Apply first puts the element back to its recorded state, then performs the listed
 * actions in order, each with the insets scaled side by side. The first Apply records that state,
 * so it must run before anything else moves the element.
 */
#include "foundation/components/safe_area.h"

#include "base/format.h"
#include "engine/render/display.h"
#include "engine/ui/layout/layout_groups.h"

namespace kinfolds::foundation {

using engine::Vector2;

void UISafeArea::Describe(engine::Fields<UISafeArea>& fields) {
    fields.Optional("left", &UISafeArea::left);
    fields.Optional("top", &UISafeArea::top);
    fields.Optional("right", &UISafeArea::right);
    fields.Optional("bottom", &UISafeArea::bottom);
}

// The vertical axis points up, so the lower left corner gives left and bottom, the upper right one
// right and top. On a screen of 1000 by 2000, an area from (0, 50) to (1000, 1900) gives left 0,
// top 100, right 0, bottom 50.
UISafeArea UISafeArea::FromScreen(engine::Rect safeArea, Vector2 screenSize) {
    const Vector2 lowerLeft = glm::trunc(safeArea.min);
    const Vector2 upperRight = glm::trunc(screenSize - safeArea.Max());
    return {lowerLeft.x, upperRight.y, upperRight.x, lowerLeft.y};
}

UISafeArea UISafeArea::OfDisplay() {
    // All of a desktop window is safe.
    const Vector2 screen = engine::Display::Size();
    // The area equals the screen, so all four insets are 0.
    return FromScreen({Vector2(0), screen}, screen);
}

std::string UISafeArea::ToString() const {
    return Format("{0}, {1}, {2}, {3}", left, top, right, bottom);
}

void UISafeAreaSetter::Action::Describe(engine::Fields<Action>& fields) {
    fields.Required("type", &Action::type);
    fields.Optional("scale", &Action::scale);
}

std::string UISafeAreaSetter::Action::ToString() const {
    return Format("{0} | {1}", type, scale);
}

void UISafeAreaSetter::Describe(engine::Fields<UISafeAreaSetter>& fields) {
    fields.Optional("m_actions", &UISafeAreaSetter::m_actions);
}

void UISafeAreaSetter::ApplyTestSafeArea(const UISafeArea& insets) {
    for (const auto& setter : engine::FindObjectsOfType<UISafeAreaSetter>(true)) {
        setter->Apply(insets);
    }
}

void UISafeAreaSetter::ApplyDefaultSafeArea() {
    for (const auto& setter : engine::FindObjectsOfType<UISafeAreaSetter>(true)) {
        setter->Apply();
    }
}

void UISafeAreaSetter::Apply() {
    Apply(UISafeArea::OfDisplay());
}

void UISafeAreaSetter::Apply(const UISafeArea& insets) {
    RestoreOriginalValues();
    // Actions add up within one pass: two of the same type move the element twice.
    for (const auto& [type, scale] : m_actions) {
        // A scale of 0 ignores a side, and 0.5 turns an inset of 40 into 20.
        Perform(type, {insets.left * scale.left, insets.top * scale.top, insets.right * scale.right,
                       insets.bottom * scale.bottom});
    }
}

void UISafeAreaSetter::Perform(ActionType type, const UISafeArea& insets) {
    engine::RectTransform& rect = GetRectTransform();
    const Vector2 lowerLeft(insets.left, insets.bottom);
    const Vector2 upperRight(insets.right, insets.top);
    switch (type) {
        // Opposite sides work against each other: left 30 and right 10 move the element 20 to the
        // right, and equal insets leave it in place.
        case ActionType::Position: rect.SetAnchoredPosition(rect.AnchoredPosition() + lowerLeft - upperRight); break;
        case ActionType::SizeIncrease:
            rect.SetOffsets(rect.OffsetMin() - lowerLeft, rect.OffsetMax() + upperRight);
            break;
        case ActionType::SizeDecrease:
            rect.SetOffsets(rect.OffsetMin() + lowerLeft, rect.OffsetMax() - upperRight);
            break;
        case ActionType::LayoutPadding:
            if (const auto layout = GetComponent<engine::LineLayout>()) {
                // Scaling can leave fractions, which are dropped: 16.5 adds 16. An element without
                // a LineLayout is left as it is.
                layout->padding.left += std::trunc(insets.left);
                layout->padding.top += std::trunc(insets.top);
                layout->padding.right += std::trunc(insets.right);
                layout->padding.bottom += std::trunc(insets.bottom);
                layout->MarkDirty();
            }
            break;
    }
}

void UISafeAreaSetter::BackupOriginalValues() {
    // Only the first call records. A later one would take an element already moved for the
    // original.
    if (std::exchange(m_originalValuesBackedUp, true)) return;
    const engine::RectTransform& rect = GetRectTransform();
    m_originalOffsetMin = rect.OffsetMin();
    m_originalOffsetMax = rect.OffsetMax();
    m_originalAnchoredPos = rect.AnchoredPosition();
    if (const auto layout = GetComponent<engine::LineLayout>()) m_originalLayoutPadding = layout->padding;
}

void UISafeAreaSetter::RestoreOriginalValues() {
    // Nothing is recorded yet on the first call, so the element is still as it was and is recorded
    // instead.
    if (!m_originalValuesBackedUp) return BackupOriginalValues();
    GetRectTransform().SetOffsets(m_originalOffsetMin, m_originalOffsetMax);
    GetRectTransform().SetAnchoredPosition(m_originalAnchoredPos);
    if (const auto layout = GetComponent<engine::LineLayout>()) {
        layout->padding = m_originalLayoutPadding;
        // The padding is a plain field, so the layout has to be told of the change.
        layout->MarkDirty();
    }
}

}  // namespace kinfolds::foundation
