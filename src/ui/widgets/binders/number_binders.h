#pragma once

#include "engine/animation/tween.h"
#include "ui/widgets/fwd.h"

namespace kinfolds::ui {

// Counts a text from one number to another, tinting it meanwhile. The count goes on while its object is inactive.
class AnimatedNumberBinder : public engine::Component {
public:
    static void Describe(engine::Fields<AnimatedNumberBinder>& fields);

    // Only writes the text; the next count still starts where the last one ended.
    void SetValue(int value);
    void SetValueAnimated(int value, int decimalPlaces = 2, float delay = 0);
    // For an owner that has written the text itself: stops the count, and lets the next one start from `value`.
    void JumpTo(int value);

    Event<> OnStartAnimation;

private:
    void Awake() override { RememberColor(); }
    void OnDisable() override;
    void RememberColor();
    engine::Routine Count(int decimalPlaces, float delay);
    int ValueAtTimer() const;
    bool m_currentValueIsDifferentFromTarget() const { return m_targetValue != m_currentValue; }

    engine::Ref<engine::Text> m_text;
    float m_textAnimationDuration = 0.5f;
    engine::Color m_addingAnimateColor;
    engine::Color m_subtractingAnimateColor;
    engine::RoutineHandle m_animateRoutine;
    std::optional<engine::Color> m_originalColor;
    int m_startingValue = 0;
    int m_targetValue = 0;
    int m_currentValue = 0;
    float m_textTimer = 0;
};

// Replays the tween animations of its object whenever the binder beside it starts to count.
class AnimatedNumberTweenLinker : public engine::Component {
public:
    // Rewinds the tween and leaves the object where it is.
    void ResetTween(const engine::Tween& tween);

private:
    void Start() override;
    void Replay();

    engine::Ref<AnimatedNumberBinder> m_binder;
    std::vector<engine::Ref<engine::TweenAnimation>> m_anims;
};

// Empties a slider along a countdown. It must be stopped before it takes a new one.
class TimerToSliderBinder : public engine::Component {
public:
    static void Describe(engine::Fields<TimerToSliderBinder>& fields);

    void StartSliderMovement(float secondsLeftInTimer, float secondsInTimer);
    void StopSliderMovement();
    void SetMinValue();
    bool IsMoving() const { return m_isMoving; }

private:
    void Awake() override { SetMinValue(); }
    void Update() override;

    engine::Ref<engine::Slider> m_slider;
    float m_secondsLeftInTimer = 0;
    float m_sliderStartingValue = 0;
    float m_progressBarLerpTime = 0;
    bool m_isMoving = false;
};

}  // namespace kinfolds::ui
