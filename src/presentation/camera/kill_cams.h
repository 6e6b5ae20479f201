#pragma once

#include "engine/render/rig/framing.h"
#include "engine/scene/animation_curve.h"
#include "loops/fwd.h"

namespace kinfolds::presentation {

// Animates a camera that frames the last hero to fall, from OnCameraLive until it is no longer shown. It runs in real
// time, so the kill's slow motion does not slow it.
class KillCam : public engine::Component {
public:
    static void Describe(engine::Fields<KillCam>& fields);

    // Starts again from the first shot, also in the middle of another kill.
    void OnCameraLive();

protected:
    void Awake() override;
    virtual void Animate() = 0;
    virtual void ResetValues();

    // Decides, once for each kill, whether the hero is filmed from behind or from the front.
    void UpdateBehindAngleAndScreenY();
    float TargetYaw() const;
    void UpdateScreenY(float newScreenY, float step);
    // True when it has stopped.
    bool StopUnlessLive();

    engine::Ref<engine::Transform> m_transform;
    std::shared_ptr<BattleVisualConfig> m_battleVisualConfig;
    engine::Ref<engine::FramingTransposer> m_framingTransposer;
    engine::Vector3 m_originalRotation{0};
    float m_originalDistance = 0;
    float m_originalScreenY = 0;
    float m_finalScreenY = 0.5f;
    float m_elapsedTime = 0;

private:
    void Update() override;
    float HeroYaw() const;

    engine::Ref<engine::VirtualCamera> m_cameraVirtual;
    float m_finalFrontScreenY = 0.8f;
    float m_finalBehindScreenY = 0.2f;
    // 0 from behind, 180 from the front.
    float m_behindAngle = 180;
    bool m_update = false;
    bool m_startRotating = false;
};

// Waits out the slow motion, swings over the hero and then draws back.
class KillCamHeavyHeroes : public KillCam {
public:
    static void Describe(engine::Fields<KillCamHeavyHeroes>& fields);

    bool isHeavy = false;

private:
    void Animate() override;
    void ResetValues() override;
    void UpdateRotation(float step);
    void UpdateCameraDistance(float step, float targetDistance);

    engine::AnimationCurve m_animationCurve = engine::AnimationCurve::Linear();
    float m_finalAngle = 80;
    float m_timeToReachFinalAngle = 2;
    float m_timeToReachZoomOutDistance = 10;
    float m_finalDistance = 3.5f;
    float m_zoomOutDistance = 8;
    float m_offsetWaitForKillcamDelay = 1;
    float m_step = 0;
    float m_elapsedTimeToCompleteRotation = 0;
};

// Jumps to above the hero and closes in, first slowly and then fast.
class KillCamLightHeroes : public KillCam {
public:
    static void Describe(engine::Fields<KillCamLightHeroes>& fields);

private:
    void Awake() override;
    void Animate() override;
    void UpdateCameraRotation(float targetAngleX, float step, bool updateRotationY);
    void UpdateCameraDistance(float startingDistance, float targetDistance, float step);

    float m_finalDistanceSlow = 9;
    float m_finalAngleSlow = 60;
    engine::AnimationCurve m_slowStepAnimationCurve = engine::AnimationCurve::Linear();
    float m_finalDistanceFast = 4;
    float m_finalAngleFast = 80;
    float m_zoomInDurationFast = 0.5f;
    engine::AnimationCurve m_fastStepAnimationCurve = engine::AnimationCurve::Linear();
    float m_zoomInDurationSlow = 0.75f;
};

}  // namespace kinfolds::presentation
