/*
 * Holds a number between two limits and shows it by moving the anchors of a fill and a handle.
 * Code, limit changes and drags all end in Set, which clamps, rounds, stores, shows and then
 * notifies. A press runs the drag code at once, so the value jumps to the pointer before it moves.
 */
#include "engine/ui/controls/slider.h"

#include "engine/assets/fields.h"

namespace kinfolds::engine {
namespace {

void AnchorBetween(RectTransform& rect, Axis axis, float from, float to) {
    Vector2 min = rect.AnchorMin();
    Vector2 max = rect.AnchorMax();
    min[axis] = from;
    max[axis] = to;
    rect.SetAnchors(min, max);
}

}  // namespace

void Slider::Describe(Fields<Slider>& fields) {
    fields.Base<Selectable>();
    fields.Optional("minValue", &Slider::m_minValue);
    fields.Optional("maxValue", &Slider::m_maxValue);
    fields.Optional("wholeNumbers", &Slider::m_wholeNumbers);
    fields.Optional("axis", &Slider::m_axis);
    fields.Optional("reversed", &Slider::m_reversed);
    fields.Optional("fill", &Slider::m_fill);
    fields.Optional("handle", &Slider::m_handle);
    // Loading goes through Set too, so the value is fitted to the limits and no listener hears of
    // it.
    fields.Property("value", &Slider::Value, &Slider::SetValueWithoutNotify);
    fields.Bindable("onValueChanged", &Slider::onValueChanged);
}

// The current value is fitted again: at 0.2, raising the minimum to 0.5 moves it to 0.5 and
// notifies.
void Slider::SetMinValue(float value) {
    m_minValue = value;
    SetValue(m_value);
}

void Slider::SetMaxValue(float value) {
    m_maxValue = value;
    SetValue(m_value);
}

void Slider::Set(float value, bool notify) {
    // Written so that a value that is not a number, as from 0 / 0, lands on the minimum.
    value = value > m_minValue ? std::min(value, m_maxValue) : m_minValue;
    if (m_wholeNumbers) value = std::nearbyint(value);
    // Stored before the listeners run, so a listener that asks for Value() gets the new one.
    const bool changed = std::exchange(m_value, value) != value;
    // While inactive nothing is moved; OnEnable catches up.
    if (IsActiveAndEnabled()) ShowValue();
    if (changed && notify) onValueChanged.InvokeGuarded(value);
}

void Slider::ShowValue() {
    const float edge = m_reversed ? 1 - NormalizedValue() : NormalizedValue();
    // The fill grows from the far end when reversed: a share of 0.3 puts the edge at 0.7 and the
    // fill from 0.7 to 1.
    if (m_fill) AnchorBetween(*m_fill, m_axis, m_reversed ? edge : 0, m_reversed ? 1 : edge);
    if (m_handle) AnchorBetween(*m_handle, m_axis, edge, edge);
}

void Slider::OnPointerDown(const PointerEvent& event) {
    Selectable::OnPointerDown(event);
    OnDrag(event);
}

void Slider::OnDrag(const PointerEvent& event) {
    // Also guards the handle, which is dereferenced next.
    if (!TakesDrag(event)) return;
    const RectTransform& track = *m_handle->ParentRect();
    const Rect area = track.GetRect();
    const float share = InverseLerp(area.min[m_axis], area.Max()[m_axis], track.ScreenToLocal(event.position)[m_axis]);
    SetNormalizedValue(m_reversed ? 1 - share : share);
}

}  // namespace kinfolds::engine
