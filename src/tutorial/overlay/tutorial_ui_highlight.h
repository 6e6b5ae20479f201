#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/animation/tween.h"
#include "engine/scene/component.h"
#include "engine/ui/drawing/graphic.h"
#include "foundation/services/service_locator.h"

namespace kinfolds::ui {
class FitToRect;
class IUIService;
class TutorialUIElement;
}  // namespace kinfolds::ui

namespace kinfolds::tutorial {

class TutorialUIPopupLayout;

// Covers everything around its rectangle and leaves the rectangle itself free: drawn, it darkens the screen around a
// target; caught, it keeps the player's touches to that target.
class TutorialUIHighlightShade : public engine::Graphic {
public:
    static void Describe(engine::Fields<TutorialUIHighlightShade>& fields);

    bool Catches(engine::Vector2 screenPoint) const override;

protected:
    void BuildMesh(engine::UiMesh& mesh, const engine::Rect& area) override;
};

// Frames the elements the player must use, optionally with a message layout clear of them. It follows its first target
// only; the others are remembered so that removing the last one hides it. While no target is on screen it stands
// aside, drawing nothing and holding no tap, and comes back with its target. The loader keeps one instance per kind,
// shared by every action that names that kind.
class TutorialUIHighlight : public engine::Component {
public:
    // Which message a highlight shows next to its target.
    struct OverlayLayoutConfig {
        std::string layoutId;
        std::string tidMessage;
        bool animate = true;
    };

    static void Describe(engine::Fields<TutorialUIHighlight>& fields);

    void FitTo(const std::vector<engine::Ref<ui::TutorialUIElement>>& elements);
    void RemoveTarget(const ui::TutorialUIElement& element);
    void Show(std::optional<OverlayLayoutConfig> config = std::nullopt);
    void Hide();
    void SetLockUI(bool lock);
    void SetCurrentLayout(const engine::Ref<TutorialUIPopupLayout>& layout);
    void RemoveCurrentLayout();
    void OnLayoutReady(engine::Ref<TutorialUIPopupLayout> layout);

    bool HasTarget(const ui::TutorialUIElement& element) const;
    const engine::Ref<TutorialUIPopupLayout>& currentLayout() const { return m_currentLayout; }

    std::vector<engine::Ref<ui::TutorialUIElement>> targets;

    // Where a message of this size stands, by its lower left corner: across the screen from the target, since what a
    // step explains (rewards, costs, hints, lists) lies next to what it points at; on the target's side only when the
    // other place would cover the target itself. All in the canvas's units.
    static engine::Vector2 MessagePlace(const engine::Rect& area, const engine::Rect& target, engine::Vector2 size);
    // Where a message stands for a screen that keeps its messages beside its interface: left of the interface's
    // column `area`, at the foot of the view, where a view `viewWidth` across leaves room for it there; none where it
    // does not, as in a tall view.
    static std::optional<engine::Vector2> MessageBeside(const engine::Rect& area, float viewWidth,
                                                        engine::Vector2 size);

protected:
    // Places the message by MessagePlace every frame, since the target may move.
    void LateUpdate() override;

private:
    void StandAsideWhileTargetsAreAway();
    // Whether the screen of the first target keeps the tutorial's messages beside its interface in a wide view.
    bool TargetKeepsMessagesBeside() const;

    engine::Ref<engine::Graphic> m_uiBlocker;
    engine::Ref<ui::FitToRect> m_fitter;
    engine::Ref<engine::Transform> m_layoutAnchor;

    std::optional<OverlayLayoutConfig> m_layoutConfig;
    engine::Ref<TutorialUIPopupLayout> m_currentLayout;
    foundation::ServiceWrapper<ui::IUIService> m_uiService;
    engine::Vector3 m_layoutAnchorPush{0};
    bool m_lockUI = false;
    bool m_standingAside = false;
    std::vector<engine::Ref<engine::SceneObject>> m_setAside;
};

// A highlight whose finger shows a drag from one place to another, over and over.
class TutorialUIHighlight_Finger : public TutorialUIHighlight {
public:
    static void Describe(engine::Fields<TutorialUIHighlight_Finger>& fields);

    // Both in world space.
    void SetFingerAnim(engine::Vector3 from, engine::Vector3 to);

protected:
    void LateUpdate() override;

private:
    struct Drag {
        engine::Vector3 from;
        engine::Vector3 to;
    };

    void OnEnable() override;
    void OnDisable() override;
    void PlayDrag();
    // The hand hangs below its tip. Over a target at the foot of the display, such as a tab of the main menu, it would
    // hang out of sight, so there it is turned over to stand above the target, the tip pointing down at it. At the
    // right edge, such as the last tab, it is mirrored to lie on the target's left.
    void KeepFingerInSight();
    void TurnFinger(bool over);
    void MirrorFinger(bool mirrored);

    engine::Ref<engine::Transform> m_fingerRoot;
    float m_duration = 1;
    engine::AnimationCurve m_ease;
    engine::Tween m_fingerTween;
    // The drag being shown, kept while the overlay steps aside.
    std::optional<Drag> m_drag;
    bool m_fingerTurned = false;
    bool m_fingerMirrored = false;
};

}  // namespace kinfolds::tutorial
