#pragma once

#include "engine/animation/tween.h"

namespace kinfolds::ui {

struct AnimationPreset;
struct AnimatorPreset;

enum class AnimationType { Show = 0, Hide = 1, Loop = 2 };
enum class RotateMode { Fast = 0, FastBeyond360 = 1, WorldAxisAdd = 2, LocalAxisAdd = 3 };

// The timing of one step of an animation. Every setter marks the step dirty, so that its sequence is built again.
class BaseAnimator {
public:
    enum class EasingType { Ease = 0, AnimationCurve = 1 };

    explicit BaseAnimator(AnimationType type) : m_type(type) {}
    virtual ~BaseAnimator() = default;

    static void Describe(engine::Fields<BaseAnimator>& fields);

    virtual void Apply(const AnimatorPreset& preset);
    virtual void SwapFromToValues() {}
    void CopyFrom(const BaseAnimator& original);

    bool active() const { return m_active; }
    AnimationType type() const { return m_type; }
    float delaySecs() const { return m_delaySecs; }
    float durationSecs() const { return m_durationSecs; }
    int loops() const { return m_loops; }
    engine::LoopType loopType() const { return m_loopType; }
    EasingType easingType() const { return m_easingType; }
    engine::Ease easeCurve() const { return m_easeCurve; }
    const engine::AnimationCurve& animationCurve() const { return m_animationCurve; }
    bool dirty() const { return m_dirty; }

    void SetActive(bool active) { Change(m_active, active); }
    void SetType(AnimationType type) { Change(m_type, type); }
    void SetDelaySecs(float seconds) { Change(m_delaySecs, seconds); }
    void SetDurationSecs(float seconds) { Change(m_durationSecs, seconds); }
    void SetLoops(int loops) { Change(m_loops, loops); }
    void SetLoopType(engine::LoopType type) { Change(m_loopType, type); }
    void SetEasingType(EasingType type) { Change(m_easingType, type); }
    void SetEaseCurve(engine::Ease ease) { Change(m_easeCurve, ease); }
    void SetAnimationCurve(engine::AnimationCurve curve) { Change(m_animationCurve, std::move(curve)); }
    void SetDirty(bool dirty) { m_dirty = dirty; }

protected:
    template <class T>
    void Change(T& field, T value) {
        field = std::move(value);
        m_dirty = true;
    }

private:
    bool m_active = false;
    AnimationType m_type;
    float m_delaySecs = 0;
    float m_durationSecs = 0.5f;
    int m_loops = 1;
    engine::LoopType m_loopType = engine::LoopType::Yoyo;
    EasingType m_easingType = EasingType::Ease;
    engine::Ease m_easeCurve = engine::Ease::Linear;
    engine::AnimationCurve m_animationCurve = engine::AnimationCurve::Linear();
    bool m_dirty = true;
};

// A step with its two values: a show plays from `from` to the object's rest value, a hide or loop from there to `to`.
template <class Value>
class FromToAnimator : public BaseAnimator {
public:
    using BaseAnimator::BaseAnimator;

    static void Describe(engine::Fields<FromToAnimator>& fields);

    void Apply(const AnimatorPreset& preset) override;
    void SwapFromToValues() override { std::swap(m_from, m_to); }
    void CopyFrom(const FromToAnimator& original);

    Value from() const { return m_from; }
    Value to() const { return m_to; }
    void SetFrom(Value from) { Change(m_from, from); }
    void SetTo(Value to) { Change(m_to, to); }

private:
    Value m_from{0};
    Value m_to{0};
};

// A step that also counts as changed after it was copied, swapped or given a preset.
template <class Value>
class ResizeAnimator : public FromToAnimator<Value> {
public:
    using FromToAnimator<Value>::FromToAnimator;

    void Apply(const AnimatorPreset& preset) override;
    void SwapFromToValues() override;
    void CopyFrom(const ResizeAnimator& original);
};

using ScaleAnimator = ResizeAnimator<engine::Vector3>;
using UISizeAnimator = ResizeAnimator<engine::Vector2>;
using FadeAnimator = FromToAnimator<float>;

// Its values are offsets from the rest position, unless two anchors take their place.
class MoveAnimator : public FromToAnimator<engine::Vector3> {
public:
    using FromToAnimator::FromToAnimator;

    static void Describe(engine::Fields<MoveAnimator>& fields);

    void Apply(const AnimatorPreset& preset) override;
    void SwapFromToValues() override;
    void CopyFrom(const MoveAnimator& original);

    bool useAnchor() const { return m_useAnchor; }
    const engine::Ref<engine::Transform>& fromAnchor() const { return m_fromAnchor; }
    const engine::Ref<engine::Transform>& toAnchor() const { return m_toAnchor; }
    void SetUseAnchor(bool use) { Change(m_useAnchor, use); }
    void SetFromAnchor(engine::Ref<engine::Transform> anchor) { Change(m_fromAnchor, std::move(anchor)); }
    void SetToAnchor(engine::Ref<engine::Transform> anchor) { Change(m_toAnchor, std::move(anchor)); }

private:
    bool m_useAnchor = false;
    engine::Ref<engine::Transform> m_fromAnchor;
    engine::Ref<engine::Transform> m_toAnchor;
};

// Its values are Euler degrees. The mode is only recorded; rotations take the shortest way.
class RotateAnimator : public FromToAnimator<engine::Vector3> {
public:
    using FromToAnimator::FromToAnimator;

    static void Describe(engine::Fields<RotateAnimator>& fields);

    void Apply(const AnimatorPreset& preset) override;
    void CopyFrom(const RotateAnimator& original);

    RotateMode rotateMode() const { return m_rotateMode; }
    void SetRotateMode(RotateMode mode) { Change(m_rotateMode, mode); }

private:
    RotateMode m_rotateMode = RotateMode::Fast;
};

// Up to five steps that run side by side. A template can write an active step in short, under move, rotate, scale, size
// or fade, with the keys from, to, duration, delay, ease, curve, loops and loopType:
//
//     m_showAnimation: {scale: {from: 0.8, duration: 0.25, ease: OutBack}, fade: {from: 0, duration: 0.15}}
class ShowHideAnimation {
public:
    explicit ShowHideAnimation(AnimationType type);

    static void Describe(engine::Fields<ShowHideAnimation>& fields);

    bool enabled() const;
    bool IsDirty() const;
    void SetDirty(bool dirty);

    void Apply(const AnimationPreset& preset);
    void CopyAnimatorsFrom(const ShowHideAnimation& origin);
    // Turns a copy of a show into the matching hide, or the reverse.
    void InvertAnimators();

    AnimationType animationType;
    MoveAnimator moveAnimator;
    RotateAnimator rotateAnimator;
    ScaleAnimator scaleAnimator;
    UISizeAnimator uiSizeAnimator;
    FadeAnimator fadeAnimator;
};

}  // namespace kinfolds::ui
