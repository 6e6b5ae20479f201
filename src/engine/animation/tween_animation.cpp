/*
 * Builds one tween from fields written in a template and replays it. GetTween makes it from what
 * the fields hold at that moment and hands out the same one until it is killed, so a later change
 * to a field shows only in the next one made.
 */
#include "engine/animation/tween_animation.h"

#include "engine/assets/fields.h"

namespace kinfolds::engine {

void TweenAnimation::Describe(Fields<TweenAnimation>& fields) {
    fields.Property("property", &TweenAnimation::PropertyName, &TweenAnimation::SetPropertyName);
    fields.Optional("from", &TweenAnimation::m_from);
    fields.Optional("to", &TweenAnimation::m_to);
    fields.Optional("duration", &TweenAnimation::duration);
    fields.Optional("delay", &TweenAnimation::delay);
    fields.Optional("ease", &TweenAnimation::ease);
    fields.Optional("curve", &TweenAnimation::curve);
    fields.Optional("loops", &TweenAnimation::loops);
    fields.Optional("loopType", &TweenAnimation::loopType);
    fields.Optional("relative", &TweenAnimation::relative);
    fields.Optional("ignoreTimeScale", &TweenAnimation::ignoreTimeScale);
    fields.Optional("autoPlay", &TweenAnimation::autoPlay);
    fields.Operation("Play", &TweenAnimation::Play);
    fields.Operation("Restart", &TweenAnimation::Restart);
}

void TweenAnimation::SetPropertyName(Node name) {
    m_propertyName = std::move(name);
    // An empty node leaves the property parsed before in place.
    if (m_propertyName) m_property = AnimatedProperty::Parse(m_propertyName.Text(), m_propertyName);
}

const Tween& TweenAnimation::GetTween() {
    if (m_tween) return m_tween;
    const BoundProperty bound(m_property, GetTransform());
    const auto valueOf = [&](const Node& written) {
        if (!written) return bound.Rest();
        // The offset is added here, without SetRelative: with a rest of 2, a written 5 gives 7.
        return AnimatedProperty::ReadValue(written) + (relative ? bound.Rest() : Vector4(0));
    };
    m_tween = Tweens::To(
        *this, [from = valueOf(m_from)] { return from; }, [bound](Vector4 value) { bound.Set(value); }, valueOf(m_to),
        duration);
    // The curve is set second because it replaces the ease, while an empty one keeps it.
    m_tween.SetEase(ease).SetEase(curve).SetDelay(delay).SetLoops(loops, loopType);
    // Were it killed on completing, each replay would have to build a new tween.
    m_tween.SetUnscaledTime(ignoreTimeScale).SetAutoKill(false).CaptureStart();
    return m_tween;
}

void TweenAnimation::OnEnable() {
    if (autoPlay) Restart();
}

void TweenAnimation::OnDisable() {
    if (autoPlay) Pause();
}

}  // namespace kinfolds::engine
