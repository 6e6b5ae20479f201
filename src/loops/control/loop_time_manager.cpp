/*
 * Scales the frame delta for one loop and, for a temporary scale, counts the time until it goes
 * back to 1. The plain setters cancel a running countdown, so the overloads with a duration call
 * them first and start the new countdown afterwards.
 */
#include "loops/control/loop_time_manager.h"

#include "base/frame_time.h"
#include "loops/control/hero_placement.h"
#include "loops/control/loop_client_controller_base.h"

namespace kinfolds::loops {

float LoopTimeManager::GetScaledDeltaTime() const {
    return loopTimeScale * Time::DeltaTime();
}

void LoopTimeManager::SetLoopTimeScale(float scale) {
    m_timeScaleType = TimeScaleType::Constant;
    m_temporaryLoopTimeScaleIsActive = false;
    loopTimeScale = scale;
}

void LoopTimeManager::SetLoopTimeScale(float scale, float duration) {
    SetLoopTimeScale(scale);
    StartTemporaryTimeScaleDuration(duration);
}

void LoopTimeManager::SetLoopTimeScale(engine::AnimationCurve curve) {
    m_timeScaleType = TimeScaleType::Curve;
    m_temporaryLoopTimeScaleIsActive = false;
    m_timeScaleAnimationCurve = std::move(curve);
}

void LoopTimeManager::SetLoopTimeScale(engine::AnimationCurve curve, float duration) {
    SetLoopTimeScale(std::move(curve));
    StartTemporaryTimeScaleDuration(duration);
    // Applies the start of the curve at once; otherwise the old scale would last until the next
    // Update.
    TakeScaleFromCurve();
}

void LoopTimeManager::StartTemporaryTimeScaleDuration(float duration) {
    m_temporaryLoopTimeScaleIsActive = true;
    m_temporaryLoopTimeScaleElapsedTime = 0;
    m_temporaryLoopTimeScaleCurrentDuration = duration;
}

void LoopTimeManager::UpdateTemporaryTimeScaleDuration() {
    m_temporaryLoopTimeScaleElapsedTime += Time::DeltaTime();
    // With a duration of 0.5 and frames of 0.2, the third update reaches 0.6 and ends the scale.
    // The heroes' own time scales are left alone.
    if (m_temporaryLoopTimeScaleCurrentDuration <= m_temporaryLoopTimeScaleElapsedTime) ResetLoopTimeScale(false);
}

void LoopTimeManager::ResetLoopTimeScale(bool affectHeroes) {
    m_temporaryLoopTimeScaleIsActive = false;
    loopTimeScale = 1;
    if (!affectHeroes) return;
    for (const battle::HeroPtr& hero : m_loopClientControllerBase.sharedLoopModel()->allHeroes()) {
        ClientOf(*hero).ResetHeroTimeScale();
    }
}

void LoopTimeManager::UpdateLoopTimeManager() {
    if (!m_temporaryLoopTimeScaleIsActive) return;
    // The curve is read before the countdown, because a reset to 1 made by the countdown would
    // otherwise be overwritten.
    if (m_timeScaleType == TimeScaleType::Curve) TakeScaleFromCurve();
    UpdateTemporaryTimeScaleDuration();
}

void LoopTimeManager::TakeScaleFromCurve() {
    const float duration = m_temporaryLoopTimeScaleCurrentDuration;
    // A duration of 0 or less counts as finished, which also avoids the division.
    const float progress = duration > 0 ? engine::Clamp01(m_temporaryLoopTimeScaleElapsedTime / duration) : 1;
    loopTimeScale = m_timeScaleAnimationCurve.Evaluate(progress);
}

}  // namespace kinfolds::loops
