#pragma once

#include "battle/fwd.h"
#include "battle/heroes/hero_battle_instance.h"
#include "battle/loops/loop_model.h"
#include "foundation/kernel/job_system.h"

// The jobs of one step without frames, in the order they run.
namespace kinfolds::battle {

class LoopStandaloneControllerBase;

// Gives a new target to every hero whose target has fallen or left.
class SceneSystemLoopUpdateTarget : public foundation::Job<LoopStandaloneControllerBase> {
public:
    // The last new target given to a hero of one side in a pass over the heroes, which the next heroes of that side
    // may share (ILoopTargetingSystem::ChoosesByPlace): giving a target changes nothing that a choice depends on.
    struct LastChoice {
        const HeroBattleInstanceStandalone* hero = nullptr;
        int targetId = HeroBattleInstance::InvalidHeroBattleId;
    };

    explicit SceneSystemLoopUpdateTarget(std::shared_ptr<ILoopTargetingSystem> loopTargetingSystem)
        : m_loopTargetingSystem(std::move(loopTargetingSystem)) {}

    void Update(LoopStandaloneControllerBase& controller) override;

    static void RetargetAll(const LoopModel& model, ILoopTargetingSystem& targeting);
    // When its target has fallen or left. A new target changes nothing but the hero's own. Asked of every hero in
    // every step, and mostly answered by the first test: a target found standing stands until the loop's targets
    // change.
    static void Retarget(const LoopModel& model, ILoopTargetingSystem& targeting, HeroBattleInstance& hero,
                         const HeroList& opponents) {
        LastChoice none;
        Retarget(model, targeting, hero, opponents, none);
    }
    // The same within a pass over the heroes, in which nothing else changes, with the last choice for the hero's side.
    static void Retarget(const LoopModel& model, ILoopTargetingSystem& targeting, HeroBattleInstance& hero,
                         const HeroList& opponents, LastChoice& last) {
        if (hero.TargetStandsSince(model.targetChanges())) return;
        // Mostly none: a wave's end takes every hero's target, and a fall those of all that were after it. No hero of
        // the loop has the invalid id.
        const int targetId = hero.GetAttackTargetBattleId();
        const HeroBattleInstance* target =
            targetId == HeroBattleInstance::InvalidHeroBattleId ? nullptr : model.FindHero(targetId);
        if (!target || !(target->hp > 0)) {
            PickNewTarget(targeting, hero, opponents, last);
        } else {
            hero.SetTargetStands(model.targetChanges());
        }
    }

private:
    static void PickNewTarget(ILoopTargetingSystem& targeting, HeroBattleInstance& hero, const HeroList& opponents,
                              LastChoice& last);

    std::shared_ptr<ILoopTargetingSystem> m_loopTargetingSystem;
};

// Performs the earliest action if it is due.
class SceneSystemLoopHeroesActions : public foundation::Job<LoopStandaloneControllerBase> {
public:
    void Update(LoopStandaloneControllerBase& controller) override;
};

// Brings the whole team back once the last ally is down.
class SceneSystemLoopGroupRevive : public foundation::Job<LoopStandaloneControllerBase> {
public:
    void Update(LoopStandaloneControllerBase& controller) override;
};

}  // namespace kinfolds::battle
