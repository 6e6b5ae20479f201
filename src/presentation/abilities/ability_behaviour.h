#pragma once

#include "engine/scene/routine.h"
#include "loops/fwd.h"

namespace kinfolds::presentation {

// How one use of an ability plays out over time, and when the battle model's effects are applied. The ability task
// makes it, runs it, and afterwards clears the immunities, the darkening and the blackboard's ability flags; anything
// else that a performance changes it puts back itself. Its routines stop when it ends.
class AbilityBehaviour : public virtual Owner, public std::enable_shared_from_this<AbilityBehaviour> {
public:
    // The end of the routine is the end of the performance.
    virtual engine::Routine Execute(std::shared_ptr<AbilityVisualsConfig> configuration, ClientHeroPtr hero) = 0;
    // Called at most once, when the performance is cut short. The hero still has its view.
    virtual void RestoreInitialState() {}

    // Keeps the living heroes that have a view. A group that loses all stays, so that each still belongs to its
    // ingredient.
    static std::vector<battle::HeroList> EmptyTargetGroupsFromDeadTargets(
        const std::vector<battle::HeroList>& targetGroups);
    // In the hero's own time; it does not wait at all for 0.
    static engine::Routine C_WaitForScaledTime(float timeToWait, ClientHeroPtr heroInstance);
    // In engine time, whatever the loop's scale.
    static engine::Routine C_WaitForUnscaledTime(float waitTime);
    // The usual opening: an ally has the battle to itself for that long, and everyone then waits until no ally has.
    static engine::Routine SpotlightAnticipation(float anticipationTime, ClientHeroPtr hero);
    // Its steps, for an opening that waits in another way. The first two do nothing for an enemy.
    static void BeginSpotlight(HeroBattleInstanceClient& hero);
    static void EndSpotlight(HeroBattleInstanceClient& hero);
    static engine::Routine WaitUntilNobodyIsInSpotlight(ClientHeroPtr hero);
};

// Plays every ability without a performance of its own. The Spell event of the hero's clip applies the ability.
class AbilityGeneric : public AbilityBehaviour {
public:
    engine::Routine Execute(std::shared_ptr<AbilityVisualsConfig> configuration, ClientHeroPtr hero) override;

private:
    float m_genericAnticipationAnimSeconds = 1;
};

}  // namespace kinfolds::presentation
