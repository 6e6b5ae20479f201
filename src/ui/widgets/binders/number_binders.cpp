/*
 * Drives texts, tweens and a slider from numbers that change over time. The text counter begins
 * each count at whatever value is current, and a coroutine moves that value on frame by frame
 * until it equals the target. As a count begins it raises an event, on which the linker replays
 * the tweens of the same object. The slider binder stands apart and works from Update, between a
 * start and a stop call.
 */
#include "ui/widgets/binders/number_binders.h"

#include "engine/animation/tween_animation.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/text/text.h"
#include "foundation/routines/coroutine_manager.h"
#include "foundation/text/string_utils.h"

namespace kinfolds::ui {

using namespace engine;
using foundation::StringUtils;

void AnimatedNumberBinder::Describe(Fields<AnimatedNumberBinder>& fields) {
    fields.Required("m_text", &AnimatedNumberBinder::m_text);
    fields.Optional("m_textAnimationDuration", &AnimatedNumberBinder::m_textAnimationDuration);
    fields.Optional("m_addingAnimateColor", &AnimatedNumberBinder::m_addingAnimateColor);
    fields.Optional("m_subtractingAnimateColor", &AnimatedNumberBinder::m_subtractingAnimateColor);
    fields.Bindable("OnStartAnimation", &AnimatedNumberBinder::OnStartAnimation);
}

// The colour is read just once, so the tint of a running count cannot be taken for the text's own
// colour.
void AnimatedNumberBinder::RememberColor() {
    if (!m_originalColor) m_originalColor = m_text->GetColor();
}

void AnimatedNumberBinder::OnDisable() {
    // A text hidden in mid-count gets its final number and colour at once; m_currentValue is left
    // alone, because the coroutine still works with it.
    if (!m_currentValueIsDifferentFromTarget() || !m_text) return;
    m_text->SetText(StringUtils::FormatBigNumber(m_targetValue, 2));
    m_text->SetColor(*m_originalColor);
}

void AnimatedNumberBinder::SetValue(int value) {
    m_text->SetText(std::to_string(value));
}

void AnimatedNumberBinder::SetValueAnimated(int value, int decimalPlaces, float delay) {
    m_textTimer = 0;
    m_startingValue = m_currentValue;
    m_targetValue = value;
    // A count still running needs no stop here: it finds current and target equal when it resumes,
    // puts the colour back and ends.
    if (!m_currentValueIsDifferentFromTarget()) return;

    RememberColor();
    m_animateRoutine.Stop();
    OnStartAnimation.Invoke();
    m_animateRoutine = foundation::CoroutineManager::StartExternalCoroutine(Count(decimalPlaces, delay));
}

void AnimatedNumberBinder::JumpTo(int value) {
    // Stopping the coroutine cuts off its last line, which would have restored the colour, so that
    // is done here first.
    if (m_animateRoutine.IsRunning()) m_text->SetColor(*m_originalColor);
    m_animateRoutine.Stop();
    m_currentValue = m_targetValue = value;
}

Routine AnimatedNumberBinder::Count(int decimalPlaces, float delay) {
    co_await WaitForSeconds(delay);
    m_text->SetColor(m_currentValue < m_targetValue ? m_addingAnimateColor : m_subtractingAnimateColor);
    while (m_currentValueIsDifferentFromTarget()) {
        m_currentValue = ValueAtTimer();
        m_text->SetText(StringUtils::FormatBigNumber(m_currentValue, decimalPlaces));
        m_textTimer += Time::DeltaTime();
        co_await NextFrame();
    }
    m_text->SetColor(*m_originalColor);
}

int AnimatedNumberBinder::ValueAtTimer() const {
    // Single precision cannot hit every large target.
    if (m_textTimer >= m_textAnimationDuration) return m_targetValue;
    // The difference is taken in 64 bits because it can exceed an int. Counting from 100 to 200
    // over 0.5 seconds gives 100 + 100 * 0.5 = 150 at 0.25 seconds.
    const auto distance = static_cast<float>(int64_t{m_targetValue} - m_startingValue);
    return ToInt(static_cast<float>(m_startingValue) + distance * (m_textTimer / m_textAnimationDuration));
}

void AnimatedNumberTweenLinker::Start() {
    m_binder = GetComponent<AnimatedNumberBinder>();
    m_binder->OnStartAnimation.Add(this, &AnimatedNumberTweenLinker::Replay);
    m_anims = GetComponents<TweenAnimation>();
    for (const auto& animation : m_anims) {
        animation->GetTween().Pause();
    }
}

void AnimatedNumberTweenLinker::Replay() {
    for (const auto& animation : m_anims) {
        if (animation->GetTween().IsPlaying()) animation->Rewind();
    }
    for (const auto& animation : m_anims) {
        const auto reset = [this, animation] { ResetTween(animation->GetTween()); };
        animation->GetTween().OnComplete(Bind(this, reset)).Play();
    }
}

void AnimatedNumberTweenLinker::ResetTween(const Tween& tween) {
    Transform& transform = GetTransform();
    const Vector3 position = transform.Position();
    const Quaternion rotation = transform.Rotation();
    const Vector3 scale = transform.LocalScale();
    // Rewinding can move the object back to the tween's starting pose, so the pose copied above is
    // written back afterwards.
    tween.Rewind();
    transform.SetPosition(position);
    transform.SetRotation(rotation);
    transform.SetLocalScale(scale);
}

void TimerToSliderBinder::Describe(Fields<TimerToSliderBinder>& fields) {
    fields.Required("m_slider", &TimerToSliderBinder::m_slider);
}

void TimerToSliderBinder::StartSliderMovement(float secondsLeftInTimer, float secondsInTimer) {
    if (std::exchange(m_isMoving, true)) return;
    m_secondsLeftInTimer = secondsLeftInTimer;
    // With 30 of 120 seconds left the slider starts at 0.25; a total of zero gives 0 instead of a
    // division by zero.
    m_sliderStartingValue = secondsInTimer > 0 ? secondsLeftInTimer / secondsInTimer : 0;
    m_slider->SetValue(m_sliderStartingValue);
}

void TimerToSliderBinder::StopSliderMovement() {
    if (!std::exchange(m_isMoving, false)) return;
    // StartSliderMovement leaves m_progressBarLerpTime alone, so without this reset the next
    // countdown would begin part of the way through.
    m_progressBarLerpTime = m_secondsLeftInTimer = m_sliderStartingValue = 0;
    SetMinValue();
}

void TimerToSliderBinder::SetMinValue() {
    m_slider->SetValue(m_slider->MinValue());
}

void TimerToSliderBinder::Update() {
    if (m_secondsLeftInTimer <= 0) return;
    const float progress = m_progressBarLerpTime / m_secondsLeftInTimer;
    m_slider->SetValue(Lerp(m_sliderStartingValue, m_slider->MinValue(), progress));
    m_progressBarLerpTime += Time::DeltaTime();
    // Zero turns later updates off; m_isMoving stays true until StopSliderMovement.
    if (progress >= 1) m_secondsLeftInTimer = 0;
}

}  // namespace kinfolds::ui
