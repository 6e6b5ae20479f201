/*
 * Drives the virtual cameras: detects when blends begin and end, switches cameras on and off, and
 * turns or limits their rotation. A watcher polls the camera brain and raises shared events;
 * enabled handlers listen for the finish and react if their own camera is the active one. The
 * dedicated angle camera uses that signal to start wandering, so it holds its starting angle until
 * the blend is over. The extensions work separately, correcting the camera state during the aim
 * stage.
 */
#include "presentation/camera/camera_handlers.h"

#include "base/random.h"
#include "engine/assets/fields.h"
#include "engine/scene/engine.h"
#include "presentation/camera/battle_camera_selector.h"

namespace kinfolds::presentation {

using engine::CameraState;
using engine::PipelineStage;
using engine::Vector3;

namespace {

constexpr float kPitchMove = 15;
constexpr float kYawMove = 25;

// Kept as an engine system and reached through the two accessors below, so the watcher and the
// handlers meet on the same pair of events without knowing each other.
struct BlendEvents {
    CheckForCameraBlending::BlendEvent started;
    CheckForCameraBlending::BlendEvent finished;
};

bool Toss() {
    return Random::Shared().Range(0, 100) < 50;
}

// The rig outlives the loop views; without a grid the allies face forward.
float YawOf(const engine::Ref<engine::Transform>& grid) {
    return grid ? grid->EulerAngles().y : 0;
}

}  // namespace

CheckForCameraBlending::BlendEvent& CheckForCameraBlending::onCameraBlendStarted() {
    return engine::Engine::System<BlendEvents>().started;
}

CheckForCameraBlending::BlendEvent& CheckForCameraBlending::onCameraBlendFinished() {
    return engine::Engine::System<BlendEvents>().finished;
}

void CheckForCameraBlending::Update() {
    const bool isBlending = m_cameraBrain->IsBlending();
    // The exchange stores the new value and compares the old one with it, so an event is raised
    // only on a change. If four frames read false, true, true, false, started is raised on the
    // second and finished on the fourth. A blend that falls wholly between two updates goes
    // unnoticed.
    if (std::exchange(m_wasBlendingLastFrame, isBlending) == isBlending) return;
    (isBlending ? onCameraBlendStarted() : onCameraBlendFinished()).Invoke(*m_cameraBrain);
}

engine::VirtualCamera& CameraHandler::GetVirtualCamera() {
    // Found on first use and then kept. The result is dereferenced without a test, so a handler
    // needs a VirtualCamera on its own object.
    if (!m_virtualCamera) m_virtualCamera = GetComponent<engine::VirtualCamera>();
    return *m_virtualCamera;
}

void CameraHandler::SetEnable(bool enable) {
    SetObjectActive(enable);
    // An enabled camera gets priority 1 and a disabled one 0, so two handlers enabled together
    // have equal priority.
    GetVirtualCamera().priority = enable ? 1 : 0;
}

void CameraHandler::OnEnable() {
    CheckForCameraBlending::onCameraBlendFinished().Add(this, &CameraHandler::CameraBlendFinished);
}

void CameraHandler::OnDisable() {
    CheckForCameraBlending::onCameraBlendFinished().RemoveAll(this);
}

void CameraHandler::CameraBlendFinished(engine::CameraBrain& brain) {
    // The event reaches every enabled handler. Comparing addresses lets only the one whose camera
    // the brain now shows react.
    if (brain.ActiveVirtualCamera() == &GetVirtualCamera()) BlendToThisCameraFinished();
}

void RegroupCameraHandler::Describe(engine::Fields<RegroupCameraHandler>& fields) {
    fields.Optional("m_alliesBattleSlotGrid", &RegroupCameraHandler::m_alliesBattleSlotGrid);
    fields.Optional("angleOffset", &RegroupCameraHandler::angleOffset);
}

void RegroupCameraHandler::Update() {
    // Set anew every frame, so the camera follows a turning grid and any other change to its
    // rotation is overwritten. With an offset of (20, 10, 0) and a grid yaw of 90 the angles are
    // (20, 100, 0).
    GetTransform().SetEulerAngles(angleOffset + Vector3(0, YawOf(m_alliesBattleSlotGrid), 0));
}

void AllHeroesDedicatedAngleCameraHandler::Describe(engine::Fields<AllHeroesDedicatedAngleCameraHandler>& fields) {
    fields.Optional("m_alliesBattleSlotGrid", &AllHeroesDedicatedAngleCameraHandler::m_alliesBattleSlotGrid);
    fields.Optional("m_yAxisAngleOffsetFromAlliesGrid",
                    &AllHeroesDedicatedAngleCameraHandler::m_yAxisAngleOffsetFromAlliesGrid);
    fields.Optional("m_axisMoveSpeed", &AllHeroesDedicatedAngleCameraHandler::m_axisMoveSpeed);
    fields.Optional("m_axisLerpCurve", &AllHeroesDedicatedAngleCameraHandler::m_axisLerpCurve);
    fields.Optional("m_minVerticalTargetValue", &AllHeroesDedicatedAngleCameraHandler::m_minVerticalTargetValue);
    fields.Optional("m_maxVerticalTargetValue", &AllHeroesDedicatedAngleCameraHandler::m_maxVerticalTargetValue);
}

void AllHeroesDedicatedAngleCameraHandler::SetEnable(bool enable) {
    CameraHandler::SetEnable(enable);
    // Stopping the routine is all that is left to do when disabling. The angle is put back on the
    // next enabling, which undoes whatever turn the last wandering ended on.
    if (!enable) return m_wandering.Stop();
    GetTransform().SetEulerAngles(
        {m_defaultAngle.x, YawOf(m_alliesBattleSlotGrid) + m_yAxisAngleOffsetFromAlliesGrid, m_defaultAngle.z});
}

void AllHeroesDedicatedAngleCameraHandler::BlendToThisCameraFinished() {
    // The blend can finish on this camera more than once. Without the stop, two routines would
    // write the same rotation in turn.
    m_wandering.Stop();
    m_wandering = StartRoutine(Wander());
}

Vector3 AllHeroesDedicatedAngleCameraHandler::DrawNextAngles() const {
    Vector3 angles = GetTransform().EulerAngles();
    // The first toss picks the axis and the second the direction, so a single move changes pitch
    // or yaw but never both.
    if (Toss()) {
        // Pitch is held between the two limits, where the minimum must not exceed the maximum.
        // With limits of 10 and 40, a move up from 30 aims at 40 and not at 45; at a limit, a move
        // outwards leaves the pitch as it is.
        angles.x = std::clamp(angles.x + (Toss() ? kPitchMove : -kPitchMove), m_minVerticalTargetValue,
                              m_maxVerticalTargetValue);
    } else {
        // Yaw has no limit, so repeated moves can carry the camera all the way round.
        angles.y += Toss() ? kYawMove : -kYawMove;
    }
    return angles;
}

engine::Routine AllHeroesDedicatedAngleCameraHandler::Wander() {
    // Has no end of its own and runs until m_wandering is stopped. Each turn of the loop starts
    // from the rotation the last one reached.
    while (true) {
        const engine::Quaternion from = GetTransform().Rotation();
        const engine::Quaternion to = engine::Euler(DrawNextAngles());
        for (float progress = 0; progress < 1;) {
            // The speed is the share of a move covered per second: 0.25 makes a move last four
            // seconds. Capping at 1 makes the last step evaluate the curve exactly at its end,
            // even after a long frame.
            progress = std::min(progress + Time::DeltaTime() * m_axisMoveSpeed, 1.0f);
            // Interpolates from the fixed start, not from the current rotation, so the curve alone
            // shapes the motion.
            GetTransform().SetRotation(engine::Lerp(from, to, m_axisLerpCurve.Evaluate(progress)));
            // Waits once per step. As progress starts at 0, every move has at least one step, so
            // the outer loop cannot spin without giving up the frame.
            co_await NextFrame();
        }
    }
}

void ClampCameraExtension::Describe(engine::Fields<ClampCameraExtension>& fields) {
    fields.Optional("m_maxRotationAngleX", &ClampCameraExtension::m_maxRotationAngleX);
    fields.Optional("m_maxRotationAngleY", &ClampCameraExtension::m_maxRotationAngleY);
    fields.Optional("m_referenceRotationX", &ClampCameraExtension::m_referenceRotationX);
    fields.Optional("m_referenceRotationY", &ClampCameraExtension::m_referenceRotationY);
}

void ClampCameraExtension::PostPipelineStageCallback(const engine::VirtualCamera&, PipelineStage stage,
                                                     CameraState& state, float) {
    // The callback is made for other stages too; the rotation is corrected only at the aim stage.
    if (stage != PipelineStage::Aim) return;
    Vector3 angles = engine::ToEuler(state.rotation);
    // The maximum is the full width of the allowed arc, half on either side of the reference. A
    // reference of 20 with a maximum of 30 allows 5 to 35.
    angles.x = std::clamp(angles.x, m_referenceRotationX - m_maxRotationAngleX / 2,
                          m_referenceRotationX + m_maxRotationAngleX / 2);
    angles.y = std::clamp(angles.y, m_referenceRotationY - m_maxRotationAngleY / 2,
                          m_referenceRotationY + m_maxRotationAngleY / 2);
    state.rotation = engine::Euler(angles);
}

float LockCameraExtension::ModularClamp(float val, float min, float max, float rangemin, float rangemax) {
    const float span = std::abs(rangemax - rangemin);
    // fmod keeps the sign of val, so a negative remainder is raised by one span below: with a span
    // of 720, -90 becomes 630. The two range ends must differ, because fmod by zero gives NaN.
    const float remainder = std::fmod(val, span);
    return std::clamp(std::min(rangemin, rangemax) + (remainder >= 0 ? remainder : span + remainder), min, max);
}

void LockCameraExtension::PostPipelineStageCallback(const engine::VirtualCamera&, PipelineStage stage,
                                                    CameraState& state, float) {
    if (stage != PipelineStage::Aim) return;
    Vector3 angles = engine::ToEuler(state.rotation);
    angles.y = ModularClamp(angles.y, -180, 180, -360, 360);
    state.rotation = engine::Euler(angles);
}

void IgnoreLandingCameraExtension::Describe(engine::Fields<IgnoreLandingCameraExtension>& fields) {
    fields.Optional("m_battleCameraSelector", &IgnoreLandingCameraExtension::m_battleCameraSelector);
    fields.Optional("m_fieldOfView", &IgnoreLandingCameraExtension::m_fieldOfView);
}

}  // namespace kinfolds::presentation
