/*
 * Drives a battle step by step through the controller: gives heroes on both sides targets,
 * performs at most one due action per update, and revives the fallen team.
 */
#include "battle/standalone/standalone_jobs.h"

#include "battle/loops/loop_targeting_system.h"
#include "battle/standalone/hero_battle_instance_standalone.h"
#include "battle/standalone/loop_standalone_controller_base.h"

namespace kinfolds::battle {
namespace {

// Goes through the overload that starts every hero with an empty LastChoice, so heroes at one
// place each ask the targeting themselves.
void RetargetSide(const LoopModel& model, ILoopTargetingSystem& targeting, const HeroList& heroes,
                  const HeroList& opponents) {
    for (const HeroPtr& hero : heroes) {
        SceneSystemLoopUpdateTarget::Retarget(model, targeting, *hero, opponents);
    }
}

}  // namespace

void SceneSystemLoopUpdateTarget::Update(LoopStandaloneControllerBase& controller) {
    RetargetAll(*controller.sharedLoopModel(), *m_loopTargetingSystem);
}

void SceneSystemLoopUpdateTarget::RetargetAll(const LoopModel& model, ILoopTargetingSystem& targeting) {
    RetargetSide(model, targeting, model.GetAlliedHeroes(), model.GetEnemiesHeroes());
    RetargetSide(model, targeting, model.GetEnemiesHeroes(), model.GetAlliedHeroes());
}

void SceneSystemLoopHeroesActions::Update(LoopStandaloneControllerBase& controller) {
    const HeroBattleAction action = controller.GetNextAction();
    // An action stamped exactly with the current time is due; a later one is left for a following
    // update.
    if (action.timeStamp <= controller.timestamp()) controller.DoHeroBattleAction(action);
}

void SceneSystemLoopGroupRevive::ReviveAllOnceAllAreDown(LoopStandaloneControllerBase& controller) {
    if (!controller.teamRevive() || !controller.AreAllAlliesDead()) return;
    const HeroList& allies = controller.GetAlliedHeroes();
    // Revives from the last ally to the first, each with full health.
    for (auto ally = allies.rbegin(); ally != allies.rend(); ++ally) {
        (*ally)->Revive(BattleStatusData::MAX_HEALTH);
    }
}

}  // namespace kinfolds::battle
