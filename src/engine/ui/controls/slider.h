#pragma once

#include "engine/ui/controls/selectable.h"

namespace kinfolds::engine {

// A value between two limits, shown by a fill that spans that share of its parent. With a handle the player can drag
// it; without one it is a progress bar, which the pointer ignores.
class Slider : public Selectable, public DragHandler {
public:
    static void Describe(Fields<Slider>& fields);

    Slider() { m_pressedScale = 1; }

    float Value() const { return m_value; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float NormalizedValue() const { return InverseLerp(m_minValue, m_maxValue, m_value); }
    void SetNormalizedValue(float share) { SetValue(Lerp(m_minValue, m_maxValue, share)); }

    float MinValue() const { return m_minValue; }
    float MaxValue() const { return m_maxValue; }
    void SetMinValue(float value);
    void SetMaxValue(float value);

    const Ref<RectTransform>& FillRect() const { return m_fill; }

    bool TakesPresses() const override { return static_cast<bool>(m_handle); }
    bool TakesDrag(const PointerEvent&) const override { return m_handle && IsUsable(); }
    void OnPointerDown(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;

    Event<float> onValueChanged;

protected:
    void OnEnable() override { ShowValue(); }

private:
    void Set(float value, bool notify);
    void ShowValue();

    float m_minValue = 0;
    float m_maxValue = 1;
    float m_value = 0;
    bool m_wholeNumbers = false;
    Axis m_axis = Horizontal;
    bool m_reversed = false;
    Ref<RectTransform> m_fill;
    Ref<RectTransform> m_handle;
};

}  // namespace kinfolds::engine
