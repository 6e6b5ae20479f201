#pragma once

#include "battle/fwd.h"
#include "battle/heroes/hero_battle_instance.h"
#include "battle/loops/loop_model.h"
#include "battle/loops/loop_targeting_system.h"
#include "battle/standalone/hero_battle_instance_standalone.h"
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
        // ILoopTargetingSystem::ChoosesByPlace, asked when two heroes first stand at one place in the pass: -1 until
        // then, unless the caller knows it already.
        signed char byPlace = -1;
        // Whether the choice has hit points left, so that those who take it need not look at it again until the loop
        // says that it may have fallen, as for a target found standing.
        bool stands = false;
    };

    explicit SceneSystemLoopUpdateTarget(std::shared_ptr<ILoopTargetingSystem> loopTargetingSystem)
        : m_loopTargetingSystem(std::move(loopTargetingSystem)) {}

    void Update(LoopStandaloneControllerBase& controller) override;

    static void RetargetAll(const LoopModel& model, ILoopTargetingSystem& targeting);
    // When its target has fallen or left. A new target changes nothing but the hero's own. Asked of every hero in
    // every step, and mostly answered by the first test: a target found standing, or chosen, stands until the loop
    // tells the heroes that are after it (LoopModel::TargetMayHaveFallen).
    static void Retarget(const LoopModel& model, ILoopTargetingSystem& targeting, HeroBattleInstance& hero,
                         const HeroList& opponents) {
        LastChoice none;
        Retarget(model, targeting, hero, opponents, none);
    }
    // The same within a pass over the heroes, in which nothing else changes, with the last choice for the hero's side.
    // In line, in the pass that the runner makes over the heroes in every step.
    [[gnu::always_inline]] static void Retarget(const LoopModel& model, ILoopTargetingSystem& targeting,
                                                HeroBattleInstance& hero, const HeroList& opponents, LastChoice& last) {
        if (hero.TargetStands()) return;
        // Mostly none: a wave's end takes every hero's target, and a fall those of all that were after it. No hero of
        // the loop has the invalid id.
        const int targetId = hero.GetAttackTargetBattleId();
        const HeroBattleInstance* target =
            targetId == HeroBattleInstance::InvalidHeroBattleId ? nullptr : model.FindHero(targetId);
        if (target && target->hp > 0) {
            hero.SetTargetStands(true);
        } else if (HeroBattleInstanceStandalone* const standalone = HeroBattleInstanceStandalone::From(&hero);
                   last.byPlace > 0 && SharesPlace(standalone, last)) {
            // Most heroes that lose their target together stand where the first of them did, and take its choice
            // here without a call once the targeting has said that they may.
            last.hero = standalone;
            TakeChoice(*standalone, last);
        } else {
            PickNewTarget(targeting, hero, opponents, last);
        }
    }

private:
    // For the first of those that lose their target in a pass, and for the others until the targeting has said
    // whether they may share its choice, or where they stand elsewhere.
    static void PickNewTarget(ILoopTargetingSystem& targeting, HeroBattleInstance& hero, const HeroList& opponents,
                              LastChoice& last) {
        HeroBattleInstanceStandalone* const standalone = HeroBattleInstanceStandalone::From(&hero);
        if (!SharesLastChoice(targeting, standalone, last)) {
            const HeroBattleInstance* const choice = targeting.ChooseNewTarget(hero, opponents);
            last.targetId = choice ? choice->battleId : HeroBattleInstance::InvalidHeroBattleId;
            last.stands = last.targetId != HeroBattleInstance::InvalidHeroBattleId && choice->hp > 0;
        }
        last.hero = standalone;
        // As SetHeroTarget does, by the id alone.
        if (standalone) {
            TakeChoice(*standalone, last);
        } else {
            hero.SetAttackTargetBattleId(last.targetId);
        }
    }
    // Unless a taunt names another target, the hero need not look at the choice again before the loop says that it may
    // have fallen.
    static void TakeChoice(HeroBattleInstanceStandalone& hero, const LastChoice& last) {
        hero.TakeNewTarget(last.targetId);
        if (last.stands && hero.tauntedAttackTargetBattleId() == HeroBattleInstance::InvalidHeroBattleId) {
            hero.SetTargetStands(true);
        }
    }
    static bool SharesLastChoice(const ILoopTargetingSystem& targeting, const HeroBattleInstanceStandalone* hero,
                                 LastChoice& last) {
        if (!SharesPlace(hero, last)) return false;
        if (last.byPlace < 0) last.byPlace = targeting.ChoosesByPlace() ? 1 : 0;
        return last.byPlace != 0;
    }
    static bool SharesPlace(const HeroBattleInstanceStandalone* hero, const LastChoice& last) {
        return last.hero && hero && hero->worldPosition == last.hero->worldPosition;
    }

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
