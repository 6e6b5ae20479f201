#pragma once

#include "base/event.h"
#include "ui/animation/show_hide_animation.h"

namespace kinfolds::engine {
class CanvasGroup;
}

namespace kinfolds::ui {

class ShowHideAnimator;
using ShowHideAnimatorEvent = Event<ShowHideAnimator&>;

// Makes an interface object appear and disappear, and plays a looping animation while it is visible. Its animations
// start from, or end at, the values that the object had at its first show or hide.
//
// A completion callback runs at the next completion of its kind, which a call that changes nothing does not bring.
// Without animation the post event fires twice, once before and once after the followers.
class ShowHideAnimator : public engine::Component {
public:
    enum class State { Undefined = -1, Hidden = 0, Showing = 1, Visible = 2, Hiding = 3 };

    struct TransformAlpha {
        engine::Vector3 position{0};
        engine::Quaternion rotation;
        engine::Vector3 scale{0};
        engine::Vector2 UISize{0};
        float alpha = 0;
    };

    static void Describe(engine::Fields<ShowHideAnimator>& fields);

    void Show(bool skipAnimation = false, Action onShowCompleted = nullptr);
    void Hide(bool skipAnimation = false, Action onHideCompleted = nullptr);
    // These replay the animation even when the object is already there.
    void ForceShow(bool skipAnimation = false, Action onShowCompleted = nullptr);
    // Whether the object is switched off afterwards follows `disableAfterHide` alone.
    void ForceHide(bool skipAnimation = false, bool disableAfterAnimation = false, Action onHideCompleted = nullptr);
    void Toggle(bool skipAnimation = false);

    State state() const { return m_state; }
    // Has no side effects.
    void ChangeState(State newState) { m_state = newState; }

    ShowHideAnimation& showAnimation() { return m_showAnimation; }
    ShowHideAnimation& hideAnimation() { return m_hideAnimation; }
    ShowHideAnimation& loopAnimation() { return m_loopAnimation; }
    bool isShowDirty() const { return m_showAnimation.IsDirty(); }
    bool isHideDirty() const { return m_hideAnimation.IsDirty(); }
    bool isLoopDirty() const { return m_loopAnimation.IsDirty(); }
    void SetDirty(bool dirty);

    bool ignoreTimeScale() const { return m_ignoreTimeScale; }
    bool disableAfterHide() const { return m_disableAfterHide; }
    bool keepInteractiveAfterHide() const { return m_keepInteractiveAfterHide; }
    const std::vector<engine::Ref<ShowHideAnimator>>& animatorsToTrigger() const { return m_animatorsToTrigger; }
    bool hasAnimatiorsToTrigger() const { return !m_animatorsToTrigger.empty(); }
    const TransformAlpha& originalValues() const { return m_originalValues; }
    // Puts them back, and lets the next show or hide take them anew. For an object that is given a new place.
    void ForgetOriginalValues();
    bool isPreviewAnimationPlaying() const;
    // Added when the object has none.
    engine::CanvasGroup& canvasGroup() const;

    // Notes for authors; following goes by `animatorsToTrigger` alone.
    bool triggerChildren = true;
    bool canBeTriggeredByParents = true;

    ShowHideAnimatorEvent OnShowPreAnimation;
    ShowHideAnimatorEvent OnShowPostAnimation;
    ShowHideAnimatorEvent OnHidePreAnimation;
    ShowHideAnimatorEvent OnHidePostAnimation;

private:
    void ShowAnimated() { Show(); }
    void HideAnimated() { Hide(); }
    void InternalShow(bool animate, bool propagateToChildren, bool restartAnim);
    void InternalHide(bool animate, bool propagateToChildren, bool restartAnim);
    void Propagate(void (ShowHideAnimator::*procedure)(bool, bool, bool), bool animate);
    void Launch(engine::Tween sequence, bool animate, void (ShowHideAnimator::*onCompleted)());
    void LaunchLoop();
    void OnShowSequenceCompleted();
    void OnHideSequenceCompleted();
    void FinishShowing();
    void FinishHiding();
    void SetInteractive(bool interactive) const;

    void Prepare();
    void RestoreOriginalValues() const;
    void BuildSequence(engine::Tween& sequence, ShowHideAnimation& animation, AnimationType type);
    engine::Tween MoveTween(const MoveAnimator& step, AnimationType type) const;

    ShowHideAnimation m_showAnimation{AnimationType::Show};
    ShowHideAnimation m_hideAnimation{AnimationType::Hide};
    ShowHideAnimation m_loopAnimation{AnimationType::Loop};
    bool m_ignoreTimeScale = true;
    bool m_disableAfterHide = true;
    bool m_keepInteractiveAfterHide = false;
    std::vector<engine::Ref<ShowHideAnimator>> m_animatorsToTrigger;

    Action m_onShowAnimationCompleted;
    Action m_onHideAnimationCompleted;
    // They end with this component.
    engine::Tween m_showSequence;
    engine::Tween m_hideSequence;
    engine::Tween m_loopSequence;
    State m_state = State::Undefined;
    TransformAlpha m_originalValues;
    engine::Vector3 m_originalPlace{0};
    bool m_originalConfigSaved = false;
};

struct ShowHideObjectExtensions {
    template <class T>
    static engine::Ref<T> ForceGetComponent(engine::SceneObject& object) {
        return object.GetOrAddComponent<T>();
    }
    static void ToggleActive(engine::SceneObject& object) { object.SetActive(!object.ActiveSelf()); }
};

}  // namespace kinfolds::ui
