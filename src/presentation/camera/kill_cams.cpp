/*
 * Animates a camera on a falling hero by writing its transform's angles and its transposer's
 * distance and screen height. OnCameraLive restores the values that Awake stored and sets
 * m_update; Update then calls the derived class's Animate each frame until StopUnlessLive finds
 * the camera no longer live. Both derived classes turn m_elapsedTime into curve steps. Some
 * helpers blend from the current value and others from a fixed start, so equal steps can move them
 * differently.
 */
#include "presentation/camera/kill_cams.h"

#include "engine/assets/fields.h"
#include "engine/render/rig/camera_brain.h"
#include "foundation/constants.h"
#include "presentation/config/battle_visual_config.h"

namespace kinfolds::presentation {

using engine::Lerp;
using engine::Vector3;

namespace {

// What takes no time is complete.
float Share(float elapsed, float duration) {
    // The share is not capped: 3 seconds of 2 give 1.5, and the curves receive that as it is.
    return duration > 0 ? elapsed / duration : 1;
}

}  // namespace

void KillCam::Describe(engine::Fields<KillCam>& fields) {
    fields.Required("m_cameraVirtual", &KillCam::m_cameraVirtual);
    fields.Required("m_transform", &KillCam::m_transform);
    fields.Required("m_battleVisualConfig", &KillCam::m_battleVisualConfig);
    fields.Optional("m_finalFrontScreenY", &KillCam::m_finalFrontScreenY);
    fields.Optional("m_finalBehindScreenY", &KillCam::m_finalBehindScreenY);
    fields.Operation("OnCameraLive", &KillCam::OnCameraLive);
}

void KillCam::Awake() {
    m_framingTransposer = m_cameraVirtual->GetComponent<engine::FramingTransposer>();
    m_originalRotation = m_transform->EulerAngles();
    m_originalScreenY = m_framingTransposer->m_ScreenY;
    m_originalDistance = m_framingTransposer->m_CameraDistance;
}

void KillCam::OnCameraLive() {
    ResetValues();
    m_update = true;
    m_startRotating = false;
}

void KillCam::ResetValues() {
    m_transform->SetEulerAngles(m_originalRotation);
    m_framingTransposer->m_ScreenY = m_originalScreenY;
    m_framingTransposer->m_CameraDistance = m_originalDistance;
    m_elapsedTime = 0;
}

void KillCam::Update() {
    if (m_update) Animate();
}

// Having no active brain counts as not live. While the camera is live m_update stays set, so a
// later frame asks again.
bool KillCam::StopUnlessLive() {
    const auto brain = engine::CameraBrain::Active();
    if (brain && brain->IsLive(*m_cameraVirtual)) return false;
    m_update = false;
    ResetValues();
    return true;
}

float KillCam::HeroYaw() const {
    return m_cameraVirtual->lookAt ? m_cameraVirtual->lookAt->EulerAngles().y : 0;
}

// Read anew at each call, so the camera follows a hero that turns. From the front, a hero at 270
// degrees gives 450, which becomes 90.
float KillCam::TargetYaw() const {
    return std::fmod(HeroYaw() + m_behindAngle, 360.0f);
}

void KillCam::UpdateBehindAngleAndScreenY() {
    // Only the first call after OnCameraLive passes this line; later ones would compare against
    // angles that the animation itself has changed. With the hero at 30, a camera at 100 is 70
    // away and films from behind, while one at 200 is 170 away and films from the front.
    if (std::exchange(m_startRotating, true)) return;
    const bool isBehind = std::abs(HeroYaw() - m_transform->EulerAngles().y) <= 90;
    m_behindAngle = isBehind ? 0 : 180;
    m_finalScreenY = isBehind ? m_finalBehindScreenY : m_finalFrontScreenY;
}

// Blends from the current value, so steps add up over the frames: from 0.5 towards 0.8, a step of
// 0.5 gives 0.65 and the same step again 0.725.
void KillCam::UpdateScreenY(float newScreenY, float step) {
    m_framingTransposer->m_ScreenY = Lerp(m_framingTransposer->m_ScreenY, newScreenY, step);
}

void KillCamHeavyHeroes::Describe(engine::Fields<KillCamHeavyHeroes>& fields) {
    fields.Base<KillCam>();
    fields.Optional("m_animationCurve", &KillCamHeavyHeroes::m_animationCurve);
    fields.Optional("m_finalAngle", &KillCamHeavyHeroes::m_finalAngle);
    fields.Optional("m_timeToReachFinalAngle", &KillCamHeavyHeroes::m_timeToReachFinalAngle);
    fields.Optional("m_timeToReachZoomOutDistance", &KillCamHeavyHeroes::m_timeToReachZoomOutDistance);
    fields.Optional("m_finalDistance", &KillCamHeavyHeroes::m_finalDistance);
    fields.Optional("m_zoomOutDistance", &KillCamHeavyHeroes::m_zoomOutDistance);
    fields.Optional("m_offsetWaitForKillcamDelay", &KillCamHeavyHeroes::m_offsetWaitForKillcamDelay);
}

// A step of 0 selects the swing again. m_elapsedTimeToCompleteRotation needs no reset, because the
// swing writes it before the draw back reads it.
void KillCamHeavyHeroes::ResetValues() {
    KillCam::ResetValues();
    m_step = 0;
}

void KillCamHeavyHeroes::Animate() {
    m_elapsedTime += Time::UnscaledDeltaTime();
    const float sinceSlowMotion = m_elapsedTime - m_battleVisualConfig->killcamSlowMotionDuration;
    if (sinceSlowMotion < 0) return;
    // Counted from OnCameraLive, slow motion included. From here on the pose holds still while the
    // camera is live.
    if (m_elapsedTime >= m_offsetWaitForKillcamDelay + foundation::Constants::Game::WaitForKillCamFinishDelay) {
        StopUnlessLive();
        return;
    }
    UpdateBehindAngleAndScreenY();
    // The curve's value, not the clock, ends the swing. With the defaults it starts at 1.5
    // seconds, is half done at 2.5 and reaches 1 at 3.5; the next frame begins to draw back.
    if (m_step < 1) {
        m_step = m_animationCurve.Evaluate(Share(sinceSlowMotion, m_timeToReachFinalAngle));
        UpdateRotation(m_step);
        UpdateScreenY(m_finalScreenY, m_step);
        UpdateCameraDistance(m_step, m_finalDistance);
        m_elapsedTimeToCompleteRotation = m_elapsedTime;
    } else {
        const float step = m_animationCurve.Evaluate(
            Share(m_elapsedTime - m_elapsedTimeToCompleteRotation, m_timeToReachZoomOutDistance));
        UpdateScreenY(m_originalScreenY, step);
        UpdateCameraDistance(step, m_zoomOutDistance);
    }
}

// Blends from the stored rotation, so the step is the share of the whole turn and does not add up.
void KillCamHeavyHeroes::UpdateRotation(float step) {
    m_transform->SetEulerAngles(
        Lerp(m_originalRotation, Vector3(m_finalAngle, TargetYaw(), m_originalRotation.z), step));
}

void KillCamHeavyHeroes::UpdateCameraDistance(float step, float targetDistance) {
    m_framingTransposer->m_CameraDistance = Lerp(m_framingTransposer->m_CameraDistance, targetDistance, step);
}

void KillCamLightHeroes::Describe(engine::Fields<KillCamLightHeroes>& fields) {
    fields.Base<KillCam>();
    fields.Optional("m_finalDistanceSlow", &KillCamLightHeroes::m_finalDistanceSlow);
    fields.Optional("m_finalAngleSlow", &KillCamLightHeroes::m_finalAngleSlow);
    fields.Optional("m_slowStepAnimationCurve", &KillCamLightHeroes::m_slowStepAnimationCurve);
    fields.Optional("m_finalDistanceFast", &KillCamLightHeroes::m_finalDistanceFast);
    fields.Optional("m_finalAngleFast", &KillCamLightHeroes::m_finalAngleFast);
    fields.Optional("m_zoomInDurationFast", &KillCamLightHeroes::m_zoomInDurationFast);
    fields.Optional("m_fastStepAnimationCurve", &KillCamLightHeroes::m_fastStepAnimationCurve);
}

void KillCamLightHeroes::Awake() {
    KillCam::Awake();
    // Replaces the member's default, so this part is tuned in the shared config and not on the
    // camera.
    m_zoomInDurationSlow = m_battleVisualConfig->killcamHeavyHeroZoomInDuration;
}

// The pose is set before the clock advances, so the first frame shows time 0. With the defaults
// the distance reaches 9 at 0.75 seconds, then closes from 9 to 4 by 1.25, passing 6.5 at 1.0.
// Afterwards the pose holds until the camera is no longer live.
void KillCamLightHeroes::Animate() {
    UpdateBehindAngleAndScreenY();
    if (m_elapsedTime <= m_zoomInDurationSlow) {
        const float step = m_slowStepAnimationCurve.Evaluate(Share(m_elapsedTime, m_zoomInDurationSlow));
        UpdateCameraDistance(m_originalDistance, m_finalDistanceSlow, step);
        // A step of 1 jumps straight to the angle and the hero's side; only the distance eases in.
        UpdateCameraRotation(m_finalAngleSlow, 1, true);
        UpdateScreenY(m_originalScreenY, step);
    } else if (m_elapsedTime <= m_zoomInDurationSlow + m_zoomInDurationFast) {
        const float step =
            m_fastStepAnimationCurve.Evaluate(Share(m_elapsedTime - m_zoomInDurationSlow, m_zoomInDurationFast));
        UpdateCameraDistance(m_finalDistanceSlow, m_finalDistanceFast, step);
        UpdateCameraRotation(m_finalAngleFast, step, true);
        UpdateScreenY(m_finalScreenY, step);
    } else if (StopUnlessLive()) {
        return;
    }
    m_elapsedTime += Time::UnscaledDeltaTime();
}

void KillCamLightHeroes::UpdateCameraRotation(float targetAngleX, float step, bool updateRotationY) {
    const Vector3 angles = m_transform->EulerAngles();
    m_transform->SetEulerAngles(
        Lerp(angles, Vector3(targetAngleX, updateRotationY ? TargetYaw() : angles.y, angles.z), step));
}

// The start is passed in, so unlike in KillCamHeavyHeroes the step alone decides the distance.
void KillCamLightHeroes::UpdateCameraDistance(float startingDistance, float targetDistance, float step) {
    m_framingTransposer->m_CameraDistance = Lerp(startingDistance, targetDistance, step);
}

}  // namespace kinfolds::presentation
