#include "battle/standalone/standalone_jobs.h"

#include "battle/loops/loop_targeting_system.h"
#include "battle/standalone/loop_standalone_controller_base.h"

namespace kinfolds::battle {

void SceneSystemLoopUpdateTarget::Update(LoopStandaloneControllerBase& controller) {
    const LoopModel& model = *controller.sharedLoopModel();
    Retarget(model, model.GetAlliedHeroes(), model.GetEnemiesHeroes());
    Retarget(model, model.GetEnemiesHeroes(), model.GetAlliedHeroes());
}

void SceneSystemLoopUpdateTarget::Retarget(const LoopModel& model, const HeroList& heroes, const HeroList& opponents) {
    for (const HeroPtr& hero : heroes) {
        const HeroBattleInstance* target = model.FindHero(hero->GetAttackTargetBattleId());
        if (target && target->hp > 0) continue;
        m_loopTargetingSystem->SetHeroTarget(*hero, m_loopTargetingSystem->GetNewTarget(*hero, opponents));
    }
}

void SceneSystemLoopHeroesActions::Update(LoopStandaloneControllerBase& controller) {
    const HeroBattleAction action = controller.GetNextAction();
    if (action.timeStamp <= controller.timestamp()) controller.DoHeroBattleAction(action);
}

void SceneSystemLoopGroupRevive::Update(LoopStandaloneControllerBase& controller) {
    if (!controller.teamRevive() || !controller.AreAllAlliesDead()) return;
    const HeroList& allies = controller.GetAlliedHeroes();
    for (auto ally = allies.rbegin(); ally != allies.rend(); ++ally) {
        (*ally)->Revive(BattleStatusData::MAX_HEALTH);
    }
}

}  // namespace kinfolds::battle
