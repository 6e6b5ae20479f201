// The conditions by which a hero's tree chooses its branch. None changes anything.

#include "battle/loops/loop_targeting_system.h"
#include "loops/control/battle_commander.h"
#include "loops/hero/hero_animation_system.h"
#include "loops/tasks/hero_task.h"
#include "presentation/config/battle_visual_config.h"
#include "state/features/feature_service.h"

namespace kinfolds::loops {

namespace {

using Hero = HeroBattleInstanceClient;

// Holds while a flag of the blackboard is set.
template <bool HeroBlackboard::* Flag>
class BlackboardFlag : public HeroConditional {
    // The flag is a template argument, so each condition below is fixed to one member when
    // compiled and needs no field in the tree.
    bool HoldsFor(Hero& hero) final { return hero.blackboard.*Flag; }
};

class IsAttackAllow : public BlackboardFlag<&HeroBlackboard::isAttackAllowed> {};
class IsStaggered : public BlackboardFlag<&HeroBlackboard::isStagger> {};
// Reads the trigger without resetting it, so it goes on holding until something else clears the
// flag.
class IsStunStaggered : public BlackboardFlag<&HeroBlackboard::isStunStaggerTrigger> {};
class IsDeadByInstaKill : public BlackboardFlag<&HeroBlackboard::isDeadByInstaKill> {};
class ShouldRevive : public BlackboardFlag<&HeroBlackboard::shouldRevive> {};
class IsFalling : public BlackboardFlag<&HeroBlackboard::isFalling> {};
class IsFlying : public BlackboardFlag<&HeroBlackboard::isFlying> {};
class IsRegrouping : public BlackboardFlag<&HeroBlackboard::isRegrouping> {};

// Needs a pending request, the feature switched on and a hero that is not busy. An idle enemy with
// a request passes only in a loop with spotlight moments, while an ally passes in either kind.
class CanPerformAbility : public HeroConditional {
    bool HoldsFor(Hero& hero) override {
        if (!hero.abilityPendantToPerform || !m_featureService->abilitiesEnabled()) return false;
        const HeroBlackboard& board = hero.blackboard;
        // Changing height, moving or taking part in a punchdown counts as busy. Steady flight does
        // not: isFlying is left out, so a hero in the air can perform.
        const bool isBusy = board.flightUp || board.flightDown || board.isFalling || board.velocity > 0 ||
                            board.punchdownSequenceId != 0;
        // Only the idle battle has no spotlight moments, and there enemies keep their abilities to themselves.
        return !isBusy && (hero.IsAlly() || hero.battleCommander().DoesLoopSupportSpotlightMoment());
    }

    foundation::ServiceWrapper<state::FeatureService> m_featureService;
};

class IsMelee : public HeroConditional {
    bool HoldsFor(Hero& hero) override { return !hero.heroConfig->isRangeAttacker; }
};

class IsDead : public HeroConditional {
    bool HoldsFor(Hero& hero) override { return hero.isDead; }
};

class IsDeathSequenceFinished : public HeroConditional {
    bool HoldsFor(Hero& hero) override { return hero.animationSystem->IsDeathAnimationSequenceFinished(); }
};

class HasImmunity : public HeroConditional {
    void ReadOwnFields(TaskFields& fields) override { fields("immunityMode", immunityMode); }
    // The mode comes from the tree's field and is read at each check, so one class serves for
    // every kind of immunity.
    bool HoldsFor(Hero& hero) override { return hero.HasImmunityFlag(*immunityMode); }

    SharedImmunityMode immunityMode;
};

class IsBeingPushed : public HeroConditional {
    bool HoldsFor(Hero& hero) override { return hero.isBeingAffectedByPush; }
};

class HasSleepSE : public HeroConditional {
    bool HoldsFor(Hero& hero) override { return hero.isSleep(); }
};

class HasPOI : public HeroConditional {
    bool HoldsFor(Hero& hero) override { return hero.blackboard.pointOfInterest != nullptr; }
};

class CanFly : public HeroConditional {
    bool HoldsFor(Hero& hero) override { return hero.IsFlyingAllowed(); }
};

class IsCurrentlyAbleToFly : public HeroConditional {
    bool HoldsFor(Hero& hero) override { return hero.IsCurrentlyAbleToFly(); }
};

class TargetFlyingStateIsAir : public HeroConditional {
    bool HoldsFor(Hero& hero) override { return hero.GetTargetFlyingState() == TargetFlyingState::AIR; }
};

// Whether `other` is at the height on which `hero` is meant to fight.
bool IsAtFightingHeightOf(const Hero& hero, const Hero& other) {
    // The height wanted comes from the first hero and the height measured from the second. With an
    // upperLayerHeight of 3, a hero meant for the air matches at 3 but not halfway up at 1.5. Any
    // other state, NONE included, expects 0.
    const bool inAir = hero.GetTargetFlyingState() == TargetFlyingState::AIR;
    return engine::Approximately(HeightOf(other), inAir ? hero.battleVisualConfig().upperLayerHeight : 0);
}

class IsInTargetFlyingHeight : public HeroConditional {
    bool HoldsFor(Hero& hero) override { return IsAtFightingHeightOf(hero, hero); }
};

// Tells only that a target id is set, not that its hero can still be fought. IsTargetValid puts
// that question to the targeting system.
class HasTarget : public HeroConditional {
    bool HoldsFor(Hero& hero) override { return hero.GetAttackTargetBattleId() != Hero::InvalidHeroBattleId; }
};

class IsTargetValid : public HeroConditional {
    bool HoldsFor(Hero& hero) override { return hero.targetingSystem().IsTargetValid(hero); }
};

// Whether another hero has already set out to punch this one's target down.
class IsPunchdownTarget : public HeroConditional {
    bool HoldsFor(Hero& hero) override {
        const ClientHeroPtr target = hero.GetCurrentTarget();
        // A target's punchdownTarget names its puncher. If A has noted B as its puncher, this
        // holds for a third hero C who targets A, but not for B. Without a target or a puncher it
        // does not hold.
        const ClientHeroPtr puncher = target ? target->blackboard.punchdownTarget.lock() : nullptr;
        return puncher && puncher.get() != &hero;
    }
};

// Built on the plain condition because it asks about a list and not about the tree's own hero.
// GetAllHeroesTargettingMe outputs a list of this type.
class IsAnyTargetNonFlyingMelee : public engine::ConditionalTask {
    void ReadFields(TaskFields& fields) override { fields("input", input); }
    bool Holds() override {
        // An empty list gives false, and views without a hero are passed over. One melee hero that
        // cannot fly is enough, whatever the others are.
        return std::ranges::any_of(*input, [](const auto& view) {
            const ClientHeroPtr hero = HeroOf(view);
            return hero && !hero->heroConfig->isRangeAttacker && !hero->heroConfig->canFly;
        });
    }

    SharedHeroBattleInstanceViewList input;
};

// A question about the hero and a second one. It fails when the second is missing.
class PairConditional : public HeroConditional {
protected:
    // The name is that of the field in the tree's data, so changing it here would cut existing
    // trees off from their value.
    explicit PairConditional(const char* otherField = "enemyTarget") : m_otherField(otherField) {}

    void ReadOwnFields(TaskFields& fields) override { fields(m_otherField, m_other); }
    virtual bool HoldsBetween(Hero& hero, Hero& other) = 0;

private:
    // Final, so that the check for a missing hero cannot be bypassed. Subclasses get two valid
    // references and have to answer only HoldsBetween.
    bool HoldsFor(Hero& hero) final {
        const ClientHeroPtr other = HeroOf(m_other);
        return other && HoldsBetween(hero, *other);
    }

    // Only the pointer is kept, so the name must outlive the task; the string literals passed here
    // do.
    const char* m_otherField;
    SharedHeroBattleInstanceView m_other;
};

class CompareBattleId : public PairConditional {
public:
    CompareBattleId() : PairConditional("other") {}
    bool HoldsBetween(Hero& hero, Hero& other) override { return hero.battleId == other.battleId; }
};

class IsPunchdownOwner : public PairConditional {
public:
    IsPunchdownOwner() : PairConditional("target") {}
    bool HoldsBetween(Hero& hero, Hero& target) override {
        // The reverse view of IsPunchdownTarget: true only for the puncher that the target has
        // noted. With no note, lock() gives null, which never equals the hero's address.
        return target.blackboard.punchdownTarget.lock().get() == &hero;
    }
};

// Holds for a hero that may not fly and is not in the air, against an enemy meant to be up there.
// An enemy that is already falling needs no further punch.
class IsPunchdownRequired : public PairConditional {
    bool HoldsBetween(Hero& hero, Hero& enemy) override {
        return !hero.IsFlyingAllowed() && !hero.blackboard.isFlying &&
               enemy.GetTargetFlyingState() == TargetFlyingState::AIR && !enemy.blackboard.isFalling;
    }
};

class IsTargetSameHeight : public PairConditional {
    bool HoldsBetween(Hero& hero, Hero& enemy) override {
        // NONE has to be ruled out first, since IsAtFightingHeightOf would treat it as the ground.
        // The enemy is then measured against this hero's height and not its own, so two heroes
        // that are each at their proper but different heights fail.
        return hero.GetTargetFlyingState() != TargetFlyingState::NONE && IsAtFightingHeightOf(hero, hero) &&
               IsAtFightingHeightOf(hero, enemy);
    }
};

class IsTargetInPunchdownRange : public PairConditional {
    bool HoldsBetween(Hero& hero, Hero& enemy) override {
        return hero.navigationSystem.IsHeroInsidePunchdownRange(&enemy);
    }
};

class IsTargetInRange : public PairConditional {
    bool HoldsBetween(Hero& hero, Hero& enemy) override {
        return hero.navigationSystem.IsHeroInsideAttackRange(&enemy);
    }
};

class StoppingDistanceConditional : public PairConditional {
protected:
    void ReadOwnFields(TaskFields& fields) final {
        // Without this call the second hero's field would not be read, and the condition would
        // fail for want of that hero.
        PairConditional::ReadOwnFields(fields);
        fields("stoppingDistance", stoppingDistance);
    }

    Shared<int> stoppingDistance;
};

// Asks whether the hero is close enough already; IsTargetReachable asks whether there is a tile
// from which it would be.
class IsTargetInStoppingDistance : public StoppingDistanceConditional {
    bool HoldsBetween(Hero& hero, Hero& enemy) override {
        return hero.navigationSystem.IsHeroInsideStoppingDistance(&enemy, *stoppingDistance);
    }
};

class IsTargetReachable : public StoppingDistanceConditional {
    bool HoldsBetween(Hero& hero, Hero& enemy) override {
        const battle::TilePtr& own = hero.navigationSystem.tile();
        const battle::TilePtr& enemyTile = enemy.navigationSystem.tile();
        // Both heroes need a tile before the graph can be asked. The search is around the enemy's
        // tile, with the hero's own position and the stopping distance given; finding no tile
        // means the target is not reachable.
        return own && enemyTile &&
               hero.navigationSystem.graph.GetRangedTile(*enemyTile, own->position, *stoppingDistance);
    }
};

}  // namespace

// Lists the concrete conditions only. The bases BlackboardFlag, PairConditional and
// StoppingDistanceConditional are left out, because trees use the classes built on them.
void RegisterConditionalTasks() {
    engine::RegisterTasks<CanPerformAbility, IsAttackAllow, IsMelee, IsStaggered, IsTargetSameHeight, IsPunchdownOwner,
                          IsPunchdownRequired, IsPunchdownTarget, CompareBattleId, IsDead, IsDeadByInstaKill,
                          IsDeathSequenceFinished, ShouldRevive, HasImmunity, IsBeingPushed, IsStunStaggered, CanFly,
                          IsCurrentlyAbleToFly, IsFalling, IsFlying, IsInTargetFlyingHeight, IsTargetInPunchdownRange,
                          IsTargetInRange, IsTargetInStoppingDistance, IsTargetReachable, TargetFlyingStateIsAir,
                          HasPOI, IsRegrouping, HasSleepSE, HasTarget, IsAnyTargetNonFlyingMelee, IsTargetValid>();
}

}  // namespace kinfolds::loops
