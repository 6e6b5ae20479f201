/*
 * Fires a hero's animation events in step with its animator. Each Update finds the state shown on
 * the topmost active layer, looks up its animation and, on entering a new state, starts a fresh
 * evaluator with no event marked as fired. The evaluator then fires what is due at the current
 * progress, and the end of a play fires the rest and clears the marks.
 */
#include "loops/hero/hero_anim_actions_player.h"

#include "engine/animation/animator.h"
#include "foundation/constants.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "presentation/config/hero_visuals_config.h"
#include "presentation/hero/hero_battle_instance_view.h"

namespace kinfolds::loops {

namespace {

// Turns 2.25 into 0.25, the share of the current play. A whole number gives 0.
float FractionOf(float value) {
    return value - std::floor(value);
}

}  // namespace

HeroAnimActionEvaluator::HeroAnimActionEvaluator(HeroBattleInstanceClient& hero, const HeroAnimationInfo& animInfo)
    : m_heroBattleInstanceClient(hero),
      m_currentAnimInfo(animInfo),
      m_animEventsLaunchedFlag(animInfo.animEvents.size()) {}

void HeroAnimActionEvaluator::EvaluateEvents(float progress) {
    // An event can end the battle and take the hero's view away.
    for (std::size_t i = 0; i < m_animEventsLaunchedFlag.size() && m_heroBattleInstanceClient.heroView; ++i) {
        const HeroAnimEvent& event = m_currentAnimInfo.animEvents[i];
        // Only the fraction of an event's time counts, so one at 1.25 is due at 0.25 of the clip.
        if (m_animEventsLaunchedFlag[i] || FractionOf(event.normalizedTime) > progress) continue;
        // Marked before it runs, so an action that leads back here does not fire the same event
        // twice.
        m_animEventsLaunchedFlag[i] = true;
        event.ExecuteAction(m_heroBattleInstanceClient, m_currentAnimInfo);
    }
}

void HeroAnimActionEvaluator::ResetEvents() {
    m_animEventsLaunchedFlag.assign(m_animEventsLaunchedFlag.size(), false);
}

int HeroAnimActionEvaluator::LaunchedCount() const {
    return static_cast<int>(std::ranges::count(m_animEventsLaunchedFlag, true));
}

engine::AnimatorStateInfo HeroAnimActionsPlayer::GetCurrentAnimatorStateInfo() const {
    namespace Hero = foundation::Constants::Animator::Hero;
    const engine::Animator& animator = *m_heroBattleInstance.heroView->animator;
    // Goes from the death layer down, so a higher layer hides the ones below it. Navigation is the
    // fallback and is returned even when it shows the empty state.
    for (int layer = Hero::Layers::Death; layer > Hero::Layers::Navigation; --layer) {
        const engine::AnimatorStateInfo state = animator.GetCurrentStateInfo(layer);
        if (state.id != Hero::States::EmptyStateId) return state;
    }
    return animator.GetCurrentStateInfo(Hero::Layers::Navigation);
}

void HeroAnimActionsPlayer::Update() {
    const engine::AnimatorStateInfo state = GetCurrentAnimatorStateInfo();
    const HeroBattleAnimations& animations = m_heroBattleInstance.heroConfig->heroBattleAnimations;
    if (m_lookedUpIn != &animations || m_lookedUpState != state.id) {
        m_currentAnimInfo = animations.GetAnimationInfoFromStateHash(state.id);
        m_lookedUpIn = &animations;
        m_lookedUpState = state.id;
    }
    if (!m_currentAnimInfo) {
        // Forgets the state, so that coming back to the one before counts as a new entry and its
        // events can fire again.
        m_previousStateHash = -1;
        return;
    }
    // Stores the new state and compares the old one in a single step. The evaluator is rebuilt
    // with emplace because its reference members rule out assignment.
    if (std::exchange(m_previousStateHash, state.id) != state.id) {
        m_animationEventRunner.emplace(m_heroBattleInstance, *m_currentAnimInfo);
        m_lastAnimationLoopCount = 0;
    }

    m_totalAnimProgress = state.normalizedTime;
    const bool looping = state.clip && state.clip->loop;
    const int loops = FloorToInt(state.normalizedTime);
    if (loops > m_lastAnimationLoopCount) {
        m_lastAnimationLoopCount = loops;
        if (!looping && loops != 1) return;
        // At 1 everything still unfired is due, since a fraction is below 1. If a looping clip
        // goes from 0.9 to 1.1 between updates, an event at 0.95 fires here, and the marks are
        // then cleared for the next play.
        m_animationEventRunner->EvaluateEvents(1);
        m_animationEventRunner->ResetEvents();
    } else if (loops == 0 || looping) {
        // A clip that does not loop is evaluated only during its first play. Once it rests at 1.4,
        // say, the marks are already cleared, and going on would fire its events again.
        m_animationEventRunner->EvaluateEvents(FractionOf(state.normalizedTime));
    }
}

}  // namespace kinfolds::loops
