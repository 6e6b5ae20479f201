#pragma once

#include "battle/fwd.h"
#include "battle/standalone/hero_battle_instance_standalone.h"

namespace kinfolds::battle {

// Knows who attacks whom, and picks new targets. Where there is no hero to name, the answer is null.
class ILoopTargetingSystem {
public:
    virtual ~ILoopTargetingSystem() = default;

    // The taunting hero while there is one.
    virtual HeroPtr GetCurrentTarget(const HeroBattleInstance& hero) const = 0;
    virtual HeroList GetAllHeroesTargetingMe(const HeroBattleInstance& hero) const = 0;
    virtual bool IsSomeoneTargetingHero(const HeroBattleInstance& hero) const = 0;
    virtual HeroPtr GetNewTarget(HeroBattleInstance& hero, const HeroList& candidates) = 0;
    // Of the same choice, for a caller that needs no share in it: its battle id, or InvalidHeroBattleId (0) for none,
    // and whether it has hit points left.
    struct Choice {
        int targetId = 0;
        bool hasHp = false;
    };
    virtual Choice ChooseNewTarget(HeroBattleInstance& hero, const HeroList& candidates);
    // Whether the choice of GetNewTarget for a hero without frames depends on nothing of the hero but its side and its
    // place (HeroBattleInstanceStandalone::worldPosition): heroes of one side that stand at one place then get the same
    // from the same candidates while nothing changes in between, so that a caller may choose once for all of them.
    virtual bool ChoosesByPlace() const { return false; }
    virtual HeroPtr GetClosestEnemy(HeroBattleInstance& hero) = 0;
    virtual bool IsTargetValid(HeroBattleInstance& hero) = 0;
    virtual bool IsTargetOutOfRange(HeroBattleInstance& hero) = 0;
    // A null target clears it.
    virtual void SetHeroTarget(HeroBattleInstance& hero, const HeroPtr& target) = 0;
    // Clears the hero's own attack target and that of everyone attacking it.
    virtual void NotifyHeroDeath(HeroBattleInstance& hero) = 0;
};

// The rules of targeting that do not depend on where heroes stand.
class LoopTargetingSystem : public ILoopTargetingSystem {
public:
    explicit LoopTargetingSystem(std::shared_ptr<LoopModel> loopModel) : m_loopModel(std::move(loopModel)) {}

    HeroPtr GetCurrentTarget(const HeroBattleInstance& hero) const override;
    HeroList GetAllHeroesTargetingMe(const HeroBattleInstance& hero) const override;
    bool IsSomeoneTargetingHero(const HeroBattleInstance& hero) const override;
    bool IsTargetValid(HeroBattleInstance& hero) override;
    void SetHeroTarget(HeroBattleInstance& hero, const HeroPtr& target) override;
    void NotifyHeroDeath(HeroBattleInstance& hero) override;

protected:
    std::shared_ptr<LoopModel> m_loopModel;
};

// Targeting without frames. The nearest candidate wins and a tie goes to the later one; since
// nobody moves, that is the last candidate that can be attacked.
class LoopStandaloneTargetingSystem final : public LoopTargetingSystem {
public:
    using LoopTargetingSystem::LoopTargetingSystem;

    HeroPtr GetNewTarget(HeroBattleInstance& hero, const HeroList& candidates) override;
    // Every death in a replay sends the heroes that were after the fallen one here. In line for the runner without
    // frames, which knows its targeting to be this one and chooses for a side in most of its steps.
    [[gnu::always_inline]] Choice ChooseNewTarget(HeroBattleInstance& hero, const HeroList& candidates) override {
        const HeroBattleInstanceStandalone* choice = Choose(hero, candidates);
        // A choice has hit points left, as every hero that it may take has.
        return choice ? Choice{choice->battleId, true} : Choice{};
    }
    bool ChoosesByPlace() const override { return true; }
    HeroPtr GetClosestEnemy(HeroBattleInstance&) override { return nullptr; }
    bool IsTargetOutOfRange(HeroBattleInstance&) override { return false; }

private:
    // Null when no candidate can be attacked.
    [[gnu::always_inline]] static HeroBattleInstanceStandalone* Choose(HeroBattleInstance& hero,
                                                                       const HeroList& candidates) {
        const HeroBattleInstanceStandalone* seeker = HeroBattleInstanceStandalone::From(&hero);
        if (!seeker) return nullptr;
        // The nearest that it may take; of equally near ones, the last. Nobody moves without frames, so the last mostly
        // stands at no distance at all, which nothing before it can beat (nor a distance that is no number): then it is
        // the choice, and nothing before it is measured.
        HeroBattleInstanceStandalone* lastChoice = nullptr;
        for (auto each = candidates.rbegin(); each != candidates.rend() && !lastChoice; ++each) {
            HeroBattleInstanceStandalone* candidate = HeroBattleInstanceStandalone::From(each->get());
            if (candidate && CanTarget(*seeker, *candidate)) lastChoice = candidate;
        }
        if (!lastChoice) return nullptr;
        if (!(seeker->worldPosition.DistanceToSqr(lastChoice->worldPosition) > 0)) return lastChoice;
        return ChooseNearest(*seeker, candidates);
    }
    // Of the candidates that it may take, the nearest, and of equally near ones the last.
    static HeroBattleInstanceStandalone* ChooseNearest(const HeroBattleInstanceStandalone& seeker,
                                                       const HeroList& candidates);
    // Whether the hero may take the candidate for its target at all.
    static bool CanTarget(const HeroBattleInstanceStandalone& hero, const HeroBattleInstanceStandalone& candidate) {
        return candidate.hp > 0 && !candidate.isInvisible && !candidate.HasImmunityFlag(ImmunityMode::Targeting) &&
               hero.IsEnemy(candidate);
    }
};

}  // namespace kinfolds::battle
