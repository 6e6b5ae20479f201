#pragma once

#include "engine/animation/animated_property.h"
#include "engine/animation/tween.h"

namespace kinfolds::engine {

// A tween written in a template, which can be replayed at will:
//
//     TweenAnimation: {property: .scale, to: 1.2, duration: 0.15, loops: 2, loopType: Yoyo, autoPlay: false}
//
// `property` is an AnimatedProperty. Without `from` it starts at the object's own value, without `to` it ends there.
class TweenAnimation : public Component {
public:
    static void Describe(Fields<TweenAnimation>& fields);

    // Made on first use, and again after it has been killed.
    const Tween& GetTween();

    void Play() { GetTween().Play(); }
    void PlayForward() { GetTween().PlayForward(); }
    void PlayBackwards() { GetTween().PlayBackwards(); }
    void Restart() { GetTween().Restart(); }
    void Pause() { m_tween.Pause(); }
    void Rewind() { GetTween().Rewind(); }
    void Complete() { GetTween().Complete(); }

    float duration = 1;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    // Takes the place of `ease` when given.
    AnimationCurve curve;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool relative = false;
    bool ignoreTimeScale = false;
    // Plays from the start each time its object is switched on.
    bool autoPlay = true;

private:
    void OnEnable() override;
    void OnDisable() override;

    Node PropertyName() const { return m_propertyName; }
    void SetPropertyName(Node name);

    Node m_propertyName;
    AnimatedProperty m_property;
    Node m_from;
    Node m_to;
    Tween m_tween;
};

}  // namespace kinfolds::engine
