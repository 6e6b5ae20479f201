/*
 * Implements the steps of a show or hide animation: reading them from templates, taking them from
 * presets, copying them between animations and reversing them. Apply and CopyFrom are layered,
 * with a derived step calling its base and then adding its own part. They assign fields directly
 * instead of through the setters, so there only ResizeAnimator raises the dirty mark. To derive a
 * hide from a show, call CopyAnimatorsFrom on the hide and then InvertAnimators.
 */
#include "ui/animation/show_hide_animation.h"

#include "engine/assets/fields.h"
#include "ui/animation/animation_preset.h"

namespace kinfolds::ui {

using engine::Fields;
using engine::Node;

namespace {

// Gives the steps by base pointer, const when the animation is const, so that shared operations
// can loop over them.
template <class Animation>
auto StepsOf(Animation& animation) {
    using Step = std::conditional_t<std::is_const_v<Animation>, const BaseAnimator, BaseAnimator>;
    return std::array<Step*, 5>{&animation.moveAnimator, &animation.rotateAnimator, &animation.scaleAnimator,
                                &animation.uiSizeAnimator, &animation.fadeAnimator};
}

template <auto Step>
void ReadShortStep(ShowHideAnimation& animation, const Node& node) {
    node.AllowOnly({"from", "to", "duration", "delay", "ease", "curve", "loops", "loopType"});
    auto& step = animation.*Step;
    step.SetActive(true);
    // The current value is the fallback for a key left out: fade: {from: 0, duration: 0.15} on a
    // new animation keeps its delay of 0 and its single loop.
    step.SetFrom(node.Get("from", step.from()));
    step.SetTo(node.Get("to", step.to()));
    step.SetDurationSecs(node.Get("duration", step.durationSecs()));
    step.SetDelaySecs(node.Get("delay", step.delaySecs()));
    step.SetEaseCurve(node.Get("ease", step.easeCurve()));
    step.SetAnimationCurve(node.Get("curve", step.animationCurve()));
    step.SetLoops(node.Get("loops", step.loops()));
    step.SetLoopType(node.Get("loopType", step.loopType()));
    // Giving a curve also selects it; otherwise a new step would stay on its ease.
    if (node["curve"]) step.SetEasingType(BaseAnimator::EasingType::AnimationCurve);
}

}  // namespace

// The type and the dirty mark are not among the fields: the type comes from the constructor.
// Fields left out keep their initial values, such as a duration of 0.5 seconds.
void BaseAnimator::Describe(Fields<BaseAnimator>& fields) {
    fields.Optional("m_active", &BaseAnimator::m_active);
    fields.Optional("m_delaySecs", &BaseAnimator::m_delaySecs);
    fields.Optional("m_durationSecs", &BaseAnimator::m_durationSecs);
    fields.Optional("m_loops", &BaseAnimator::m_loops);
    fields.Optional("m_loopType", &BaseAnimator::m_loopType);
    fields.Optional("m_easingType", &BaseAnimator::m_easingType);
    fields.Optional("m_easeCurve", &BaseAnimator::m_easeCurve);
    fields.Optional("m_animationCurve", &BaseAnimator::m_animationCurve);
}

void BaseAnimator::Apply(const AnimatorPreset& preset) {
    m_active = preset.m_active;
    m_type = preset.m_type;
    m_delaySecs = preset.m_delaySecs;
    m_durationSecs = preset.m_durationSecs;
    m_loops = preset.m_loops;
    m_loopType = preset.m_loopType;
    m_easingType = preset.m_easingType;
    m_easeCurve = preset.m_easeCurve;
    m_animationCurve = preset.m_animationCurve;
}

void BaseAnimator::CopyFrom(const BaseAnimator& original) {
    // The assignment below copies the whole base part, the original's dirty mark included, so this
    // step's own mark is saved and put back. The type is copied as well.
    const bool wasDirty = m_dirty;
    *this = original;
    m_dirty = wasDirty;
}

template <class Value>
void FromToAnimator<Value>::Describe(Fields<FromToAnimator>& fields) {
    fields.template Base<BaseAnimator>();
    fields.Optional("m_from", &FromToAnimator::m_from);
    fields.Optional("m_to", &FromToAnimator::m_to);
}

template <class Value>
void FromToAnimator<Value>::Apply(const AnimatorPreset& preset) {
    BaseAnimator::Apply(preset);
    // A preset keeps floats and vectors apart: a fade reads the float pair, the other steps the
    // vector pair, from which a size needs only x and y.
    if constexpr (std::is_same_v<Value, float>) {
        m_from = preset.m_from_float;
        m_to = preset.m_to_float;
    } else {
        m_from = Value(preset.m_from_vector3);
        m_to = Value(preset.m_to_vector3);
    }
}

// CopyFrom is not virtual, so it must be called on the concrete type; through a BaseAnimator only
// the base settings would be copied.
template <class Value>
void FromToAnimator<Value>::CopyFrom(const FromToAnimator& original) {
    BaseAnimator::CopyFrom(original);
    m_from = original.m_from;
    m_to = original.m_to;
}

template <class Value>
void ResizeAnimator<Value>::Apply(const AnimatorPreset& preset) {
    FromToAnimator<Value>::Apply(preset);
    this->SetDirty(true);
}

template <class Value>
void ResizeAnimator<Value>::SwapFromToValues() {
    FromToAnimator<Value>::SwapFromToValues();
    this->SetDirty(true);
}

template <class Value>
void ResizeAnimator<Value>::CopyFrom(const ResizeAnimator& original) {
    FromToAnimator<Value>::CopyFrom(original);
    this->SetDirty(true);
}

// The template bodies live in this source file, so the value types used elsewhere must be
// instantiated here; a new one without its line would fail to link.
template class FromToAnimator<float>;
template class FromToAnimator<engine::Vector2>;
template class FromToAnimator<engine::Vector3>;
template class ResizeAnimator<engine::Vector2>;
template class ResizeAnimator<engine::Vector3>;

void MoveAnimator::Describe(Fields<MoveAnimator>& fields) {
    fields.Base<FromToAnimator>();
    fields.Optional("m_useAnchor", &MoveAnimator::m_useAnchor);
    fields.Optional("m_fromAnchor", &MoveAnimator::m_fromAnchor);
    fields.Optional("m_toAnchor", &MoveAnimator::m_toAnchor);
}

void MoveAnimator::Apply(const AnimatorPreset& preset) {
    FromToAnimator::Apply(preset);
    m_useAnchor = preset.m_useAnchor;
    m_fromAnchor = preset.m_fromAnchor;
    m_toAnchor = preset.m_toAnchor;
}

void MoveAnimator::SwapFromToValues() {
    FromToAnimator::SwapFromToValues();
    // Anchors stand in for the values when m_useAnchor is set, so they have to change places as
    // well.
    std::swap(m_fromAnchor, m_toAnchor);
}

void MoveAnimator::CopyFrom(const MoveAnimator& original) {
    FromToAnimator::CopyFrom(original);
    m_useAnchor = original.m_useAnchor;
    m_fromAnchor = original.m_fromAnchor;
    m_toAnchor = original.m_toAnchor;
}

void RotateAnimator::Describe(Fields<RotateAnimator>& fields) {
    fields.Base<FromToAnimator>();
    fields.Optional("m_rotateMode", &RotateAnimator::m_rotateMode);
}

void RotateAnimator::Apply(const AnimatorPreset& preset) {
    FromToAnimator::Apply(preset);
    m_rotateMode = preset.m_rotateMode;
}

void RotateAnimator::CopyFrom(const RotateAnimator& original) {
    FromToAnimator::CopyFrom(original);
    m_rotateMode = original.m_rotateMode;
}

ShowHideAnimation::ShowHideAnimation(AnimationType type)
    : animationType(type),
      moveAnimator(type),
      rotateAnimator(type),
      scaleAnimator(type),
      uiSizeAnimator(type),
      fadeAnimator(type) {}

// Long and short forms fill the same steps. The short form switches its step on, while the long
// form needs m_active for that.
void ShowHideAnimation::Describe(Fields<ShowHideAnimation>& fields) {
    fields.Optional("m_moveAnimator", &ShowHideAnimation::moveAnimator);
    fields.Optional("m_rotateAnimator", &ShowHideAnimation::rotateAnimator);
    fields.Optional("m_scaleAnimator", &ShowHideAnimation::scaleAnimator);
    fields.Optional("m_UISizeAnimator", &ShowHideAnimation::uiSizeAnimator);
    fields.Optional("m_fadeAnimator", &ShowHideAnimation::fadeAnimator);
    fields.Shorthand("move", ReadShortStep<&ShowHideAnimation::moveAnimator>);
    fields.Shorthand("rotate", ReadShortStep<&ShowHideAnimation::rotateAnimator>);
    fields.Shorthand("scale", ReadShortStep<&ShowHideAnimation::scaleAnimator>);
    fields.Shorthand("size", ReadShortStep<&ShowHideAnimation::uiSizeAnimator>);
    fields.Shorthand("fade", ReadShortStep<&ShowHideAnimation::fadeAnimator>);
}

bool ShowHideAnimation::enabled() const {
    return std::ranges::any_of(StepsOf(*this), &BaseAnimator::active);
}

// Inactive steps count too, and steps start out dirty, so a new animation is dirty until
// SetDirty(false).
bool ShowHideAnimation::IsDirty() const {
    return std::ranges::any_of(StepsOf(*this), &BaseAnimator::dirty);
}

void ShowHideAnimation::SetDirty(bool dirty) {
    for (BaseAnimator* step : StepsOf(*this)) {
        step->SetDirty(dirty);
    }
}

// The scale and size steps end up dirty, so IsDirty is true afterwards even if the other steps
// kept a clear mark.
void ShowHideAnimation::Apply(const AnimationPreset& preset) {
    animationType = preset.m_animationType;
    moveAnimator.Apply(preset.m_moveAnimator);
    rotateAnimator.Apply(preset.m_rotateAnimator);
    scaleAnimator.Apply(preset.m_scaleAnimator);
    uiSizeAnimator.Apply(preset.m_UISizeAnimator);
    fadeAnimator.Apply(preset.m_fadeAnimator);
}

// animationType stays as it is while the steps take over the types of the origin's steps;
// InvertAnimators brings them back in line.
void ShowHideAnimation::CopyAnimatorsFrom(const ShowHideAnimation& origin) {
    moveAnimator.CopyFrom(origin.moveAnimator);
    rotateAnimator.CopyFrom(origin.rotateAnimator);
    scaleAnimator.CopyFrom(origin.scaleAnimator);
    uiSizeAnimator.CopyFrom(origin.uiSizeAnimator);
    fadeAnimator.CopyFrom(origin.fadeAnimator);
}

// A fade with from 0.2 and to 0 becomes from 0 and to 0.2, so the hide plays from rest to 0.2. A
// second call swaps the values back.
void ShowHideAnimation::InvertAnimators() {
    for (BaseAnimator* step : StepsOf(*this)) {
        step->SwapFromToValues();
        // SetType also marks the step dirty, which the swap alone does not do for move, rotate and
        // fade.
        step->SetType(animationType);
    }
}

}  // namespace kinfolds::ui
