/*
 * Eases a shown number from an initial value to a final one against unscaled time. SetValue stores
 * the range and the start time, Update works out the value for the moment, and ApplyValue writes
 * it and raises OnFinished when it equals the final value.
 */
#include "ui/widgets/binders/number_text_animator.h"

#include "base/frame_time.h"
#include "engine/assets/fields.h"
#include "engine/ui/text/text.h"

namespace kinfolds::ui {

void NumberTextAnimator::Describe(engine::Fields<NumberTextAnimator>& fields) {
    fields.Optional("m_duration", &NumberTextAnimator::Duration);
    fields.Optional("TextField", &NumberTextAnimator::TextField);
    fields.Bindable("m_onFinished", &NumberTextAnimator::OnFinished);
}

void NumberTextAnimator::SetValue(int64_t finalValue, bool animate) {
    SetValue(animate ? CurrentValue : finalValue, finalValue);
}

void NumberTextAnimator::SetValue(int64_t initialValue, int64_t finalValue) {
    InitialValue = CurrentValue = initialValue;
    FinalValue = finalValue;
    StartTime = Time::UnscaledTime();
    ApplyValue(InitialValue);
}

void NumberTextAnimator::Update() {
    if (CurrentValue == FinalValue) return;
    const auto elapsed = static_cast<float>(Time::UnscaledTime() - StartTime);
    int64_t value = FinalValue;
    if (elapsed < Duration) {
        // Easing from 0 to 1000 gives 156 at a quarter of the duration and 500 at half of it.
        const float s = glm::smoothstep(0.0f, 1.0f, elapsed / Duration);
        value = RoundToInt<int64_t>(s * static_cast<float>(FinalValue) + (1 - s) * static_cast<float>(InitialValue));
    }
    // CustomTextSetter is given only the animator, so CurrentValue is stored before ApplyValue
    // runs.
    if (std::exchange(CurrentValue, value) != value) ApplyValue(value);
}

void NumberTextAnimator::ApplyValue(int64_t value) {
    if (!TextField) TextField = GetComponent<engine::Text>();
    CustomTextSetter ? CustomTextSetter(*this) : TextField->SetText(FormatValue(value));
    if (value == FinalValue) OnFinished.Invoke();
}

}  // namespace kinfolds::ui
