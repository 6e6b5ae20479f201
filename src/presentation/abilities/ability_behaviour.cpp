/*
 * Holds the waits that performances share, and the performance for abilities without their own.
 * The waits are coroutines that let frames pass until their condition is met.
 * SpotlightAnticipation chains the begin, a scaled wait, the end and the wait for an empty
 * spotlight; AbilityGeneric runs it first, then may turn the hero to its target, and last waits on
 * the ability clip.
 */
#include "presentation/abilities/ability_behaviour.h"

#include "foundation/constants.h"
#include "loops/control/battle_commander.h"
#include "loops/hero/hero_animation_system.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "presentation/abilities/ability_visuals_config.h"

namespace kinfolds::presentation {

using engine::Routine;

std::vector<battle::HeroList> AbilityBehaviour::EmptyTargetGroupsFromDeadTargets(
    const std::vector<battle::HeroList>& targetGroups) {
    // Works on a copy, so the caller's groups keep their dead: {A, dead B}, {dead C} becomes {A},
    // {}.
    std::vector<battle::HeroList> living = targetGroups;
    for (battle::HeroList& group : living) {
        std::erase_if(group, [](const battle::HeroPtr& target) {
            const ClientHeroPtr hero = AsClient(target);
            return !hero || !hero->heroView || hero->isDead;
        });
    }
    return living;
}

Routine AbilityBehaviour::C_WaitForScaledTime(float timeToWait, ClientHeroPtr heroInstance) {
    // Time is taken off after the frame: 0.05 s at 0.02 s a frame lasts three frames. While the
    // scaled delta is 0 the wait stands still.
    while (timeToWait > 0) {
        co_await NextFrame();
        timeToWait -= heroInstance->GetScaledDeltaTime();
    }
}

Routine AbilityBehaviour::C_WaitForUnscaledTime(float waitTime) {
    co_await WaitForSeconds(waitTime);
}

Routine AbilityBehaviour::SpotlightAnticipation(float anticipationTime, ClientHeroPtr hero) {
    BeginSpotlight(*hero);
    co_await C_WaitForScaledTime(anticipationTime, hero);
    // Has to come before the wait below, which would otherwise wait for this hero's own moment
    // too.
    EndSpotlight(*hero);
    co_await WaitUntilNobodyIsInSpotlight(hero);
}

void AbilityBehaviour::BeginSpotlight(HeroBattleInstanceClient& hero) {
    if (hero.IsAlly()) hero.battleCommander().ActivateSpotlightMoment(hero, false);
}

void AbilityBehaviour::EndSpotlight(HeroBattleInstanceClient& hero) {
    if (hero.IsAlly()) hero.battleCommander().DeactivateSpotlightMoment(hero);
}

Routine AbilityBehaviour::WaitUntilNobodyIsInSpotlight(ClientHeroPtr hero) {
    while (!hero->battleCommander().heroesInSpotlight().empty()) {
        co_await NextFrame();
    }
}

Routine AbilityGeneric::Execute(std::shared_ptr<AbilityVisualsConfig> configuration, ClientHeroPtr hero) {
    namespace Hero = foundation::Constants::Animator::Hero;
    constexpr float kPlayedEnough = 0.95f;

    co_await SpotlightAnticipation(m_genericAnticipationAnimSeconds, hero);
    // Read after the opening, since the target may have changed or died meanwhile.
    const ClientHeroPtr target = hero->GetCurrentTarget();
    if (dynamic_cast<const GenericAbilityVisualsConfig*>(configuration.get()) && target && target->heroView) {
        hero->FaceTowards(target->GetHeroTransform()->Position());
    }
    // The performance ends at 95 percent of the clip, without waiting for its last frames.
    while (!hero->animationSystem->HasAnimReachedPercentage(Hero::States::PerformAbilityStateId, kPlayedEnough,
                                                            Hero::Layers::Ability)) {
        co_await NextFrame();
    }
}

}  // namespace kinfolds::presentation
