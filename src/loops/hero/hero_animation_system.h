#pragma once

#include <string>
#include <string_view>

#include "engine/scene/fwd.h"

namespace kinfolds::engine {
class AnimationClip;
class Animator;
}  // namespace kinfolds::engine

namespace kinfolds::loops {

// What tasks, loop states and performances ask of a hero's animator. States and layers are those of
// Constants::Animator::Hero.
class HeroBattleAnimationSystem {
public:
    explicit HeroBattleAnimationSystem(engine::Ref<engine::Animator> animator) : m_animator(std::move(animator)) {}

    bool IsCurrentlyInState(int animationHash, int layerId) const {
        return HasAnimReachedPercentage(animationHash, 0, layerId);
    }
    bool EvaluateIsAnimDone(int animationHash, int layerId) const {
        return HasAnimReachedPercentage(animationHash, 1, layerId);
    }
    // `percentage` is a fraction.
    bool HasAnimReachedPercentage(int animationHash, float percentage, int layerId = 0) const;
    // The seconds of the clip that this hero plays under that name; 0 when there is none.
    float GetStateAnimationDuration(std::string_view animationName) const;

    bool IsDeathAnimationSequenceFinished() const;
    // For a hero that is already dead when a battle is set up.
    void ForcePlayOfDeadAnimation() const;
    void ReplaceAnimationClip(const std::string& animationStateName,
                              std::shared_ptr<engine::AnimationClip> animationClip) const;

private:
    engine::Ref<engine::Animator> m_animator;
};

}  // namespace kinfolds::loops
