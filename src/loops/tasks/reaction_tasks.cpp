// The tasks with which a hero suffers: pushes, staggers, sleep, death and revival.

#include "base/random.h"
#include "foundation/constants.h"
#include "loops/hero/hero_animation_system.h"
#include "loops/tasks/hero_task.h"
#include "presentation/config/battle_visual_config.h"

namespace kinfolds::loops {

namespace {

namespace Layers = foundation::Constants::Animator::Hero::Layers;
namespace States = foundation::Constants::Animator::Hero::States;
using battle::CubeIndex;
using battle::NavigationGraph;
using battle::TilePtr;

// A push is this task, InitializePush and Push. They share `pushInitializedInput`, so that one that was interrupted
// goes on where it stopped.
class GetPushParameters : public HeroAction {
public:
    GetPushParameters() : HeroAction("heroInput") {}

private:
    void ReadOwnFields(TaskFields& fields) override {
        fields("pushInitializedInput", pushInitializedInput);
        fields("initialTileOutput", initialTileOutput);
        fields("sourceTileOutput", sourceTileOutput);
        fields("distanceOutput", distanceOutput);
        fields("rotationOffsetOutput", rotationOffsetOutput);
        fields("isRotationOffsetDirectionRandomOutput", isRotationOffsetDirectionRandomOutput);
        fields("isMandatoryPushOutput", isMandatoryPushOutput);
    }

    TaskStatus OnUpdate() override {
        // When an interrupted push resumes, the variables of its first start must survive. Push
        // has already moved the hero to the target tile by then, so reading m_currentTile again
        // would make the target the initial tile.
        if (*pushInitializedInput) return TaskStatus::Success;
        *initialTileOutput = m_currentTile;
        *sourceTileOutput = m_heroInstance->pushSourceTile;
        *distanceOutput = m_heroInstance->pushDistance;
        *rotationOffsetOutput = m_heroInstance->pushRotationOffset;
        *isRotationOffsetDirectionRandomOutput = m_heroInstance->pushIsRotationOffsetDirectionRandom;
        *isMandatoryPushOutput = m_heroInstance->pushIsMandatory;
        return TaskStatus::Success;
    }

    Shared<bool> pushInitializedInput;
    SharedNavigationTile initialTileOutput;
    SharedNavigationTile sourceTileOutput;
    Shared<int> distanceOutput;
    Shared<int> rotationOffsetOutput;
    Shared<bool> isRotationOffsetDirectionRandomOutput;
    Shared<bool> isMandatoryPushOutput;
};

// Finds where a push ends and how long it takes. A flier is knocked down onto that tile instead, and the task fails.
class InitializePush : public HeroAction {
public:
    InitializePush() : HeroAction("heroInput") {}

private:
    static constexpr int DISTANCE_TO_TARGET_PUSH_POSITION_ON_MANDATORY_EDGE_CASE = 10;
    static constexpr int MAX_DISTANCE_TO_CHECK_ON_MANDATORY_EDGE_CASE = 10;

    void ReadOwnFields(TaskFields& fields) override {
        fields("initialTileInput", initialTileInput);
        fields("sourceTileInput", sourceTileInput);
        fields("distanceInput", distanceInput);
        fields("rotationOffsetInput", rotationOffsetInput);
        fields("isRotationOffsetDirectionRandomInput", isRotationOffsetDirectionRandomInput);
        fields("pushInitializedInput", pushInitializedInput);
        fields("isMandatoryPushInput", isMandatoryPushInput);
        fields("targetTileOutput", targetTileOutput);
        fields("initialPushPositionOutput", initialPushPositionOutput);
        fields("pushDurationOutput", pushDurationOutput);
        fields("totalDurationOutput", totalDurationOutput);
        fields("sharedAnimationCurveOutput", sharedAnimationCurveOutput);
    }

    TaskStatus OnUpdate() override {
        // The target of a resumed push must not be worked out again: the choice is partly random
        // and could end on another tile in the middle of the slide.
        if (*pushInitializedInput) return TaskStatus::Success;
        // Without both tiles there is no direction to push in. The push is finished here, as in
        // KnockDown; for one that slides, Push does it when the time is up.
        if (!*initialTileInput || !*sourceTileInput) {
            m_heroInstance->FinishPush();
            return TaskStatus::Failure;
        }
        const BattleVisualConfig& config = m_heroInstance->battleVisualConfig();
        // The total time comes from the distance asked for and the slide's time from the steps
        // walked, so the total has to be taken before distanceInput is overwritten. At 0.2 s a
        // tile, a push of 3 that is blocked on its second step slides for 0.4 s and lasts 0.6 s.
        int walked = 0;
        *initialPushPositionOutput = Position();
        *targetTileOutput = CalculateTargetPushTile(walked);
        *totalDurationOutput = config.pushTimeByDistance * static_cast<float>(*distanceInput);
        *pushDurationOutput = config.pushTimeByDistance * static_cast<float>(walked);
        *distanceInput = walked;
        *sharedAnimationCurveOutput = config.pushMovementAnimationCurve;
        *isMandatoryPushInput = m_heroInstance->pushIsMandatory;
        if (!blackboard().isFlying) return TaskStatus::Success;
        KnockDown();
        return TaskStatus::Failure;
    }

    void KnockDown() const {
        // FallToGround lands on the tile that the hero has when it starts, so taking the target
        // tile here is what moves the landing point.
        navigation().SetTile(*targetTileOutput);
        blackboard().velocity = 0;
        blackboard().isAttacking = false;
        blackboard().isFlying = false;
        blackboard().isFalling = true;
        m_heroInstance->FinishPush();
    }

    CubeIndex MainDirection() const {
        // Runs from the source to the hero's tile, so the hero is pushed away from the source.
        CubeIndex direction = CubeIndex::GetNormalizedDirection((*sourceTileInput)->index, (*initialTileInput)->index);
        // From a tile to itself there is no direction, so any will do.
        if (!std::ranges::count(NavigationGraph::Directions, direction))
            direction = NavigationGraph::Directions.front();
        if (*rotationOffsetInput == 0) return direction;
        // The sign of the offset gives the sense of the turn, unless that is left to chance; then
        // the sign is ignored and just the size counts.
        const bool clockwise =
            *isRotationOffsetDirectionRandomInput ? Random::Shared().Value() > 0.5f : *rotationOffsetInput > 0;
        // Six turns make a full circle, so whole circles are dropped. An offset of -8 gives two
        // turns counter-clockwise, 7 gives one clockwise and 6 leaves the direction as it is.
        for (int turns = std::abs(*rotationOffsetInput % 6); turns > 0; --turns) {
            direction = NavigationGraph::Rotate(direction,
                                                clockwise ? NavigationGraph::Clockwise : NavigationGraph::CtClockwise);
        }
        return direction;
    }

    // The order of the directions is the order of preference, and the first free tile wins. A
    // place outside the grid counts as blocked, just like an occupied tile.
    TilePtr FirstFreeStep(const battle::NavigationTile& from, std::span<const CubeIndex> directions) const {
        const battle::NavigationGrid& grid = navigation().graph.grid();
        for (const CubeIndex direction : directions) {
            const auto found = grid.find(from.index + direction);
            if (found != grid.end() && found->second->isFree) return found->second;
        }
        return nullptr;
    }

    // A step that is blocked counts as walked. With nowhere to go the hero stays on its tile.
    TilePtr CalculateTargetPushTile(int& walked) const {
        const TilePtr initial = *initialTileInput;
        const CubeIndex main = MainDirection();
        // Drawn once for the whole push, so at each obstacle the hero tries the same side first
        // and does not waver between the two.
        const int preferredTurn = Random::Shared().Value() < 0.5f ? -1 : 1;
        const CubeIndex directions[] = {main, NavigationGraph::Rotate(main, preferredTurn),
                                        NavigationGraph::Rotate(main, -preferredTurn)};

        TilePtr current = initial;
        while (walked < *distanceInput) {
            // Counting comes before the search. With distance 3 and the second step blocked, the
            // loop ends with walked at 2 and the hero one tile from its start.
            ++walked;
            const TilePtr next = FirstFreeStep(*current, directions);
            if (!next) break;
            current = next;
        }
        // The fallback is for a mandatory push that did not get the hero off its tile at all; one
        // that moved it even a single tile is good enough. A mandatory push of distance 0 gets
        // here too, as the loop does not run.
        if (current != initial || !*isMandatoryPushInput) return current;

        // From (2, -2, 0) in direction (1, -1, 0) this gives (12, -12, 0). No tile need exist
        // there: it is passed on as a bare point, so that among the tiles near the start those
        // lying in the push direction are favoured.
        const CubeIndex far = initial->index + main * DISTANCE_TO_TARGET_PUSH_POSITION_ON_MANDATORY_EDGE_CASE;
        const battle::Float3 point{static_cast<float>(far.x), static_cast<float>(far.y), static_cast<float>(far.z)};
        const TilePtr found = navigation().graph.GetClosestTileClosestToSecondaryTile(
            *initial, point, MAX_DISTANCE_TO_CHECK_ON_MANDATORY_EDGE_CASE, false);
        // The slide to a fallback tile still takes the time of the steps counted above, however
        // far away the tile is.
        return found ? found : initial;
    }

    SharedNavigationTile initialTileInput;
    SharedNavigationTile sourceTileInput;
    Shared<int> distanceInput;
    Shared<int> rotationOffsetInput;
    Shared<bool> isRotationOffsetDirectionRandomInput;
    Shared<bool> pushInitializedInput;
    Shared<bool> isMandatoryPushInput;
    SharedNavigationTile targetTileOutput;
    Shared<Vector3> initialPushPositionOutput;
    Shared<float> pushDurationOutput;
    Shared<float> totalDurationOutput;
    Shared<engine::AnimationCurve> sharedAnimationCurveOutput;
};

// The slide. A push that is blocked moves less but lasts as long.
class Push : public HeroAction {
    void ReadOwnFields(TaskFields& fields) override {
        fields("initialTileInput", initialTileInput);
        fields("targetTileInput", targetTileInput);
        fields("initialPushPositionInput", initialPushPositionInput);
        fields("totalDurationInput", totalDurationInput);
        fields("pushDurationInput", pushDurationInput);
        fields("pushCurveInput", pushCurveInput);
        fields("pushElapsedTimeInput", pushElapsedTimeInput);
        fields("pushInitializedInput", pushInitializedInput);
    }

    // The target is checked here because OnStart dereferences it without asking.
    bool CanStart() override { return *targetTileInput && HeroAction::CanStart(); }

    void OnStart() override {
        DisableNavigation();
        m_targetPushPosition = PositionOf(**targetTileInput);
        // The tile is taken at the start of the slide, so on the grid the hero is already at the
        // end of its push while it still moves.
        navigation().SetTile(*targetTileInput);
        blackboard().isStagger = true;
        // Sets the flag and starts the clock at 0 for a new push. One that was interrupted after
        // 0.2 s finds the flag set and goes on from 0.2 s.
        if (!std::exchange(*pushInitializedInput, true)) *pushElapsedTimeInput = 0;
        // RotateTo subtracts the hero's position again, which leaves initial minus target: the
        // hero faces back to where the push began. From (0, 0, 0) to (2, 0, 0) it looks along (-2,
        // 0, 0). This holds for a resumed push as well, wherever the hero is by then.
        RotateTo(Position() + *initialPushPositionInput - m_targetPushPosition, false);
    }

    TaskStatus OnUpdate() override {
        *pushElapsedTimeInput += DeltaTime();
        // The movement is timed by the slide's own duration and the end by the total. With 0.4 s
        // and 0.6 s the progress is complete at 0.4 s and the hero stays staggered for the other
        // 0.2 s.
        const float share = pushCurveInput->Evaluate(ProgressOf(*pushElapsedTimeInput, *pushDurationInput));
        SetPosition(engine::Lerp(*initialPushPositionInput, m_targetPushPosition, share));
        return IsOver() ? TaskStatus::Success : TaskStatus::Running;
    }

    void OnEnd() override {
        blackboard().isStagger = false;
        // An interrupted push keeps its flag and its elapsed time, which is what lets the next run
        // resume it. Clearing the flag here would start a new push from the hero's half-way
        // position.
        if (!IsOver()) return;
        SetPosition(m_targetPushPosition);
        m_heroInstance->FinishPush();
        *pushInitializedInput = false;
    }

    bool IsOver() const { return *pushElapsedTimeInput >= *totalDurationInput; }

    SharedNavigationTile initialTileInput;
    SharedNavigationTile targetTileInput;
    Shared<Vector3> initialPushPositionInput;
    Shared<float> totalDurationInput;
    Shared<float> pushDurationInput;
    Shared<engine::AnimationCurve> pushCurveInput;
    Shared<float> pushElapsedTimeInput;
    Shared<bool> pushInitializedInput;
    Vector3 m_targetPushPosition{0};
};

class Stagger : public HeroAction {
    TaskStatus OnUpdate() override {
        // Cleared on each update, so an attack cannot be flagged as going on while the hit
        // animation plays.
        blackboard().isAttacking = false;
        return IsAnimDone(States::HitStateId, Layers::Mid) ? TaskStatus::Success : TaskStatus::Running;
    }
    void OnEnd() override { blackboard().isStagger = false; }
};

// Drops whatever the hero was doing.
class Stun : public HeroAction {
    // Done in a single update: it clears the hero's state but does not hold the hero in place.
    // Waiting for the end of a sleep is up to IdleWhileSleep.
    TaskStatus OnUpdate() override {
        blackboard().velocity = 0;
        blackboard().isAttacking = false;
        blackboard().punchdownSequenceId = 0;
        blackboard().isStagger = false;
        DisableNavMeshAgent();
        return TaskStatus::Success;
    }
};

// The flinch of a sleeping hero. The blackboard's time drives the clip, so a new hit can wind it back.
class StunStagger : public HeroAction {
    static constexpr std::string_view StunStaggerAnimationName = States::HitStateName;

    void OnStart() override {
        m_stunStaggerAnimationDuration =
            m_heroInstance->animationSystem->GetStateAnimationDuration(StunStaggerAnimationName);
    }

    TaskStatus OnUpdate() override {
        // Waking up ends the flinch at once, whatever is left of the clip.
        if (!m_heroInstance->isSleep()) return TaskStatus::Success;
        blackboard().isStunStaggerTrigger = false;
        blackboard().isStunStagger = true;
        // This task does not set the time back to 0, not even at its start. Whatever triggers a
        // flinch has to do it, or the flinch would end early on the time of the one before.
        blackboard().stunStaggerElapsedTime += DeltaTime();
        return blackboard().stunStaggerElapsedTime >= m_stunStaggerAnimationDuration ? TaskStatus::Success
                                                                                     : TaskStatus::Running;
    }

    void OnEnd() override {
        blackboard().isStunStaggerTrigger = false;
        blackboard().isStunStagger = false;
    }

    float m_stunStaggerAnimationDuration = 0;
};

class IdleWhileSleep : public HeroAction {
    TaskStatus OnUpdate() override {
        // Turns the agent off as well, so the sleeper stays put and others have to go round it.
        EnableNavMeshObstacle();
        return m_heroInstance->isSleep() ? TaskStatus::Running : TaskStatus::Success;
    }
    // The agent stays off after waking; a task that needs it, such as MoveToTarget, enables it for
    // itself.
    void OnEnd() override { DisableNavMeshObstacle(); }
};

class SetImmunity : public HeroAction {
    void ReadOwnFields(TaskFields& fields) override {
        fields("immunityFlag", immunityFlag);
        fields("value", value);
    }
    TaskStatus OnUpdate() override {
        // The value is false unless the tree file says otherwise, so a node that leaves it out
        // clears the flag.
        m_heroInstance->SetImmunityFlag(*immunityFlag, value);
        return TaskStatus::Success;
    }

    SharedImmunityMode immunityFlag;
    bool value = false;
};

// Only plays the death; the battle model has already decided it.
class SetHeroDead : public HeroAction {
    TaskStatus OnUpdate() override {
        blackboard().SetIsDead(true);
        // Gives the tile back so that others can take it, and with the agent and the obstacle off
        // the body does not block their way either.
        navigation().SetTileFree();
        m_heroView->ShowLifeBar(false);
        DisableNavigation();
        return TaskStatus::Success;
    }
};

class HasFinishPlayingInstaKillAnim : public HeroAction {
    TaskStatus OnUpdate() override {
        return IsAnimDone(States::LoseInstaKillStateId, Layers::InstaKill) ? TaskStatus::Success : TaskStatus::Running;
    }
    // The flag is cleared when the task ends and not on success alone, so it does not linger for a
    // later death.
    void OnEnd() override { blackboard().isDeadByInstaKill = false; }
};

// Fails, leaving the hero dead, while no tile is free.
class ReviveHero : public HeroAction {
    TaskStatus OnUpdate() override {
        // The tile is sought before anything is changed, so a failed try leaves the hero as it was
        // and can be repeated.
        const TilePtr tile = GetClosestTile();
        if (!tile) return TaskStatus::Failure;
        m_heroInstance->Revive(1);
        blackboard().Reset();
        // Set after the reset, which could otherwise undo it.
        blackboard().isAttackAllowed = true;
        // SetHeroDead gave the old tile away, so the hero takes a new one and is moved there,
        // which need not be where it fell.
        navigation().SetTile(tile);
        SetPosition(PositionOf(*tile));
        m_heroView->ShowLifeBar(true);
        return TaskStatus::Success;
    }
};

}  // namespace

// A new reaction task has to be added to this list, or tree files cannot name it.
void RegisterReactionTasks() {
    engine::RegisterTasks<GetPushParameters, InitializePush, Push, Stagger, Stun, StunStagger, IdleWhileSleep,
                          SetImmunity, SetHeroDead, HasFinishPlayingInstaKillAnim, ReviveHero>();
}

}  // namespace kinfolds::loops
