#pragma once

#include "engine/scene/color.h"
#include "engine/scene/component.h"
#include "engine/ui/pointer/pointer_handlers.h"

namespace kinfolds::engine {
class Animator;
class Light;
class RectTransform;
class Sprite;
class TimelinePlayer;
}  // namespace kinfolds::engine

namespace kinfolds::ui {
class UIStickyTooltip;
class UITooltip;
}  // namespace kinfolds::ui

namespace kinfolds::devtools {

// The shadow and fog styles of the lit shaders. Each value's name is the global keyword that selects it.
enum class ShadowsMode { _SHADOW_MODE_DEFAULT = 0, _SHADOW_MODE_OVERLAY = 1, _SHADOW_MODE_MULTIPLY = 2 };
enum class FogMode { _FOG_MODE_BUILTIN = 0, _FOG_MODE_GRADIENT = 1 };

// Sets a scene's shadow and fog style for the lit shaders, once, when the scene starts.
class CustomLitSettings : public engine::Component {
public:
    static void Describe(engine::Fields<CustomLitSettings>& fields);

    void switchShadowMode(ShadowsMode mode);
    void switchFogMode(FogMode mode);

private:
    void Start() override;

    ShadowsMode m_shadowsMode = ShadowsMode::_SHADOW_MODE_DEFAULT;
    engine::Color m_shadowColor = engine::Color::Black();
    FogMode m_fogMode = FogMode::_FOG_MODE_BUILTIN;
    std::shared_ptr<engine::Sprite> m_fogGradient;
    // -1 until a mode is applied.
    int m_lastShadowMode = -1;
    int m_lastFogMode = -1;
};

// Keeps its object turned towards a target.
class FX_Billboard : public engine::Component {
public:
    static void Describe(engine::Fields<FX_Billboard>& fields);

    engine::Ref<engine::Transform> target;

private:
    void Update() override;
};

// Lets an effect's clip slow the whole game down and speed it up again.
class FX_SP_TimeScaleMagicToucher : public engine::Component {
public:
    static void Describe(engine::Fields<FX_SP_TimeScaleMagicToucher>& fields);

    void modifyTime(float newScale);
    void resetTime();
};

// Shows a tooltip and a sticky tooltip at an anchor while it is pressed.
class UITooltipTest : public engine::Component, public engine::PressHandler {
public:
    static void Describe(engine::Fields<UITooltipTest>& fields);

    void ShowTooltip();
    void HideTooltip();
    void OnPointerDown(const engine::PointerEvent&) override { ShowTooltip(); }
    void OnPointerUp(const engine::PointerEvent&) override { HideTooltip(); }

private:
    engine::Ref<ui::UITooltip> m_toolTip;
    engine::Ref<ui::UIStickyTooltip> m_stickyToolTip;
    engine::Ref<engine::RectTransform> m_anchor;
};

// In a preview scene: plays an animation state of its figure each time the scene's timeline starts.
class EditorPlayAnimation : public engine::Component {
public:
    static void Describe(engine::Fields<EditorPlayAnimation>& fields);

    void OnPlayed();

private:
    void Awake() override;

    std::string m_animationClip = "replaceable_victory_flying";
    engine::Ref<engine::TimelinePlayer> m_director;
    engine::Ref<engine::Animator> m_animator;
};

// In a preview scene: plays the scene's timeline from the start, and offers to replay it when it ends.
class EditorPlayTimeline : public engine::Component {
public:
    static void Describe(engine::Fields<EditorPlayTimeline>& fields);

    void PlayTimeline();
    void OnStopped();
    void SetReplayButtonVisibility(bool visible);

private:
    void Awake() override;
    void Start() override { PlayTimeline(); }

    engine::Ref<engine::SceneObject> m_replayButton;
    engine::Ref<engine::TimelinePlayer> m_director;
};

// Three labelled actions for trying things out by hand.
class QXTQuickTest : public engine::Component {
public:
    struct Button {
        std::string label;
        Action action;
    };

    static void Describe(engine::Fields<QXTQuickTest>& fields);

    const std::vector<Button>& buttons();
    void OnTest1();
    void OnTest2();
    void OnTest3();

private:
    std::vector<Button> m_buttons;
};

// Markers that the hero-editor tools look for on a figure's objects.
class CameraShakeHandler : public engine::Component {
public:
    static void Describe(engine::Fields<CameraShakeHandler>&) {}
};
class LaserHandler : public engine::Component {
public:
    static void Describe(engine::Fields<LaserHandler>&) {}
};
class MotionHandler : public engine::Component {
public:
    static void Describe(engine::Fields<MotionHandler>&) {}
};
class ProjectileHandler : public engine::Component {
public:
    static void Describe(engine::Fields<ProjectileHandler>&) {}
};

}  // namespace kinfolds::devtools
