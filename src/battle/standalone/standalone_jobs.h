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
    [[gnu::always_inline]] static void Retarget(const LoopModel& model, ILoopTargetingSystem& targeting,
                                                HeroBattleInstance& hero, const HeroList& opponents, LastChoice& last) {
        Retarget(model, targeting, hero, HeroBattleInstanceStandalone::From(&hero), opponents, last);
    }
    // The same, with the hero without frames that `hero` is, or null. In line, in the pass that the runner makes over
    // its heroes in every step, where each is one; with the targeting of the loop as the kind that it is, where that is
    // known, so that its choice is made in line as well.
    template <class Targeting = ILoopTargetingSystem>
    [[gnu::always_inline]] static void Retarget(const LoopModel& model, Targeting& targeting, HeroBattleInstance& hero,
                                                HeroBattleInstanceStandalone* standalone, const HeroList& opponents,
                                                LastChoice& last) {
        if (hero.TargetStands()) return;
        // Mostly none: a wave's end takes every hero's target, and a fall those of all that were after it. No hero of
        // the loop has the invalid id.
        const int targetId = hero.GetAttackTargetBattleId();
        if (targetId != HeroBattleInstance::InvalidHeroBattleId) [[unlikely]] {
            if (const HeroBattleInstance* target = model.FindHero(targetId); target && target->hp > 0) {
                hero.SetTargetStands(true);
                return;
            }
            // A taunt may name the one that fell, and stay.
            Choose<false>(targeting, hero, standalone, opponents, last);
            return;
        }
        Choose<true>(targeting, hero, standalone, opponents, last);
    }

private:
    // A new target for a hero that `Untaunted` says has neither a target nor a taunt, or may have either.
    template <bool Untaunted, class Targeting>
    [[gnu::always_inline]] static void Choose(Targeting& targeting, HeroBattleInstance& hero,
                                              HeroBattleInstanceStandalone* standalone, const HeroList& opponents,
                                              LastChoice& last) {
        if (last.byPlace > 0 && SharesPlace(standalone, last)) {
            // Most heroes that lose their target together stand where the first of them did, and take its choice
            // here without a call once the targeting has said that they may. The last choice stays where it was made.
            Take<Untaunted>(*standalone, last);
        } else {
            PickNewTarget<Untaunted>(targeting, hero, standalone, opponents, last);
        }
    }
    // For the first of those that lose their target in a pass, and for the others until the targeting has said
    // whether they may share its choice, or where they stand elsewhere. In line as well: after a kill or a wave's end,
    // each side's pass makes one such choice, and the call cost about as much as the rest of it.
    template <bool Untaunted, class Targeting>
    [[gnu::always_inline]] static void PickNewTarget(Targeting& targeting, HeroBattleInstance& hero,
                                                     HeroBattleInstanceStandalone* standalone,
                                                     const HeroList& opponents, LastChoice& last) {
        if (!SharesLastChoice(targeting, standalone, last)) {
            const ILoopTargetingSystem::Choice choice = targeting.ChooseNewTarget(hero, opponents);
            last.targetId = choice.targetId;
            last.stands = choice.targetId != HeroBattleInstance::InvalidHeroBattleId && choice.hasHp;
        }
        last.hero = standalone;
        // As SetHeroTarget does, by the id alone.
        if (standalone) {
            Take<Untaunted>(*standalone, last);
        } else {
            hero.SetAttackTargetBattleId(last.targetId);
        }
    }
    template <bool Untaunted>
    [[gnu::always_inline]] static void Take(HeroBattleInstanceStandalone& hero, const LastChoice& last) {
        if constexpr (Untaunted) {
            hero.TakeFirstTarget(last.targetId, last.stands);
        } else {
            hero.TakeNewTarget(last.targetId, last.stands);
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
    void Update(LoopStandaloneControllerBase& controller) override { ReviveAllOnceAllAreDown(controller); }
    // What the job does, for a step that runs it without the job system.
    static void ReviveAllOnceAllAreDown(LoopStandaloneControllerBase& controller);
};

}  // namespace kinfolds::battle
