#pragma once

#include "base/event.h"
#include "engine/scene/component.h"

namespace kinfolds::engine {
class Text;
}

namespace kinfolds::ui {

// Shows a whole number and counts smoothly, in real time, to each new one. It always ends on exactly that number.
class NumberTextAnimator : public engine::Component {
public:
    static void Describe(engine::Fields<NumberTextAnimator>& fields);

    void SetValue(int64_t finalValue, bool animate);
    void SetValue(int64_t initialValue, int64_t finalValue);
    virtual std::string FormatValue(int64_t value) const { return std::to_string(value); }

    float Duration = 0.5f;
    // Writes the text in place of FormatValue.
    std::function<void(NumberTextAnimator&)> CustomTextSetter;
    // Raised whenever the final value is shown.
    Event<> OnFinished;
    // The text on the same object unless one is given.
    engine::Ref<engine::Text> TextField;
    int64_t InitialValue = 0;
    int64_t FinalValue = 0;
    int64_t CurrentValue = 0;
    double StartTime = 0;

private:
    void Awake() override { SetValue(CurrentValue, false); }
    void OnEnable() override { ApplyValue(CurrentValue); }
    void Update() override;
    void ApplyValue(int64_t value);
};

}  // namespace kinfolds::ui
