#pragma once

#include <array>

#include "base/event.h"
#include "engine/animation/tween.h"
#include "engine/scene/component.h"
#include "engine/ui/pointer/pointer_handlers.h"
#include "ui/utils/range.h"

namespace kinfolds::engine {
class Camera;
}

namespace kinfolds::ui {

// Turns drags over its object into a value with two axes, with limits, inertia and an idle drift. A subclass maps the
// value to the target. It runs in real time.
class DragControl : public engine::Component, public engine::PressHandler, public engine::DragHandler {
public:
    static constexpr float IOSSensitivityCorrection = 0.5f;
    static constexpr float AndroidSensitivityCorrection = 0.5f;

    enum class ClampMode { Clamp, Bounce, Loop };
    struct ClampSetup {
        static void Describe(engine::Fields<ClampSetup>& fields);

        bool Clamp = false;
        ui::Range Range{-100, 100};
        ClampMode Mode = ClampMode::Clamp;
    };
    using DragControlEvent = Event<DragControl&>;

    static void Describe(engine::Fields<DragControl>& fields);

    void OnBeginDrag(const engine::PointerEvent& event) override;
    void OnDrag(const engine::PointerEvent& event) override { ApplyOffset(event.delta * CorrectedSensitivity()); }
    void OnEndDrag(const engine::PointerEvent& event) override;
    void OnPointerDown(const engine::PointerEvent&) override { HasDragged = false; }
    void OnPointerClick(const engine::PointerEvent& event) override;

    // Without `force`, a value that ends up where it was is not applied.
    virtual void SetValue(engine::Vector2 newValue, bool force);
    virtual void ApplyOffset(engine::Vector2 offset);
    void TweenTo(engine::Vector2 value, float duration);
    void RestoreOriginalValue(bool animate);
    void InitFromTarget(engine::Ref<engine::Transform> target, bool force);

    const engine::Ref<engine::Transform>& Target() const { return m_target; }
    void SetTarget(engine::Ref<engine::Transform> target) { InitFromTarget(std::move(target), false); }
    const ClampSetup& ClampSetupX() const { return m_clampSetupX; }
    const ClampSetup& ClampSetupY() const { return m_clampSetupY; }
    void SetClampSetupX(const ClampSetup& setup);
    void SetClampSetupY(const ClampSetup& setup);
    engine::Vector2 Value() const { return m_value; }
    engine::Vector2 Offset() const { return m_value - PreviousValue; }
    float CorrectedSensitivity() const;

    bool Horizontal = true;
    bool Vertical = true;
    // Units of the value for each pixel.
    float Sensitivity = 1;
    engine::Vector2 IdleVelocity{0};
    bool Inertia = true;
    // The share of the velocity that is left after a second.
    float InertiaAcceleration = 0.01f;
    bool ForceInitialValue = false;
    engine::Vector2 InitialValue{0};
    bool RestoreOnDisable = true;
    bool RestoreOnRelease = false;
    float RestoreDuration = 0.25f;
    DragControlEvent OnValueChanged;
    // For a click that was not a drag.
    Event<> OnClick;

    engine::Vector2 Velocity{0};
    bool Dragging = false;
    engine::Vector2 PreviousValue{0};
    bool HasDragged = false;

protected:
    void Awake() override { OnValidate(); }
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    virtual void OnValidate();
    virtual void ApplyClamp();
    virtual void ApplyValue() {}
    virtual engine::Vector2 GetValueFromTarget() const { return {0, 0}; }

    engine::Ref<engine::Transform> m_target;
    engine::Vector2 m_value{0};

private:
    bool IsAxisEnabled(int axis) const { return axis == 0 ? Horizontal : Vertical; }
    void ClampAxis(int axis, const ClampSetup& setup);
    float Coast(int axis, float seconds);

    ClampSetup m_clampSetupX;
    ClampSetup m_clampSetupY;
    engine::Vector2 m_originalValue{0};
    engine::Tween m_tween;
};

// Turns its target: about the vertical axis by x and about the forward axis by y, each within [-180, 180].
class DragControlRotation : public DragControl {
public:
    static engine::Quaternion ValueToRotation(engine::Vector2 value) { return engine::Euler(0, -value.x, value.y); }
    static engine::Vector2 RotationToValue(engine::Quaternion rotation);

protected:
    void ApplyClamp() override;
    void ApplyValue() override;
    engine::Vector2 GetValueFromTarget() const override;
};

// Zooms a camera by a two-finger pinch, within a range of offsets around the value that it started with.
class DragControlZoom : public engine::Component {
public:
    enum class ZoomMode { FOV, ZMove, OrtograpgicSize };

    static void Describe(engine::Fields<DragControlZoom>& fields);

    const engine::Ref<engine::Camera>& Camera() const { return m_camera; }
    void InitFromCamera(engine::Ref<engine::Camera> camera);
    ZoomMode Mode() const { return m_mode; }
    void SetMode(ZoomMode mode);
    const ui::Range& Range() const { return m_range; }
    void SetRange(ui::Range range);
    float GetValue() const;
    void ApplyValue(float value);
    void RestoreOriginalValue();

    float Speed = 0.5f;
    bool RestoreOnDisable = true;
    float RestoreDuration = 0.25f;

private:
    void Awake() override { ReadCamera(); }
    void OnEnable() override { InitFromCamera(m_camera); }
    void OnDisable() override;
    void Update() override;
    void ReadCamera();

    engine::Ref<engine::Camera> m_camera;
    ZoomMode m_mode = ZoomMode::FOV;
    ui::Range m_range{-10, 10};
    float m_initialValue = -1;
    float m_value = -1;
    ui::Range m_actualRange;
    // None unless two fingers were down in the last frame.
    std::optional<float> m_fingerDistance;
};

}  // namespace kinfolds::ui
