/*
 * Answers questions about a hero's animator and passes on orders to play or replace clips. The
 * progress tests ask the animator anew at each call, so no answer is remembered between frames.
 */
#include "loops/hero/hero_animation_system.h"

#include "engine/animation/animator.h"
#include "foundation/constants.h"

namespace kinfolds::loops {

namespace Hero = foundation::Constants::Animator::Hero;

bool HeroBattleAnimationSystem::HasAnimReachedPercentage(int animationHash, float percentage, int layerId) const {
    const engine::AnimatorStateInfo state = m_animator->GetCurrentStateInfo(layerId);
    // Both parts are needed: without the id, the progress of some other state would count.
    return state.id == animationHash && state.normalizedTime >= percentage;
}

float HeroBattleAnimationSystem::GetStateAnimationDuration(std::string_view animationName) const {
    const engine::AnimationClipPtr clip = m_animator->GetClip(animationName);
    return clip ? clip->length : 0;
}

bool HeroBattleAnimationSystem::IsDeathAnimationSequenceFinished() const {
    // Being in the death state is enough, even at its very start, because the test asks for a
    // progress of 0.
    return IsCurrentlyInState(Hero::States::DeathStateId, Hero::Layers::Death);
}

void HeroBattleAnimationSystem::ForcePlayOfDeadAnimation() const {
    m_animator->Play(Hero::States::DeathStateId, Hero::Layers::Death);
}

void HeroBattleAnimationSystem::ReplaceAnimationClip(const std::string& animationStateName,
                                                     engine::AnimationClipPtr animationClip) const {
    m_animator->OverrideClip(animationStateName, std::move(animationClip));
}

}  // namespace kinfolds::loops
