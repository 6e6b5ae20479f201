#pragma once

#include "engine/scene/animation_curve.h"
#include "loops/fwd.h"

namespace kinfolds::loops {

// The speed of one loop's clock. A temporary scale is counted down in frame time, so it also ends while it holds the
// loop frozen, and the scale then returns to 1.
class LoopTimeManager {
public:
    enum class TimeScaleType { Constant = 0, Curve = 1 };

    explicit LoopTimeManager(LoopClientControllerBase& controller) : m_loopClientControllerBase(controller) {}

    float GetScaledDeltaTime() const;
    // Once a frame, after that frame's scaled delta has been taken.
    void Update() { UpdateLoopTimeManager(); }

    void SetLoopTimeScale(float scale);
    void SetLoopTimeScale(float scale, float duration);
    // The curve runs from 0 to 1 over a temporary duration; until one starts the scale stays as it is.
    void SetLoopTimeScale(engine::AnimationCurve curve);
    void SetLoopTimeScale(engine::AnimationCurve curve, float duration);
    void StartTemporaryTimeScaleDuration(float duration);
    void UpdateTemporaryTimeScaleDuration();
    void ResetLoopTimeScale(bool affectHeroes);

    float loopTimeScale = 1;

private:
    void UpdateLoopTimeManager();
    void TakeScaleFromCurve();

    engine::AnimationCurve m_timeScaleAnimationCurve;
    LoopClientControllerBase& m_loopClientControllerBase;
    bool m_temporaryLoopTimeScaleIsActive = false;
    float m_temporaryLoopTimeScaleElapsedTime = 0;
    float m_temporaryLoopTimeScaleCurrentDuration = 0;
    TimeScaleType m_timeScaleType = TimeScaleType::Constant;
};

}  // namespace kinfolds::loops
