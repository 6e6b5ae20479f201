#pragma once

#include "engine/render/rig/camera_brain.h"
#include "engine/scene/animation_curve.h"

// Components that turn one virtual camera of the battle rig, or limit how it turns. Angles are in degrees.
namespace kinfolds::presentation {

// Tells when the brain beside it starts and ends a blend.
class CheckForCameraBlending : public engine::Component {
public:
    using BlendEvent = Event<engine::CameraBrain&>;

    static BlendEvent& onCameraBlendStarted();
    static BlendEvent& onCameraBlendFinished();

private:
    void Awake() override { m_cameraBrain = GetComponent<engine::CameraBrain>(); }
    void Update() override;

    engine::Ref<engine::CameraBrain> m_cameraBrain;
    bool m_wasBlendingLastFrame = false;
};

// Switches the virtual camera beside it, and hears when a blend to it has finished.
class CameraHandler : public engine::Component {
public:
    engine::VirtualCamera& GetVirtualCamera();
    virtual void SetEnable(bool enable);

protected:
    virtual void BlendToThisCameraFinished() {}

private:
    void OnEnable() override;
    void OnDisable() override;
    void CameraBlendFinished(engine::CameraBrain& brain);

    engine::Ref<engine::VirtualCamera> m_virtualCamera;
};

class StaticCameraHandler : public CameraHandler {};

// Keeps its camera at an angle to the way that the allies face.
class RegroupCameraHandler : public CameraHandler {
public:
    static void Describe(engine::Fields<RegroupCameraHandler>& fields);

    engine::Vector3 angleOffset{0};

private:
    void Update() override;

    engine::Ref<engine::Transform> m_alliesBattleSlotGrid;
};

// Starts at an angle to the allies and, once its camera has been blended to, drifts slowly, one axis at a time.
class AllHeroesDedicatedAngleCameraHandler : public CameraHandler {
public:
    static void Describe(engine::Fields<AllHeroesDedicatedAngleCameraHandler>& fields);

    void SetEnable(bool enable) override;

private:
    void Awake() override { m_defaultAngle = GetTransform().EulerAngles(); }
    void BlendToThisCameraFinished() override;
    engine::Routine Wander();
    engine::Vector3 DrawNextAngles() const;

    engine::Ref<engine::Transform> m_alliesBattleSlotGrid;
    float m_yAxisAngleOffsetFromAlliesGrid = 0;
    // Moves a second.
    float m_axisMoveSpeed = 0.15f;
    engine::AnimationCurve m_axisLerpCurve = engine::AnimationCurve::EaseInOut();
    float m_minVerticalTargetValue = 10;
    float m_maxVerticalTargetValue = 50;
    engine::RoutineHandle m_wandering;
    engine::Vector3 m_defaultAngle{0};
};

// Keeps the aim within a window around a reference direction.
class ClampCameraExtension : public engine::CameraExtension {
public:
    static void Describe(engine::Fields<ClampCameraExtension>& fields);

    void PostPipelineStageCallback(const engine::VirtualCamera& camera, engine::PipelineStage stage,
                                   engine::CameraState& state, float deltaTime) override;

private:
    float m_maxRotationAngleX = 5;
    float m_maxRotationAngleY = 25;
    float m_referenceRotationX = 0;
    float m_referenceRotationY = 0;
};

// Keeps the yaw in the half circle from 180 to 360.
class LockCameraExtension : public engine::CameraExtension {
public:
    // Wraps the value into the range, and then clamps it.
    static float ModularClamp(float val, float min, float max, float rangemin, float rangemax);

    void PostPipelineStageCallback(const engine::VirtualCamera& camera, engine::PipelineStage stage,
                                   engine::CameraState& state, float deltaTime) override;
};

class BattleCameraSelector;

// Marks a camera that leaves its shot as it is while heroes land.
class IgnoreLandingCameraExtension : public engine::CameraExtension {
public:
    static void Describe(engine::Fields<IgnoreLandingCameraExtension>& fields);

    void PostPipelineStageCallback(const engine::VirtualCamera&, engine::PipelineStage, engine::CameraState&,
                                   float) override {}

private:
    void Awake() override { m_originalRotation = GetTransform().Rotation(); }

    engine::Ref<BattleCameraSelector> m_battleCameraSelector;
    float m_fieldOfView = 70;
    engine::Quaternion m_originalRotation;
};

}  // namespace kinfolds::presentation
