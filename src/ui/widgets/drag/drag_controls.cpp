/*
 * Turns drags and pinches into bounded values and writes them to a transform or a camera. In
 * DragControl, drag events, coasting and tween steps meet in SetValue, which remembers the last
 * value, clamps the new one, hands it to the subclass and raises the event. LateUpdate measures
 * the velocity during a drag and spends it afterwards, unless a tween is moving the value.
 * DragControlZoom stands apart and sends pinches and its own return through ApplyValue.
 */
#include "ui/widgets/drag/drag_controls.h"

#include "base/frame_time.h"
#include "engine/assets/fields.h"
#include "engine/input/input.h"
#include "engine/render/camera/camera.h"

namespace kinfolds::ui {

using engine::Vector2;

namespace {

#if defined(__ANDROID__)
constexpr float kPlatformCorrection = DragControl::AndroidSensitivityCorrection;
#elif defined(__ENVIRONMENT_IPHONE_OS_VERSION_MIN_REQUIRED__)
constexpr float kPlatformCorrection = DragControl::IOSSensitivityCorrection;
#else
constexpr float kPlatformCorrection = 1;
#endif

constexpr float kInitialValueSeconds = 0.25f;
constexpr float kMinOrthographicSize = 0.01f;
constexpr float kMinFieldOfView = 1;
constexpr float kMaxFieldOfView = 179;

bool IsNearlyZero(Vector2 vector) {
    return glm::dot(vector, vector) < 9.9999994e-11f;
}

// std::fmod keeps the sign and leaves less than a full turn, so one correction is enough: 550
// gives 190, then -170.
float WrapAngle(float degrees) {
    const float rest = std::fmod(degrees, 360.0f);
    return rest < -180 ? rest + 360 : rest > 180 ? rest - 360 : rest;
}

}  // namespace

void DragControl::ClampSetup::Describe(engine::Fields<ClampSetup>& fields) {
    fields.Optional("m_clamp", &ClampSetup::Clamp);
    fields.Optional("m_range", &ClampSetup::Range);
    fields.Optional("m_mode", &ClampSetup::Mode);
}

void DragControl::Describe(engine::Fields<DragControl>& fields) {
    fields.Optional("m_target", &DragControl::m_target);
    fields.Optional("m_horizontal", &DragControl::Horizontal);
    fields.Optional("m_vertical", &DragControl::Vertical);
    fields.Optional("m_sensitivity", &DragControl::Sensitivity);
    fields.Optional("m_idleVelocity", &DragControl::IdleVelocity);
    fields.Optional("m_inertia", &DragControl::Inertia);
    fields.Optional("m_inertiaAcceleration", &DragControl::InertiaAcceleration);
    fields.Optional("m_clampSetupX", &DragControl::m_clampSetupX);
    fields.Optional("m_clampSetupY", &DragControl::m_clampSetupY);
    fields.Optional("m_forceInitialValue", &DragControl::ForceInitialValue);
    fields.Optional("m_initialValue", &DragControl::InitialValue);
    fields.Optional("m_restoreOnDisable", &DragControl::RestoreOnDisable);
    fields.Optional("m_restoreOnRelease", &DragControl::RestoreOnRelease);
    fields.Optional("m_restoreDuration", &DragControl::RestoreDuration);
    fields.Bindable("m_onValueChanged", &DragControl::OnValueChanged);
    fields.Bindable("m_onClick", &DragControl::OnClick);
}

float DragControl::CorrectedSensitivity() const {
    return Sensitivity * kPlatformCorrection;
}

void DragControl::OnBeginDrag(const engine::PointerEvent&) {
    Dragging = HasDragged = true;
    Velocity = Vector2(0);
}

void DragControl::OnEndDrag(const engine::PointerEvent&) {
    Dragging = false;
    if (RestoreOnRelease) RestoreOriginalValue(true);
}

// HasDragged stays set after the drag ends, until the next OnPointerDown, so a click that follows
// a drag is ignored.
void DragControl::OnPointerClick(const engine::PointerEvent&) {
    if (!HasDragged) OnClick.Invoke();
}

void DragControl::SetValue(Vector2 newValue, bool force) {
    PreviousValue = std::exchange(m_value, newValue);
    ApplyClamp();
    // The offset is taken after the clamp: at a limit of 100, a drag to 105 comes back to 100 and
    // raises no event. Tween steps and restores use force, as they must reach the target even when
    // the value did not move.
    if (IsNearlyZero(Offset()) && !force) return;
    ApplyValue();
    OnValueChanged.Invoke(*this);
}

void DragControl::ApplyOffset(Vector2 offset) {
    SetValue(m_value + Vector2(Horizontal ? offset.x : 0, Vertical ? offset.y : 0), false);
}

void DragControl::SetClampSetupX(const ClampSetup& setup) {
    m_clampSetupX = setup;
    SetValue(m_value, false);
}

void DragControl::SetClampSetupY(const ClampSetup& setup) {
    m_clampSetupY = setup;
    SetValue(m_value, false);
}

void DragControl::ApplyClamp() {
    ClampAxis(0, m_clampSetupX);
    ClampAxis(1, m_clampSetupY);
}

void DragControl::ClampAxis(int axis, const ClampSetup& setup) {
    if (!IsAxisEnabled(axis) || !setup.Clamp) return;
    float& value = m_value[axis];
    if (setup.Mode == ClampMode::Loop) {
        value = value >= setup.Range.Max ? setup.Range.Min : value <= setup.Range.Min ? setup.Range.Max : value;
    } else if (!setup.Range.Contains(value)) {
        value = setup.Range.Clamp(value);
        // With a limit of 100, a value of 104 ends at 100. Bounce turns a velocity of 30 into -30,
        // so that coasting heads back, while Clamp stops it.
        Velocity[axis] = setup.Mode == ClampMode::Bounce ? -Velocity[axis] : 0;
    }
}

// The old tween goes first, since two would write the value in turn. Clearing the velocity keeps
// coasting from carrying the value on once the tween is over.
void DragControl::TweenTo(Vector2 value, float duration) {
    m_tween.Kill();
    Velocity = Vector2(0);
    m_tween = engine::Tweens::Value(*this, m_value, value, duration, [this](Vector2 step) { SetValue(step, true); })
                  .SetEase(engine::Ease::InOutQuad)
                  .SetUnscaledTime()
                  .Play();
}

void DragControl::RestoreOriginalValue(bool animate) {
    if (!m_target) return;
    animate&& RestoreDuration > 0 ? TweenTo(m_originalValue, RestoreDuration) : SetValue(m_originalValue, true);
}

// The old target's return is started, then finished or dropped, before m_target changes. A forced
// call with the same target drops it and reads the target afresh; an unforced one leaves it
// running.
void DragControl::InitFromTarget(engine::Ref<engine::Transform> target, bool force) {
    if (IsActiveAndEnabled() && RestoreOnDisable) RestoreOriginalValue(true);
    const bool isNew = target && target != m_target;
    // The return would go on to move the new target, so the old one gets there at once.
    if (isNew || force) m_tween.Kill(isNew);
    m_target = std::move(target);
    if (!isNew && !force) return;
    m_originalValue = m_value = GetValueFromTarget();
    ForceInitialValue ? TweenTo(InitialValue, kInitialValueSeconds) : SetValue(m_value, true);
}

// A return begun in OnDisable may still be under way. It is completed first, or InitFromTarget
// would take a half-way value as the original.
void DragControl::OnEnable() {
    m_tween.Kill(true);
    m_value = PreviousValue = Velocity = Vector2(0);
    Dragging = false;
    InitFromTarget(m_target, true);
}

void DragControl::OnDisable() {
    if (RestoreOnDisable) RestoreOriginalValue(true);
}

// A negative base would make std::pow in Coast give NaN for a fractional exponent, and a negative
// sensitivity would reverse drags.
void DragControl::OnValidate() {
    Sensitivity = std::max(Sensitivity, 0.0f);
    InertiaAcceleration = std::max(InertiaAcceleration, 0.0f);
}

void DragControl::LateUpdate() {
    const float seconds = Time::UnscaledDeltaTime();
    if (Dragging) {
        // A step of 4 in a frame of 0.02 seconds is a speed of 200, and the weight of 0.2 takes a
        // velocity of 0 to 40. A frame of no length would divide by zero.
        if (Inertia && seconds > 0) Velocity = engine::Lerp(Velocity, Offset() / seconds, seconds * 10);
    } else if (!m_tween) {
        Vector2 offset{0};
        for (const int axis : {0, 1}) {
            // IdleVelocity is added to the result and not to Velocity, so the drift neither fades
            // nor builds up.
            if (IsAxisEnabled(axis)) offset[axis] = seconds * (Coast(axis, seconds) + IdleVelocity[axis]);
        }
        ApplyOffset(offset);
    }
}

// The power makes the decay independent of the frame rate: with 0.01, a velocity of 200 falls to
// 20 in half a second, however many frames that takes. Below 1 it is cut to 0, as the power alone
// would only creep towards it.
float DragControl::Coast(int axis, float seconds) {
    if (IsNearlyZero(Velocity)) return Velocity[axis];
    Velocity[axis] *= Inertia ? std::pow(InertiaAcceleration, seconds) : 0;
    if (std::abs(Velocity[axis]) < 1) Velocity[axis] = 0;
    return Velocity[axis];
}

// Inverse of ValueToRotation, which turns the value (30, 10) into the angles y = -30 and z = 10.
// The x angle is not kept, so ApplyValue sets it to 0.
Vector2 DragControlRotation::RotationToValue(engine::Quaternion rotation) {
    const engine::Vector3 angles = engine::ToEuler(rotation);
    return {-angles.y, angles.z};
}

void DragControlRotation::ApplyClamp() {
    DragControl::ApplyClamp();
    m_value = {WrapAngle(m_value.x), WrapAngle(m_value.y)};
}

void DragControlRotation::ApplyValue() {
    if (m_target) m_target->SetLocalRotation(ValueToRotation(m_value));
}

Vector2 DragControlRotation::GetValueFromTarget() const {
    return m_target ? RotationToValue(m_target->LocalRotation()) : Vector2(0);
}

void DragControlZoom::Describe(engine::Fields<DragControlZoom>& fields) {
    fields.Optional("m_camera", &DragControlZoom::m_camera);
    fields.Optional("m_mode", &DragControlZoom::m_mode);
    fields.Optional("m_range", &DragControlZoom::m_range);
    fields.Optional("m_speed", &DragControlZoom::Speed);
    fields.Optional("m_restoreOnDisable", &DragControlZoom::RestoreOnDisable);
    fields.Optional("m_restoreDuration", &DragControlZoom::RestoreDuration);
}

// The kill completes the old camera's return before m_camera changes, or its steps would reach the
// new one. OnEnable passes the same camera, so it leaves early and keeps the m_initialValue read
// before.
void DragControlZoom::InitFromCamera(engine::Ref<engine::Camera> camera) {
    if (IsActiveAndEnabled() && RestoreOnDisable) RestoreOriginalValue();
    if (camera == m_camera) return;
    engine::Tweens::Kill(*this, true);
    m_camera = std::move(camera);
    ReadCamera();
}

void DragControlZoom::ReadCamera() {
    if (!m_camera) return;
    m_initialValue = m_value = GetValue();
    SetRange(m_range);
}

void DragControlZoom::SetMode(ZoomMode mode) {
    m_mode = mode;
    SetRange(m_range);
}

// A field of view of 60 with offsets from -10 to 10 gives 50 to 70; one of 5 gives -5 to 15, and
// the lower end is raised to 1. Needs m_initialValue to be read already.
void DragControlZoom::SetRange(ui::Range range) {
    m_range = range;
    m_actualRange = range + m_initialValue;
    if (m_mode == ZoomMode::OrtograpgicSize) m_actualRange.Min = std::max(m_actualRange.Min, kMinOrthographicSize);
    if (m_mode == ZoomMode::FOV) {
        m_actualRange.Set(std::max(m_actualRange.Min, kMinFieldOfView), std::min(m_actualRange.Max, kMaxFieldOfView));
    }
}

float DragControlZoom::GetValue() const {
    switch (m_mode) {
        case ZoomMode::FOV: return m_camera->fieldOfView;
        case ZoomMode::ZMove: return m_camera->GetTransform().LocalPosition().z;
        case ZoomMode::OrtograpgicSize: return m_camera->orthographicSize;
    }
    return -1;
}

void DragControlZoom::ApplyValue(float value) {
    if (!m_camera) return;
    // Keeping the bounded number means that the next pinch starts from what the camera shows, with
    // no dead stretch after a limit was overshot.
    m_value = m_actualRange.Clamp(value);
    engine::Transform& transform = m_camera->GetTransform();
    switch (m_mode) {
        case ZoomMode::FOV:
            m_camera->fieldOfView = m_value = std::clamp(m_value, kMinFieldOfView, kMaxFieldOfView);
            break;
        case ZoomMode::ZMove: transform.SetLocalPosition({Vector2(transform.LocalPosition()), m_value}); break;
        case ZoomMode::OrtograpgicSize:
            m_camera->orthographicSize = m_value = std::max(m_value, kMinOrthographicSize);
            break;
    }
}

void DragControlZoom::RestoreOriginalValue() {
    if (!m_camera) return;
    if (RestoreDuration <= 0) return ApplyValue(m_initialValue);
    engine::Tweens::Kill(*this);
    engine::Tweens::Value(*this, m_value, m_initialValue, RestoreDuration, [this](float step) { ApplyValue(step); })
        .SetEase(engine::Ease::InOutQuad)
        .SetUnscaledTime()
        .Play();
}

void DragControlZoom::OnDisable() {
    // A distance kept from before the pause would make the zoom jump at the next pinch.
    m_fingerDistance.reset();
    if (RestoreOnDisable) RestoreOriginalValue();
}

// Touches are sampled once a frame, so their movement needs no scaling to the frame's length.
void DragControlZoom::Update() {
    const auto touches = engine::Input::Touches();
    if (Speed <= 0 || touches.size() != 2) return m_fingerDistance.reset();
    const float distance = glm::distance(touches[0], touches[1]);
    // Fingers that go from 200 to 220 apart, with a Speed of 0.5 and a correction of 1, give -10,
    // which narrows the view. In a pinch's first frame value_or makes the change 0.
    const float change = Speed * (m_fingerDistance.value_or(distance) - distance) * kPlatformCorrection;
    m_fingerDistance = distance;
    ApplyValue(m_value + (m_mode == ZoomMode::ZMove ? -change : change));
}

}  // namespace kinfolds::ui
