/*
 * Moves an interface object between hidden and visible by playing tween sequences on its place,
 * rotation, scale, size and alpha. Public calls store an optional callback and go to InternalShow
 * or InternalHide, which save the resting values once, pause the opposing sequence, build their
 * own if it is missing or dirty, launch it and trigger the followers. Completion returns through
 * OnShowSequenceCompleted or OnHideSequenceCompleted, which settle the state and then run the
 * callback. The sequences write the same properties, so each is built from the resting values.
 */
#include "ui/animation/show_hide_animator.h"

#include "engine/assets/fields.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout/layout.h"
#include "engine/ui/rect_transform.h"

namespace kinfolds::ui {

using engine::RectTransform;
using engine::Transform;
using engine::Tween;
using engine::Tweens;

namespace {

// Forgets the callback only afterwards, and with it any that was stored while it ran.
void RunOnce(Action& callback) {
    // The callback runs from a copy, because it may call Show or Hide and so replace the stored
    // one while it is still executing.
    InvokeIfSet(Action(callback));
    callback = nullptr;
}

Tween SizeTween(RectTransform& rect, engine::Vector2 size, float seconds) {
    return Tweens::To(
        rect, [&rect] { return engine::Vector4(rect.SizeDelta(), 0, 0); },
        [&rect](engine::Vector4 value) { rect.SetSizeDelta(value); }, {size, 0, 0}, seconds);
}

}  // namespace

namespace {

// A rectangle's position is kept relative to its anchors, so that it comes to rest in the right place even when the
// window has been resized since.
engine::Vector3 PlaceOf(const Transform& transform) {
    const auto* rect = dynamic_cast<const RectTransform*>(&transform);
    return rect ? engine::Vector3(rect->AnchoredPosition(), rect->LocalPosition().z) : transform.LocalPosition();
}

void SetPlace(Transform& transform, engine::Vector3 place) {
    // The order matters for a rectangle: x and y of its place are relative to the anchors, so the
    // local position is only provisional in those two until the second call sets them. The first
    // call is still needed for z.
    transform.SetLocalPosition(place);
    if (auto* rect = dynamic_cast<RectTransform*>(&transform)) rect->SetAnchoredPosition(place);
}

}  // namespace

void ShowHideAnimator::Describe(engine::Fields<ShowHideAnimator>& fields) {
    fields.Optional("m_triggerChildren", &ShowHideAnimator::triggerChildren);
    fields.Optional("m_canBeTriggeredByParents", &ShowHideAnimator::canBeTriggeredByParents);
    fields.Optional("m_showAnimation", &ShowHideAnimator::m_showAnimation);
    fields.Optional("m_hideAnimation", &ShowHideAnimator::m_hideAnimation);
    fields.Optional("m_loopAnimation", &ShowHideAnimator::m_loopAnimation);
    fields.Optional("m_ignoreTimeScale", &ShowHideAnimator::m_ignoreTimeScale);
    fields.Optional("m_disableAfterHide", &ShowHideAnimator::m_disableAfterHide);
    fields.Optional("m_keepInteractiveAfterHide", &ShowHideAnimator::m_keepInteractiveAfterHide);
    fields.Optional("m_animatorsToTrigger", &ShowHideAnimator::m_animatorsToTrigger);
    fields.Bindable("OnShowPreAnimation", &ShowHideAnimator::OnShowPreAnimation);
    fields.Bindable("OnShowPostAnimation", &ShowHideAnimator::OnShowPostAnimation);
    fields.Bindable("OnHidePreAnimation", &ShowHideAnimator::OnHidePreAnimation);
    fields.Bindable("OnHidePostAnimation", &ShowHideAnimator::OnHidePostAnimation);
    fields.Operation("Show", &ShowHideAnimator::ShowAnimated);
    fields.Operation("Hide", &ShowHideAnimator::HideAnimated);
    fields.Operation("Toggle", &ShowHideAnimator::Toggle);
}

void ShowHideAnimator::Show(bool skipAnimation, Action onShowCompleted) {
    // Stored before the show starts, since a show without animation completes inside the call. A
    // call without a callback leaves an earlier one waiting.
    if (onShowCompleted) m_onShowAnimationCompleted = std::move(onShowCompleted);
    InternalShow(!skipAnimation, true, false);
}

void ShowHideAnimator::ForceShow(bool skipAnimation, Action onShowCompleted) {
    if (onShowCompleted) m_onShowAnimationCompleted = std::move(onShowCompleted);
    InternalShow(!skipAnimation, true, true);
}

void ShowHideAnimator::Hide(bool skipAnimation, Action onHideCompleted) {
    if (onHideCompleted) m_onHideAnimationCompleted = std::move(onHideCompleted);
    InternalHide(!skipAnimation, true, false);
}

void ShowHideAnimator::ForceHide(bool skipAnimation, bool, Action onHideCompleted) {
    if (onHideCompleted) m_onHideAnimationCompleted = std::move(onHideCompleted);
    InternalHide(!skipAnimation, true, true);
}

// An object on its way in is sent out again, and one on its way out is brought back. While the
// state is Undefined, as before the first show or hide, nothing happens.
void ShowHideAnimator::Toggle(bool skipAnimation) {
    if (m_state == State::Hidden || m_state == State::Hiding) {
        Show(skipAnimation);
    } else if (m_state != State::Undefined) {
        Hide(skipAnimation);
    }
}

void ShowHideAnimator::SetDirty(bool dirty) {
    m_showAnimation.SetDirty(dirty);
    m_hideAnimation.SetDirty(dirty);
    m_loopAnimation.SetDirty(dirty);
}

bool ShowHideAnimator::isPreviewAnimationPlaying() const {
    return m_showSequence.IsPlaying() || m_hideSequence.IsPlaying() || m_loopSequence.IsPlaying();
}

engine::CanvasGroup& ShowHideAnimator::canvasGroup() const {
    return *ShowHideObjectExtensions::ForceGetComponent<engine::CanvasGroup>(GetSceneObject());
}

void ShowHideAnimator::InternalShow(bool animate, bool propagateToChildren, bool restartAnim) {
    Prepare();
    // A running show is restarted only by a forced and animated call. A forced call that skips the
    // animation lets it play on.
    if (m_state == State::Showing && !(animate && restartAnim)) return;
    if (m_state == State::Visible && !restartAnim) {
        OnShowPreAnimation.Invoke(*this);
        OnShowPostAnimation.Invoke(*this);
        return;
    }
    if (m_state == State::Showing || m_state == State::Visible) {
        // A forced replay begins from the resting values. The loop is stopped first, or it would
        // go on moving the object after they are put back.
        SetObjectActive(true);
        m_loopSequence.Pause();
        RestoreOriginalValues();
    }
    m_hideSequence.Pause();

    m_state = State::Showing;
    if (isShowDirty() || !m_showSequence) BuildSequence(m_showSequence, m_showAnimation, AnimationType::Show);
    SetObjectActive(true);
    SetInteractive(true);
    OnShowPreAnimation.Invoke(*this);
    Launch(m_showSequence, animate, &ShowHideAnimator::OnShowSequenceCompleted);
    if (propagateToChildren) Propagate(&ShowHideAnimator::InternalShow, animate);
    if (!animate) FinishShowing();
}

void ShowHideAnimator::InternalHide(bool animate, bool propagateToChildren, bool restartAnim) {
    Prepare();
    if (m_state == State::Hiding && !(animate && restartAnim)) return;
    if (m_state == State::Hidden && !restartAnim) {
        OnHidePreAnimation.Invoke(*this);
        OnHidePostAnimation.Invoke(*this);
        return;
    }
    if (m_state == State::Hiding || m_state == State::Hidden) {
        SetObjectActive(true);
        RestoreOriginalValues();
    }
    // Both could still be running, the loop from the visible state and the show from an
    // interrupted one, and they would fight the hide over the same properties.
    m_showSequence.Pause();
    m_loopSequence.Pause();

    m_state = State::Hiding;
    if (isHideDirty() || !m_hideSequence) BuildSequence(m_hideSequence, m_hideAnimation, AnimationType::Hide);
    OnHidePreAnimation.Invoke(*this);
    Launch(m_hideSequence, animate, &ShowHideAnimator::OnHideSequenceCompleted);
    if (propagateToChildren) Propagate(&ShowHideAnimator::InternalHide, animate);
    if (!animate) FinishHiding();
}

void ShowHideAnimator::Propagate(void (ShowHideAnimator::*procedure)(bool, bool, bool), bool animate) {
    for (const auto& follower : m_animatorsToTrigger) {
        // Followers are forced but told not to propagate, so the chain is one level deep and two
        // animators that list each other cannot recurse. Empty entries and the animator itself are
        // skipped.
        if (follower && follower != this) (*follower.*procedure)(animate, false, true);
    }
}

void ShowHideAnimator::Launch(Tween sequence, bool animate, void (ShowHideAnimator::*onCompleted)()) {
    if (sequence.Duration() == 0) return (this->*onCompleted)();
    // The sequence is kept after it ends, so that the next launch can rewind it instead of
    // building it again.
    sequence.SetAutoKill(false).OnComplete(Bind(this, onCompleted)).Rewind();
    if (animate) {
        sequence.PlayForward();
    } else {
        sequence.Complete();
    }
}

void ShowHideAnimator::LaunchLoop() {
    if (isLoopDirty() || !m_loopSequence) BuildSequence(m_loopSequence, m_loopAnimation, AnimationType::Loop);
    if (m_loopSequence.Duration(false) > 0) m_loopSequence.Restart();
}

void ShowHideAnimator::OnShowSequenceCompleted() {
    FinishShowing();
    RunOnce(m_onShowAnimationCompleted);
}

void ShowHideAnimator::OnHideSequenceCompleted() {
    FinishHiding();
    RunOnce(m_onHideAnimationCompleted);
}

void ShowHideAnimator::FinishShowing() {
    // Handlers of this event still read Showing; the state turns Visible after them, and the loop
    // starts last, from the resting values.
    OnShowPostAnimation.Invoke(*this);
    m_state = State::Visible;
    LaunchLoop();
}

void ShowHideAnimator::FinishHiding() {
    m_state = State::Hidden;
    if (m_disableAfterHide) SetObjectActive(false);
    if (!m_keepInteractiveAfterHide) SetInteractive(false);
    OnHidePostAnimation.Invoke(*this);
}

void ShowHideAnimator::SetInteractive(bool interactive) const {
    if (IsDestroyed()) return;
    engine::CanvasGroup& group = canvasGroup();
    group.interactable = interactive;
    group.blocksRaycasts = interactive;
}

void ShowHideAnimator::Prepare() {
    if (m_state == State::Undefined) m_state = GetSceneObject().ActiveSelf() ? State::Visible : State::Hidden;
    // The exchange marks the values as saved and lets only the first call past. Destruction is
    // tested before it, so a destroyed object never sets the mark.
    if (IsDestroyed() || std::exchange(m_originalConfigSaved, true)) return;
    const Transform& transform = GetTransform();
    const auto rect = GetComponent<RectTransform>();
    m_originalPlace = PlaceOf(transform);
    m_originalValues = {transform.LocalPosition(), transform.LocalRotation(), transform.LocalScale(),
                        rect ? rect->SizeDelta() : engine::Vector2(0), canvasGroup().alpha};
}

void ShowHideAnimator::RestoreOriginalValues() const {
    if (IsDestroyed() || !m_originalConfigSaved) return;
    Transform& transform = GetTransform();
    SetPlace(transform, m_originalPlace);
    transform.SetLocalRotation(m_originalValues.rotation);
    transform.SetLocalScale(m_originalValues.scale);
    if (const auto rect = GetComponent<RectTransform>()) {
        rect->SetSizeDelta(m_originalValues.UISize);
        // Where a layout places the object, the layout has the last word.
        engine::Layout::SizeChanged(*rect);
    }
    canvasGroup().alpha = m_originalValues.alpha;
}

void ShowHideAnimator::ForgetOriginalValues() {
    // Restored first, so that a pose in mid-animation is not taken as the new resting one. Call
    // this before moving the object, since the restore would undo a move already made. The
    // sequences are marked for rebuilding because they were measured from the old values.
    RestoreOriginalValues();
    m_originalConfigSaved = false;
    SetDirty(true);
}

Tween ShowHideAnimator::MoveTween(const MoveAnimator& step, AnimationType type) const {
    Transform& transform = GetTransform();
    const bool showing = type == AnimationType::Show;
    const engine::Ref<Transform>& anchor = showing ? step.fromAnchor() : step.toAnchor();
    // The anchor's distance is measured in world space from where the object rests, which holds
    // because BuildSequence restores the originals before it calls this. An anchor at x 400 and an
    // object at x 100 give an offset of 300.
    if (step.useAnchor() && anchor) {
        return Tweens::Move(transform, anchor->Position() - transform.Position(), step.durationSecs()).SetRelative();
    }
    const auto get = [&transform] { return engine::Vector4(PlaceOf(transform), 0); };
    const auto set = [&transform](engine::Vector4 place) { SetPlace(transform, place); };
    // The values from() and to() are offsets from the resting place, not positions: a hide with y
    // -200 on an object resting at y 50 ends at -150.
    return Tweens::To(transform, get, set, {showing ? step.from() : step.to(), 0}, step.durationSecs()).SetRelative();
}

void ShowHideAnimator::BuildSequence(Tween& sequence, ShowHideAnimation& animation, AnimationType type) {
    // Ended first, so that the old sequence cannot write over the restored values that the new one
    // is measured from.
    sequence.Kill();
    RestoreOriginalValues();
    animation.SetDirty(false);
    sequence = Tweens::Sequence(*this).SetUnscaledTime(m_ignoreTimeScale);
    if (IsDestroyed()) return;

    const bool showing = type == AnimationType::Show;
    const auto farEnd = [showing](const auto& step) { return showing ? step.from() : step.to(); };
    const auto insert = [&](const BaseAnimator& step, const Tween& tween) {
        tween.SetEase(step.easeCurve());
        if (showing && step.easingType() == BaseAnimator::EasingType::AnimationCurve)
            tween.SetEase(step.animationCurve());
        // Steps overlap, each placed by its own delay: 0.2 s of delay and 0.3 s of length end at
        // 0.5 s whatever the others do. A show runs from the far end to the resting value.
        sequence.Insert(step.delaySecs(), showing ? tween.From() : tween);
        // Loop settings belong to the whole sequence, so the last active step decides them, in the
        // order move, rotate, scale, size, fade.
        if (type == AnimationType::Loop) sequence.SetLoops(step.loops(), step.loopType());
    };

    Transform& transform = GetTransform();
    if (const auto& step = animation.moveAnimator; step.active()) {
        insert(step, MoveTween(step, type));
        if (type == AnimationType::Loop) sequence.SetRelative();
    }
    if (const auto& step = animation.rotateAnimator; step.active()) {
        const auto rotate = type == AnimationType::Hide ? Tweens::Rotate : Tweens::LocalRotate;
        insert(step, rotate(transform, farEnd(step), step.durationSecs()));
    }
    if (const auto& step = animation.scaleAnimator; step.active()) {
        insert(step, Tweens::Scale(transform, farEnd(step), step.durationSecs()));
    }
    if (const auto& step = animation.uiSizeAnimator; step.active() && GetComponent<RectTransform>()) {
        insert(step, SizeTween(*GetComponent<RectTransform>(), farEnd(step), step.durationSecs()));
    }
    if (const auto& step = animation.fadeAnimator; step.active()) {
        insert(step, Tweens::Field(canvasGroup(), "alpha", farEnd(step), step.durationSecs()));
    }
    // Start values are taken now, while the object still rests at its originals; a later launch
    // may interrupt another animation halfway.
    sequence.CaptureStart();
}

}  // namespace kinfolds::ui
