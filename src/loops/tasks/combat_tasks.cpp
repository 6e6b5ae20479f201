// The tasks with which a hero chooses targets, attacks, performs its ability and punches fliers down. None deals
// damage: the events of the animations that they start do.

#include "battle/abilities/ability.h"
#include "battle/loops/loop_model.h"
#include "battle/loops/loop_targeting_system.h"
#include "engine/behaviour/behavior_tree.h"
#include "foundation/constants.h"
#include "foundation/kernel/float3_extensions.h"
#include "foundation/routines/coroutine_manager.h"
#include "loops/control/battle_commander.h"
#include "loops/hero/hero_animation_system.h"
#include "loops/tasks/hero_task.h"
#include "presentation/abilities/ability_behaviour.h"
#include "presentation/abilities/ability_visuals_config.h"

namespace kinfolds::loops {

namespace {

namespace Layers = foundation::Constants::Animator::Hero::Layers;
namespace States = foundation::Constants::Animator::Hero::States;

// The target is kept as a battle id, so clearing it means writing the invalid id, the value that
// HasTarget tests for.
class DeleteCurrentTarget : public HeroAction {
    TaskStatus OnUpdate() override {
        m_heroInstance->SetAttackTargetBattleId(battle::HeroBattleInstance::InvalidHeroBattleId);
        return TaskStatus::Success;
    }
};

// An action that makes some hero the target, and fails when it finds none.
class TargetingAction : public HeroAction {
    virtual battle::HeroPtr FindTarget() = 0;

    // When nothing is found the former target id is left as it was; a tree that wants it gone has
    // to run DeleteCurrentTarget.
    TaskStatus OnUpdate() final {
        const battle::HeroPtr target = FindTarget();
        if (target) m_heroInstance->SetAttackTargetBattleId(target->battleId);
        return StatusOf(target != nullptr);
    }
};

class GetNewTarget : public TargetingAction {
    battle::HeroPtr FindTarget() override {
        const auto model = m_heroInstance->loopModel();
        // An ally picks among the enemies and an enemy among the allies.
        const battle::HeroList& candidates =
            m_heroInstance->IsAlly() ? model->GetEnemiesHeroes() : model->GetAlliedHeroes();
        return m_heroInstance->targetingSystem().GetNewTarget(*m_heroInstance, candidates);
    }
};

class SetTarget : public TargetingAction {
    void ReadOwnFields(TaskFields& fields) override { fields("input", input); }
    battle::HeroPtr FindTarget() override { return HeroOf(input); }

    SharedHeroBattleInstanceView input;
};

// The blackboard's punchdownTarget holds the hero who punches this one, as written by
// SetPunchdownTarget, so this turns the victim against its puncher. Once that hero no longer
// exists, lock() gives null and the task fails.
class SetTargetFromPunchdownTarget : public TargetingAction {
    battle::HeroPtr FindTarget() override { return blackboard().punchdownTarget.lock(); }
};

// Without a hero the output variable keeps its earlier value, so the tree should rely on it only
// after a success.
TaskStatus OutputViewOf(const ClientHeroPtr& hero, const SharedHeroBattleInstanceView& output) {
    if (hero) *output = hero->heroView;
    return StatusOf(hero != nullptr);
}

class GetTarget : public HeroAction {
public:
    GetTarget() : HeroAction("input") {}

private:
    void ReadOwnFields(TaskFields& fields) override { fields("output", output); }
    TaskStatus OnUpdate() override { return OutputViewOf(m_heroInstance->GetCurrentTarget(), output); }

    SharedHeroBattleInstanceView output;
};

// Only reports the closest enemy. The hero's own target does not change until SetTarget is run
// with the result.
class GetClosestEnemy : public HeroAction {
    void ReadOwnFields(TaskFields& fields) override { fields("output", output); }
    TaskStatus OnUpdate() override {
        return OutputViewOf(AsClient(m_heroInstance->targetingSystem().GetClosestEnemy(*m_heroInstance)), output);
    }

    SharedHeroBattleInstanceView output;
};

class GetAllHeroesTargettingMe : public HeroAction {
    void ReadOwnFields(TaskFields& fields) override { fields("output", output); }
    TaskStatus OnUpdate() override {
        // The list is a shared variable that still holds the result of the last run, so it is
        // emptied first. If three heroes target this one and one of them is dead, two views
        // remain. An empty result is still a success.
        output->clear();
        for (const battle::HeroPtr& each : m_heroInstance->targetingSystem().GetAllHeroesTargetingMe(*m_heroInstance)) {
            if (const ClientHeroPtr hero = AsClient(each); hero && !hero->isDead) output->push_back(hero->heroView);
        }
        return TaskStatus::Success;
    }

    SharedHeroBattleInstanceViewList output;
};

class Attack : public HeroAction {
    void OnStart() override {
        // The animation is picked once and remembered, because every update has to ask about the
        // same one.
        m_attackAnimation = m_heroInstance->attacksSystem.GetRandomAttack(blackboard().attackId);
        blackboard().isAttacking = true;
    }
    TaskStatus OnUpdate() override {
        return IsAnimDone(m_attackAnimation, Layers::Navigation) ? TaskStatus::Success : TaskStatus::Running;
    }
    // Cleared at the end and not on success, so that an attack cut short drops the flag too.
    void OnEnd() override { blackboard().isAttacking = false; }

    int m_attackAnimation = 0;
};

// Splices in the ability's own tree, or else the default one.
class GetExternalAbilityBehaviour : public engine::BehaviorTreeReference {
    using TreePtr = std::shared_ptr<engine::ExternalBehaviorTree>;

    void ReadFields(TaskFields& fields) override {
        fields("heroView", heroView);
        fields("defaultAbilityBehaviour", defaultAbilityBehaviour);
    }
    // Returns a reference, so the list has to be a member. It is rebuilt on each call with exactly
    // one entry: the ability's own tree, or the default when the hero, its config or the config's
    // tree is missing.
    const std::vector<TreePtr>& GetExternalBehaviors() override {
        const ClientHeroPtr hero = HeroOf(heroView);
        const auto config = hero ? hero->GetAbilityVisualsConfig() : nullptr;
        m_abilityExternalBehaviours = {config && config->abilityBehaviourTree ? config->abilityBehaviourTree
                                                                              : defaultAbilityBehaviour};
        return m_abilityExternalBehaviours;
    }

    SharedHeroBattleInstanceView heroView;
    TreePtr defaultAbilityBehaviour;
    std::vector<TreePtr> m_abilityExternalBehaviours;
};

// Runs one performance, and however that ends leaves the hero as if none had begun.
class PerformAbility : public HeroAction {
    void OnStart() override {
        m_abilityVisualsConfig = m_heroInstance->GetAbilityVisualsConfig();
        if (!m_abilityVisualsConfig) {
            // OnStart cannot report a status, so the failure is noted here and returned by the
            // next OnUpdate.
            m_setupFailed = true;
            return;
        }
        // The view shares the behaviour only while the performance lasts; OnEnd clears the view's
        // pointer but not this task's.
        m_behaviour = m_heroView->abilityBehaviour =
            AbilityVisualsConfig::GetAbilityBehaviour(m_heroInstance->ability->sku);
        // Flags, step and immunity are set before the routine starts, so its first step already
        // finds them in place.
        blackboard().isPerformingAbility = true;
        blackboard().abilitySequenceStep = 0;
        m_heroInstance->SetImmunityFlag(m_abilityVisualsConfig->immunityMode, true);
        m_abilityCoroutine = foundation::CoroutineManager::StartExternalCoroutine(
            m_behaviour->Execute(m_abilityVisualsConfig, m_heroInstance));
    }

    TaskStatus OnUpdate() override {
        if (m_setupFailed) return TaskStatus::Failure;
        return m_abilityCoroutine.IsRunning() ? TaskStatus::Running : TaskStatus::Success;
    }

    void OnEnd() override {
        // A routine still running at this point was cut short, so it is stopped first and its
        // changes are then undone. One that ran to its end is not restored here.
        if (m_abilityCoroutine.IsRunning()) {
            m_abilityCoroutine.Stop();
            Guarded([&] { m_behaviour->RestoreInitialState(); });
        }
        EndSpotlightMoment();
        // Reset after a failure as well. With the request still pending, CanPerformAbility could
        // hold again at once and the tree would keep returning to this branch.
        m_heroInstance->abilityPendantToPerform = false;
        m_heroInstance->secondsSinceLastAbilityWasPerformed = 0;
        // The view may have gone before the task ends.
        if (m_heroView) m_heroView->abilityBehaviour = nullptr;
        blackboard().isPerformingAbility = false;
        blackboard().abilitySequenceStep = 0;
        m_heroInstance->LeaveDarkening();
        // Without a config the setup failed before any immunity was given, so there is none to
        // take back.
        if (m_abilityVisualsConfig) m_heroInstance->SetImmunityFlag(m_abilityVisualsConfig->immunityMode, false);
    }

    // A performance cut short in its spotlight would leave the loop frozen for good.
    void EndSpotlightMoment() const {
        if (!m_heroInstance->HasBattleCommander()) return;
        BattleCommander& commander = m_heroInstance->battleCommander();
        // Checks for this very hero, so that a spotlight belonging to another one is left alone.
        if (commander.IsInSpotlight(*m_heroInstance)) commander.DeactivateSpotlightMoment(*m_heroInstance);
    }

    bool m_setupFailed = false;
    // Kept after its end, for the effects and delayed calls that it has left running.
    std::shared_ptr<AbilityBehaviour> m_behaviour;
    std::shared_ptr<AbilityVisualsConfig> m_abilityVisualsConfig;
    engine::RoutineHandle m_abilityCoroutine;
};

// Notes on the hero who is about to punch it down.
class SetPunchdownTarget : public HeroAction {
    void ReadOwnFields(TaskFields& fields) override { fields("owner", owner); }
    TaskStatus OnUpdate() override {
        // Runs on the victim, with the puncher as owner. The reference is weak and does not keep
        // the puncher alive; an empty owner clears the note, and the task still succeeds.
        blackboard().punchdownTarget = HeroOf(owner);
        return TaskStatus::Success;
    }

    SharedHeroBattleInstanceView owner;
};

// The crouch before the jump.
class BeginPunchdown : public HeroAction {
    // An upper limit in seconds, in case the end of the crouch animation is never reported.
    static constexpr float MaxTaskDuration = 0.75f;

    void OnStart() override {
        blackboard().isAttacking = false;
        blackboard().isGrounded = false;
        blackboard().velocity = 0;
        // The sequence id runs through the whole punchdown: 1 for the crouch, 2 for the jump, 3
        // for the blow, and 0 again when EndPunchdown is done. CanPerformAbility refuses while it
        // is not 0.
        blackboard().punchdownSequenceId = 1;
        m_elapsedTime = 0;
        DisableNavigation();
    }
    TaskStatus OnUpdate() override {
        // The time is checked before it is advanced. With frames of 0.25 seconds the limit is met
        // on the fourth update, when three frames have been added up.
        if (IsAnimDone(States::FlyUpPrepareStateId, Layers::Navigation) || m_elapsedTime >= MaxTaskDuration)
            return TaskStatus::Success;
        m_elapsedTime += DeltaTime();
        return TaskStatus::Running;
    }

    float m_elapsedTime = 0;
};

// The jump to the victim's side.
class UpdatePunchdown : public HeroAction {
    // The share of the jump after which the blow starts, so that it plays while the hero is still
    // on its way.
    static constexpr float PROGRESS_TO_SET_PUNCHDOWN_SEQUENCE_3 = 0.15f;

    void ReadOwnFields(TaskFields& fields) override {
        fields("enemyTarget", enemyTarget);
        fields("timeSincePunchdownSequence3WasSet", timeSincePunchdownSequence3WasSet);
    }

    void OnStart() override {
        m_progress = 0;
        *timeSincePunchdownSequence3WasSet = 0;
        const ClientHeroPtr enemy = HeroOf(enemyTarget);
        // Left null when the enemy or the hero's own tile is missing, or when no neighbouring tile
        // is found. OnUpdate then fails before it touches the position.
        m_targetTile = enemy && m_currentTile ? TileBeside(*enemy) : nullptr;
        if (!m_targetTile) return;

        m_enemyTransform = enemy->GetHeroTransform();
        blackboard().punchdownSequenceId = 2;
        m_origin = Position();
        // Above the chosen tile but at the enemy's height. It is fixed at the start: if the enemy
        // moves during the jump, the hero turns towards it but still lands here.
        m_destination = AtHeight(PositionOf(*m_targetTile), m_enemyTransform->Position().y);
        // The tile is taken when the jump begins, not on arrival.
        navigation().SetTile(m_targetTile);
        // The jump goes at twice the configured speed: a distance of 6 with jumpToPunchSpeed 3
        // takes 6 / (3 * 2) = 1 second.
        m_duration = glm::distance(m_origin, m_destination) / (heroConfig().jumpToPunchSpeed * 2);
    }

    TaskStatus OnUpdate() override {
        if (!m_targetTile) return TaskStatus::Failure;
        // Capped at 1, so a long last frame that would bring 0.9 to 1.1 neither overshoots the
        // curve nor misses the end.
        m_progress = std::min(m_progress + ProgressOf(DeltaTime(), m_duration), 1.0f);
        SetPosition(engine::Lerp(m_origin, m_destination, heroConfig().punchdownCurve.Evaluate(m_progress)));
        if (m_enemyTransform) RotateTo(m_enemyTransform->Position(), false);
        if (m_progress >= PROGRESS_TO_SET_PUNCHDOWN_SEQUENCE_3) blackboard().punchdownSequenceId = 3;
        // Counts the frame in which the id changes as well. If progress goes 0.1, 0.2, 0.3, the id
        // becomes 3 on the second update and two frames have been counted after the third.
        if (blackboard().punchdownSequenceId == 3) *timeSincePunchdownSequence3WasSet += DeltaTime();
        return m_progress >= 1 ? TaskStatus::Success : TaskStatus::Running;
    }

    // A hero on the enemy's tile or next to it keeps its own tile, as it does when the enemy has
    // none. From further away it takes the neighbour of the enemy's tile that is closest to it.
    battle::TilePtr TileBeside(const HeroBattleInstanceClient& enemy) const {
        const battle::TilePtr& enemyTile = enemy.navigationSystem.tile();
        if (!enemyTile || battle::NavigationGraph::Distance(*enemyTile, *m_currentTile) <= 1) return m_currentTile;
        return navigation().graph.GetClosestNeighbour(*enemyTile, foundation::Float3Extensions::ToFloat3(Position()),
                                                      false);
    }

    SharedHeroBattleInstanceView enemyTarget;
    // Carries the time already spent on the blow over to EndPunchdown, which has a field of the
    // same name.
    Shared<float> timeSincePunchdownSequence3WasSet;
    engine::Ref<engine::Transform> m_enemyTransform;
    battle::TilePtr m_targetTile;
    Vector3 m_origin{0};
    Vector3 m_destination{0};
    float m_duration = 0;
    float m_progress = 0;
};

// The rest of the blow. It leaves the hero in the air, for a flight down to follow.
class EndPunchdown : public HeroAction {
    void ReadOwnFields(TaskFields& fields) override {
        fields("timeSincePunchdownSequence3WasSet", timeSincePunchdownSequence3WasSet);
    }

    void OnStart() override {
        if (!m_stateAnimationDuration) {
            // The blow began during the jump, so only the rest is waited for: with an animation of
            // 1.2 seconds and 0.5 already played, 0.7 remain.
            m_stateAnimationDuration =
                m_heroInstance->animationSystem->GetStateAnimationDuration(States::PunchDownStateName) -
                *timeSincePunchdownSequence3WasSet;
        }
        blackboard().punchdownSequenceId = 3;
        m_elapsedTime = 0;
    }

    TaskStatus OnUpdate() override {
        m_elapsedTime += DeltaTime();
        if (m_elapsedTime < *m_stateAnimationDuration) return TaskStatus::Running;
        blackboard().punchdownSequenceId = 0;
        // Set in the same update that clears the sequence id, so CanPerformAbility sees the hero
        // as busy without a gap between the blow and the flight down.
        blackboard().flightDown = true;
        // Gives the navigation agent the height of the upper layer, from which the flight down
        // starts.
        m_navMeshAgent->baseOffset = UpperLayerHeight();
        return TaskStatus::Success;
    }

    Shared<float> timeSincePunchdownSequence3WasSet;
    // Measured at the first start and kept.
    std::optional<float> m_stateAnimationDuration;
    float m_elapsedTime = 0;
};

}  // namespace

// The tasks sit in an unnamed namespace and cannot be named from elsewhere, so a new one has to be
// added to this list before trees can use it.
void RegisterCombatTasks() {
    engine::RegisterTasks<DeleteCurrentTarget, GetNewTarget, SetTarget, SetTargetFromPunchdownTarget, GetTarget,
                          GetClosestEnemy, GetAllHeroesTargettingMe, Attack, GetExternalAbilityBehaviour,
                          PerformAbility, SetPunchdownTarget, BeginPunchdown, UpdatePunchdown, EndPunchdown>();
}

}  // namespace kinfolds::loops
