// The tasks with which a hero walks, flies, falls and turns, and those that fill the variables of such chains. All
// motion is in the hero's own time, so a frozen hero stands still.

#include "base/frame_time.h"
#include "battle/loops/loop_model.h"
#include "foundation/constants.h"
#include "loops/hero/pathfinder.h"
#include "loops/tasks/hero_task.h"

namespace kinfolds::loops {

namespace {

namespace Layers = foundation::Constants::Animator::Hero::Layers;
namespace States = foundation::Constants::Animator::Hero::States;
using battle::NavigationGraph;
using battle::TilePtr;

// How near to a point counts as being on it.
constexpr float kArrived = 0.00001f;

// Height is dropped, so a flier right above a point is at distance 0 from it.
float HorizontalDistance(Vector3 a, Vector3 b) {
    return glm::length(AtHeight(a - b, 0));
}

// A null tile fails the task and leaves the output as it was, so a tile from an earlier run can
// still be in the variable after a failure.
TaskStatus OutputTile(TilePtr tile, const SharedNavigationTile& output) {
    if (!tile) return TaskStatus::Failure;
    *output = std::move(tile);
    return TaskStatus::Success;
}

class CalculatePath : public HeroAction {
    void ReadOwnFields(TaskFields& fields) override {
        fields("input", input);
        fields("path", path);
    }
    TaskStatus OnUpdate() override {
        // Without a start or a goal there is nothing to search between; the path variable then
        // keeps its former content.
        if (!m_currentTile || !*input) return TaskStatus::Failure;
        auto status = Pathfinder::PathStatus::PathInvalid;
        *path = Pathfinder::CalculatePath(navigation().graph, m_currentTile, *input, status,
                                          m_heroInstance->IsFlyingAllowed());
        // Anything short of a complete path is a failure, but the path variable has been
        // overwritten by then. Check the status before using the path.
        return StatusOf(status == Pathfinder::PathStatus::PathComplete);
    }

    SharedNavigationTile input;
    SharedNavigationTileList path;
};

// The tile stays in the path.
class GetNextTileFromPath : public engine::ActionTask {
    void ReadFields(TaskFields& fields) override {
        fields("path", path);
        fields("output", output);
    }
    // An empty path is passed on as a null tile, which OutputTile turns into a failure.
    TaskStatus OnUpdate() override { return OutputTile(path->empty() ? nullptr : path->front(), output); }

    SharedNavigationTileList path;
    SharedNavigationTile output;
};

class GetPositionFromTile : public engine::ActionTask {
    void ReadFields(TaskFields& fields) override {
        fields("input", input);
        fields("output", output);
    }
    TaskStatus OnUpdate() override {
        // On failure the output keeps its former position, as no position can stand for "no tile".
        if (*input) *output = PositionOf(**input);
        return StatusOf(*input != nullptr);
    }

    SharedNavigationTile input;
    Shared<Vector3> output;
};

class GetTileFromHero : public HeroAction {
public:
    // In tree files the hero of this task is in the field "input", so the base class is told to
    // read that name.
    GetTileFromHero() : HeroAction("input") {}

private:
    void ReadOwnFields(TaskFields& fields) override { fields("output", output); }
    // Unlike the tasks that go through OutputTile, this one succeeds even when the hero has no
    // tile and then outputs null. Readers of the variable have to check it.
    TaskStatus OnUpdate() override {
        *output = m_currentTile;
        return TaskStatus::Success;
    }

    SharedNavigationTile output;
};

class GetFlyingParams : public HeroAction {
public:
    GetFlyingParams() : HeroAction("input") {}

private:
    void ReadOwnFields(TaskFields& fields) override {
        fields("targetFlightHeight", targetFlightHeight);
        fields("targetFlyingState", targetFlyingState);
    }
    // Copies the wish to fly and the height that belongs to it in one go: the upper layer's height
    // for AIR, 0 for any other state. The travelling tasks have fields of the same names. The copy
    // does not follow later changes on the blackboard, which MoveToTarget uses to notice that the
    // wish has changed.
    TaskStatus OnUpdate() override {
        *targetFlyingState = blackboard().targetFlyingState;
        *targetFlightHeight = *targetFlyingState == TargetFlyingState::AIR ? UpperLayerHeight() : 0;
        return TaskStatus::Success;
    }

    Shared<float> targetFlightHeight;
    Shared<TargetFlyingState> targetFlyingState;
};

class SetPOIAsDestination : public HeroAction {
    void ReadOwnFields(TaskFields& fields) override { fields("output", output); }
    // Fails while the blackboard has no point of interest, which is also the state that POIReached
    // leaves behind.
    TaskStatus OnUpdate() override { return OutputTile(blackboard().pointOfInterest, output); }

    SharedNavigationTile output;
};

class POIReached : public HeroAction {
    TaskStatus OnUpdate() override {
        blackboard().pointOfInterest = nullptr;
        return TaskStatus::Success;
    }
};

class SetSpawnPointAsDestination : public HeroAction {
    void ReadOwnFields(TaskFields& fields) override {
        fields("spawnPoint", spawnPoint);
        fields("output", output);
    }
    // When the model gives no tile for the spawn point, the task fails and the former destination
    // stays in the variable.
    TaskStatus OnUpdate() override { return OutputTile(m_heroInstance->loopModel()->GetTile(*spawnPoint), output); }

    SharedCubeIndex spawnPoint;
    SharedNavigationTile output;
};

class SetRemainingDistance : public HeroAction {
    void ReadOwnFields(TaskFields& fields) override {
        fields("remainingDistance", remainingDistance);
        fields("destination", destination);
    }
    TaskStatus OnUpdate() override {
        // This distance includes the difference in height, whereas MoveToTarget writes a
        // horizontal one into its field of the same name.
        if (*destination) *remainingDistance = glm::distance(Position(), PositionOf(**destination));
        return StatusOf(*destination != nullptr);
    }

    Shared<float> remainingDistance;
    SharedNavigationTile destination;
};

class SetStoppingDistance : public HeroAction {
    enum class DistanceType { Attack = 0, Punchdown = 1 };

    void ReadOwnFields(TaskFields& fields) override {
        fields("distanceType", distanceType);
        fields("output", output);
    }
    // The distance type comes from the tree file: the punchdown range is the same for all heroes
    // that share a config, while the attack range is read from the hero instance.
    TaskStatus OnUpdate() override {
        *output = distanceType == DistanceType::Punchdown ? heroConfig().punchDownRange : m_heroInstance->attackRange;
        return TaskStatus::Success;
    }

    DistanceType distanceType = DistanceType::Attack;
    Shared<int> output;
};

// Runs until the hero is nearly there.
class SetRegroupAnimation : public HeroAction {
    void ReadOwnFields(TaskFields& fields) override {
        fields("remainingDistance", remainingDistance);
        fields("minDistance", minDistance);
    }
    TaskStatus OnUpdate() override {
        // The comparison is strict: with the default of 1.5 a distance of 2 keeps the task running
        // and exactly 1.5 ends it. The task only reads the distance, so another one has to lower
        // it meanwhile.
        if (*remainingDistance > minDistance) return TaskStatus::Running;
        blackboard().isRegroupAnimation = true;
        return TaskStatus::Success;
    }

    Shared<float> remainingDistance;
    float minDistance = 1.5f;
};

class UnsetRegroupAnimation : public HeroAction {
    TaskStatus OnUpdate() override {
        blackboard().isRegroupAnimation = false;
        return TaskStatus::Success;
    }
};

class SetHeroIsFalling : public HeroAction {
    void ReadOwnFields(TaskFields& fields) override { fields("isFalling", isFalling); }
    TaskStatus OnUpdate() override {
        blackboard().isFalling = isFalling;
        return TaskStatus::Success;
    }

    bool isFalling = false;
};

class StopNavigation : public HeroAction {
    TaskStatus OnUpdate() override {
        blackboard().velocity = 0;
        // The flags follow the height at which the hero really stopped, so a climb that was broken
        // off half-way counts as flying.
        SetFlying(m_navMeshAgent->baseOffset > 0);
        return TaskStatus::Success;
    }
};

class LookAt : public HeroAction {
    void ReadOwnFields(TaskFields& fields) override { fields("worldPosition", worldPosition); }
    TaskStatus OnUpdate() override {
        m_heroTransform->LookAt(worldPosition);
        return TaskStatus::Success;
    }

    Vector3 worldPosition{45, 0, 0};
};

class LookEnemy : public HeroAction {
    void ReadOwnFields(TaskFields& fields) override {
        fields("smoothRotation", smoothRotation);
        fields("enemyTarget", enemyTarget);
    }
    TaskStatus OnUpdate() override {
        const ClientHeroPtr enemy = HeroOf(enemyTarget);
        // Looked up anew on every update, since the enemy can lose its hero while this one is
        // still turning.
        if (!enemy) return TaskStatus::Failure;
        const Vector3 point = enemy->GetHeroTransform()->Position();
        // Measured before the turn below, so a smooth turn ends on the update after the one that
        // brought the angle under 1. The distance is tested first because a hero on the enemy's
        // own spot has no direction for LookRotation; it counts as facing.
        const bool isFacing =
            HorizontalDistance(point, Position()) < kArrived ||
            engine::Angle(m_heroTransform->Rotation(), engine::LookRotation(AtHeight(point - Position(), 0))) < 1;
        RotateTo(point, *smoothRotation);
        // Without smoothing RotateTo has already snapped to the full rotation, so one update is
        // enough.
        return isFacing || !*smoothRotation ? TaskStatus::Success : TaskStatus::Running;
    }

    Shared<bool> smoothRotation;
    SharedHeroBattleInstanceView enemyTarget;
};

// Puts the hero on the free tile beside its target that is nearest to its own.
class TeleportToTile : public HeroAction {
    TaskStatus OnUpdate() override {
        const ClientHeroPtr target = m_heroInstance->GetCurrentTarget();
        // The target's tile supplies the neighbours to choose from and the hero's own tile is the
        // point they are measured from, so neither can be missing.
        if (!m_currentTile || !target || !target->navigationSystem.tile()) return TaskStatus::Failure;
        const TilePtr tile =
            navigation().graph.GetClosestNeighbour(*target->navigationSystem.tile(), m_currentTile->position, false);
        if (!tile) return TaskStatus::Failure;
        // The tile is taken and the hero placed within the same update, so its place on the grid
        // and its visible position do not drift apart.
        navigation().SetTile(tile);
        SetPosition(PositionOf(*tile));
        return TaskStatus::Success;
    }
};

// What the walking tasks share.
class WalkAction : public HeroAction {
protected:
    // MoveTowards stops at the point instead of overshooting. At dash speed 4 and a step of 0.1 s
    // the hero moves at most 0.4, and with 0.3 left it lands exactly on the point, which the
    // arrival checks count on.
    void DashTowards(Vector3 point) const {
        blackboard().velocity = m_heroInstance->dashSpeed;
        SetPosition(engine::MoveTowards(Position(), point, m_heroInstance->dashSpeed * DeltaTime()));
    }

    TaskStatus Arrive() const {
        blackboard().velocity = 0;
        return TaskStatus::Success;
    }
};

class RecenterTile : public WalkAction {
    void ReadOwnFields(TaskFields& fields) override {
        fields("applyRotation", applyRotation);
        fields("smoothRotation", smoothRotation);
    }
    void OnStart() override {
        // The hero's own height replaces the tile's, so a flier is centred in the air and does not
        // sink to the ground.
        if (m_currentTile) m_destination = AtHeight(PositionOf(*m_currentTile), Position().y);
    }
    TaskStatus OnUpdate() override {
        // OnStart sets no destination without a tile, so this check must come before m_destination
        // is used; it could still hold the one from an earlier run.
        if (!m_currentTile) return TaskStatus::Failure;
        // Tested before the step, so success comes on the update after the hero has reached the
        // centre.
        if (glm::distance(Position(), m_destination) <= kArrived) return TaskStatus::Success;
        if (applyRotation) RotateTo(m_destination, *smoothRotation);
        DashTowards(m_destination);
        return TaskStatus::Running;
    }

    bool applyRotation = false;
    Shared<bool> smoothRotation;
    Vector3 m_destination{0};
};

// A walk during which a flier rises to or sinks from the air, over the time that the rest of its path takes.
class TravelAction : public WalkAction {
protected:
    void ReadOwnFields(TaskFields& fields) override {
        fields("remainingDistance", remainingDistance);
        fields("smoothRotation", smoothRotation);
        fields("lastTileOnPath", lastTileOnPath);
        fields("targetFlightHeight", targetFlightHeight);
    }

    // Call this from OnStart, before the first MoveVertically. Otherwise the climb goes on with
    // the time and the starting height of the previous walk.
    void StartVerticalMovement(float height) {
        m_verticalMoveTime = 0;
        m_startYPosition = height;
    }

    // Uses the live tile and not m_currentTile, because the walks take new tiles on their way. An
    // unknown tile at either end gives 0, which MoveVertically treats as no way left to climb on.
    int TilesLeft() const {
        return navigation().tile() && *lastTileOnPath
                   ? NavigationGraph::Distance(*navigation().tile(), **lastTileOnPath)
                   : 0;
    }

    // False when the height was left alone.
    bool MoveVertically(int tilesLeft) {
        if (!heroConfig().canFly) return false;
        // The clock also runs on updates that leave the height alone, so the climb is measured
        // from the start of the walk.
        m_verticalMoveTime += DeltaTime();
        if (tilesLeft < 1) return false;
        // A tile is taken as one unit long. With 4 tiles left and dash speed 2 the climb lasts 2
        // s; after 0.5 s the progress is 0.25, which on the way from 0 to 3 gives a height of
        // 0.75.
        const float progress =
            ProgressOf(m_verticalMoveTime, static_cast<float>(tilesLeft) / m_heroInstance->dashSpeed);
        const float height = engine::Lerp(m_startYPosition, *targetFlightHeight, progress);
        SetPosition(AtHeight(Position(), height));
        // Any height above 0 counts as flying straight away, but isGrounded is left alone until
        // the climb is complete. Then SetFlying settles both flags by the current wish on the
        // blackboard.
        blackboard().isFlying = height > 0;
        if (progress >= 1) SetFlying(blackboard().targetFlyingState == TargetFlyingState::AIR);
        return true;
    }

    Shared<float> remainingDistance;
    Shared<bool> smoothRotation;

private:
    SharedNavigationTile lastTileOnPath;
    Shared<float> targetFlightHeight;
    float m_verticalMoveTime = 0;
    float m_startYPosition = 0;
};

// Takes a tile and walks straight to it. With `usePathfinding` a tile that cannot be taken fails the task; without, the
// hero walks there all the same.
class MoveToNextTile : public TravelAction {
    // The fields of the base class have to be read here as well; without this call the flight
    // height, smoothing and last tile would not come from the tree.
    void ReadOwnFields(TaskFields& fields) override {
        TravelAction::ReadOwnFields(fields);
        fields("usePathfinding", usePathfinding);
        fields("destination", destination);
    }

    void OnStart() override {
        m_tile = *destination;
        // The rest of the state stays as the previous step left it. That does no harm, as OnUpdate
        // fails on a null tile before it reads any of it.
        if (!m_tile) return;
        m_origin = Position();
        m_destination = PositionOf(*m_tile);
        StartVerticalMovement(m_origin.y);
        // Decided once for the whole step, so a tile that becomes occupied after the start does
        // not stop the walk. A dead hero counts as blocked on whatever tile.
        m_isTileBlocked = !m_tile->isFree || m_tile->obstacle || m_heroInstance->isDead;
        // The tile is taken before the hero gets there, so on the grid it is ahead of its visible
        // position. A blocked tile is not taken, even when the hero walks there without
        // pathfinding.
        if (!m_isTileBlocked && m_tile != m_currentTile) navigation().SetTile(m_tile);
    }

    TaskStatus OnUpdate() override {
        if (!m_tile || (usePathfinding && m_isTileBlocked)) return TaskStatus::Failure;
        // The remaining distance is written only without pathfinding. With it the variable is left
        // as it is, for other tasks of the chain to fill.
        if (!usePathfinding) {
            *remainingDistance = glm::distance(Position(), m_destination);
            if (*remainingDistance <= kArrived) return Arrive();
        }
        RotateTo(m_destination, *smoothRotation);
        // The destination is kept level with the hero, so the dash is purely horizontal and the
        // height is left to MoveVertically.
        m_destination.y = Position().y;
        DashTowards(m_destination);
        // Asked before MoveVertically, while hero and destination are still at the same height, so
        // that the climb does not count in the projection. From (0, 0, 0) to (1, 0, 0), a hero
        // shoved to (1, 0, 0.3) gets a product of 0 and has arrived, although it is 0.3 off the
        // point.
        const bool arrived = HasPassedDestination();
        MoveVertically(TilesLeft());
        return arrived ? Arrive() : TaskStatus::Running;
    }

    // By projection, so that a hero that was moved sideways still ends its step.
    bool HasPassedDestination() const { return glm::dot(Position() - m_destination, m_destination - m_origin) >= 0; }

    bool usePathfinding = true;
    SharedNavigationTile destination;
    TilePtr m_tile;
    bool m_isTileBlocked = false;
    Vector3 m_origin{0};
    Vector3 m_destination{0};
};

// Heads for an enemy or a point without regard to tiles, taking whichever free one is nearest on the way.
class MoveToTarget : public TravelAction {
    enum class NavigationMethod { NavmeshAgent = 0, MoveTowards = 1 };
    enum class TargetType { Enemy = 0, Position = 1 };

    void ReadOwnFields(TaskFields& fields) override {
        TravelAction::ReadOwnFields(fields);
        fields("navigationMethod", navigationMethod);
        fields("targetType", targetType);
        fields("enemy", enemy);
        fields("destination", destination);
        fields("targetFlyingState", targetFlyingState);
    }

    void OnStart() override {
        // The agent is enabled before its values are set, whichever method is used; with
        // MoveTowards the first Step switches it off again.
        EnableNavMeshAgent();
        m_navMeshAgent->speed = m_heroInstance->dashSpeed;
        m_navMeshAgent->angularSpeed = heroConfig().battleSpeedConfig->angularSpeed;
        m_navMeshAgent->acceleration = heroConfig().battleSpeedConfig->acceleration;
        m_navMeshAgent->isStopped = false;
        StartVerticalMovement(m_navMeshAgent->baseOffset);
        // A longer distance left over from an earlier run would make this climb too slow.
        m_lastDistance = 0;
    }

    TaskStatus OnUpdate() override {
        // HeadFor dereferences the tile without asking again, so this check has to stay in front
        // of both kinds of target.
        if (!navigation().tile()) return TaskStatus::Failure;
        // A walk to a point skips the checks below, so a changed wish to fly does not end it.
        if (targetType == TargetType::Position) return HeadFor(*destination);

        const ClientHeroPtr target = HeroOf(enemy);
        if (!target || target->isDead || !target->navigationSystem.tile()) return TaskStatus::Failure;
        // The copied wish is out of date, and so is the flight height that was copied with it. The
        // walk ends with success instead of climbing on to the old height.
        if (blackboard().targetFlyingState != *targetFlyingState) return TaskStatus::Success;
        const Vector3 point = target->GetHeroTransform()->Position();
        // While the graph reports the target's tile as surrounded, the hero waits where it is: an
        // obstacle instead of an agent, still turning to the target and still Running. With the
        // agent method, Step switches back to the agent as soon as HeadFor is called again.
        if (!navigation().graph.IsTileSurrounded(*target->navigationSystem.tile())) return HeadFor(point);
        blackboard().velocity = 0;
        EnableNavMeshObstacle();
        RotateTo(point, *smoothRotation);
        return TaskStatus::Running;
    }

    TaskStatus HeadFor(Vector3 point) {
        // With the other method the agent turns the hero itself, at the angular speed set in
        // OnStart.
        if (navigationMethod == NavigationMethod::MoveTowards) RotateTo(point, *smoothRotation);
        *remainingDistance = HorizontalDistance(Position(), point);
        if (*remainingDistance <= kArrived) return Arrive();

        Step(AtHeight(point, 0));
        // The longest way seen sets the pace, so that the climb neither speeds up nor stops as the tiles run out.
        m_lastDistance = std::max(m_lastDistance, TilesLeft());
        // HeightOf reads the hero's height from baseOffset, so the offset has to follow each
        // change of the position's height.
        if (MoveVertically(m_lastDistance)) m_navMeshAgent->baseOffset = Position().y;
        // The hero keeps its tile until it is a full unit away: at 0.9 nothing changes, at 1.0 it
        // takes the nearest free one. When none is free it keeps the old tile, so it is not left
        // without one.
        if (HorizontalDistance(Position(), PositionOf(*navigation().tile())) >= 1) {
            if (const TilePtr nearest = GetClosestTile()) navigation().SetTile(nearest);
        }
        return TaskStatus::Running;
    }

    void Step(Vector3 point) const {
        if (navigationMethod == NavigationMethod::MoveTowards) {
            // An enabled agent would steer the same transform, so it has to be off before the hero
            // is moved by hand.
            DisableNavMeshAgent();
            DashTowards(point);
            return;
        }
        blackboard().velocity = m_heroInstance->dashSpeed;
        // Repeated on each step because waiting beside a surrounded target disables the agent. It
        // has to be enabled before it is released and given a destination.
        EnableNavMeshAgent();
        m_navMeshAgent->speed = m_heroInstance->dashSpeed;
        m_navMeshAgent->isStopped = false;
        m_navMeshAgent->SetDestination(point);
    }

    // A hero that walked as an agent stays behind as an obstacle for others to go round; one that
    // was moved by hand just has its agent off.
    void OnEnd() override {
        blackboard().velocity = 0;
        if (navigationMethod == NavigationMethod::MoveTowards) {
            DisableNavMeshAgent();
        } else {
            EnableNavMeshObstacle();
        }
    }

    NavigationMethod navigationMethod = NavigationMethod::NavmeshAgent;
    TargetType targetType = TargetType::Position;
    SharedHeroBattleInstanceView enemy;
    Shared<Vector3> destination;
    Shared<TargetFlyingState> targetFlyingState;
    int m_lastDistance = 0;
};

// Straight up to the air layer or down from it. Nothing can hurt or stun the hero on the way.
class Flight : public HeroAction {
    enum class FlightDirection { Air = 0, Ground = 1 };

    // The longest that it waits for the landing animation.
    static constexpr float MaxTaskDuration = 0.5f;
    static constexpr float kFallingCurveHeight = 3.5f;
    static constexpr auto kImmunities = battle::ImmunityMode::Damage | battle::ImmunityMode::Stun;

    void ReadOwnFields(TaskFields& fields) override {
        fields("useFallingCurve", useFallingCurve);
        fields("flightDirection", flightDirection);
    }

    void OnStart() override {
        // The uncurved position is tracked apart from the transform. With the falling curve the
        // transform shows the curved height, and reading that back would apply the curve to its
        // own result on each update.
        m_currentPosition = Position();
        m_destination = AtHeight(m_currentPosition, IsUp() ? UpperLayerHeight() : 0);
        m_elapsedTime = 0;
        // Has to be matched by the call in OnEnd, or the hero would keep both immunities after
        // landing.
        m_heroInstance->SetImmunityFlag(kImmunities, true);
    }

    TaskStatus OnUpdate() override {
        // The opposite wish on the blackboard ends the flight early: a climb stops once GROUND is
        // wanted, a descent once AIR is.
        if (blackboard().targetFlyingState == (IsUp() ? TargetFlyingState::GROUND : TargetFlyingState::AIR))
            return TaskStatus::Success;
        // Compares the offset written by the previous update. A climb is over as soon as it fits,
        // while a descent also waits for the landing animation, but for no longer than
        // MaxTaskDuration.
        if (engine::Approximately(m_navMeshAgent->baseOffset, m_destination.y)) {
            SetFlying(IsUp());
            if (IsUp() || IsAnimDone(States::FlyReachGroundStateId, Layers::Mid) || m_elapsedTime >= MaxTaskDuration)
                return TaskStatus::Success;
            // The clock starts at touchdown, so it measures the wait for the animation and not the
            // descent.
            m_elapsedTime += DeltaTime();
        }
        (IsUp() ? blackboard().flightUp : blackboard().flightDown) = true;

        const HeroBattleSpeedConfig& speeds = *heroConfig().battleSpeedConfig;
        const float speed = IsUp() ? speeds.flyUpSpeed : speeds.controlledFallSpeed;
        m_currentPosition = engine::MoveTowards(m_currentPosition, m_destination, speed * DeltaTime());
        float height = m_currentPosition.y;
        // The curve maps a share of 3.5 units to another share: at height 1.75 it is asked for
        // 0.5, and an answer of 0.2 puts the hero at 0.7. It has to give 0 at 0, or the check
        // above would not see the hero as landed.
        if (*useFallingCurve)
            height = kFallingCurveHeight * heroConfig().punchdownCurve.Evaluate(height / kFallingCurveHeight);
        m_navMeshAgent->baseOffset = height;
        SetPosition(AtHeight(m_currentPosition, height));
        return TaskStatus::Running;
    }

    void OnEnd() override {
        SetFlying(IsUp());
        blackboard().flightDown = false;
        blackboard().flightUp = false;
        m_heroInstance->SetImmunityFlag(kImmunities, false);
    }

    bool IsUp() const { return flightDirection == FlightDirection::Air; }

    Shared<bool> useFallingCurve;
    FlightDirection flightDirection = FlightDirection::Air;
    Vector3 m_destination{0};
    Vector3 m_currentPosition{0};
    float m_elapsedTime = 0;
};

// Onto the hero's tile, or straight down when it has none. However it ends, the hero is on the ground.
class FallToGround : public HeroAction {
    void ReadOwnFields(TaskFields& fields) override {
        fields("updateFallingBlackboardWhenCompleted", updateFallingBlackboardWhenCompleted);
    }

    void OnStart() override {
        // Speed and curve belong together, so one test picks both. The curve is a plain pointer
        // into the hero's config, which has to outlive the fall.
        const bool instaKilled = blackboard().causeOfDeath == HeroBlackboard::CauseOfDeath::InstaKill;
        m_speed = instaKilled ? heroConfig().airInstaKillFallSpeed : heroConfig().knockOutFallSpeed;
        m_animationCurve = instaKilled ? &heroConfig().airInstaKillFallCurve : &heroConfig().knockOutFallingCurve;
        blackboard().fallingStartTime = static_cast<float>(Time::GameTime());
        m_origin = Position();
        m_destination = AtHeight(m_currentTile ? PositionOf(*m_currentTile) : m_origin, 0);
        m_time = 0;
        // From height 3 at speed 6 the fall takes 0.5 s. A hero that is already at its destination
        // gets 0 and is done on the first update.
        m_duration = glm::distance(m_origin, m_destination) / m_speed;
    }

    TaskStatus OnUpdate() override {
        blackboard().isAttacking = false;
        // The negated form also ends the task when the duration is not a number, as with distance
        // 0 at speed 0; a plain m_time >= m_duration would be false there and let it run on.
        if (!(m_time < m_duration)) return TaskStatus::Success;
        DisableNavigation();
        blackboard().velocity = 0;
        blackboard().isFalling = true;
        // The time is advanced after the position is set, so the first update still shows the
        // starting point and the last one can stop short of the end. OnEnd closes that gap.
        SetPosition(engine::Lerp(m_origin, m_destination, m_animationCurve->Evaluate(ProgressOf(m_time, m_duration))));
        m_navMeshAgent->baseOffset = Position().y;
        m_navMeshAgent->speed = m_speed;
        m_time += DeltaTime();
        return TaskStatus::Running;
    }

    void OnEnd() override {
        // With the field off, isFalling stays true after landing until something else clears it,
        // for instance SetHeroIsFalling.
        if (updateFallingBlackboardWhenCompleted) blackboard().isFalling = false;
        m_navMeshAgent->baseOffset = 0;
        // Sets the exact end point, also for a fall that was cut short in mid-air. The offset has
        // to go to 0 along with it, as it is what counts as the hero's height.
        SetPosition(m_destination);
        blackboard().flightDown = false;
        blackboard().flightUp = false;
        SetFlying(false);
    }

    bool updateFallingBlackboardWhenCompleted = true;
    const engine::AnimationCurve* m_animationCurve = nullptr;
    Vector3 m_origin{0};
    Vector3 m_destination{0};
    float m_speed = 0;
    float m_time = 0;
    float m_duration = 0;
};

}  // namespace

// A new task class has to be added to this list before a tree file can use it. WalkAction and
// TravelAction are mere bases and stay out.
void RegisterMovementTasks() {
    engine::RegisterTasks<CalculatePath, FallToGround, Flight, GetFlyingParams, GetNextTileFromPath,
                          GetPositionFromTile, GetTileFromHero, LookAt, LookEnemy, MoveToNextTile, MoveToTarget,
                          POIReached, RecenterTile, SetHeroIsFalling, SetPOIAsDestination, SetRegroupAnimation,
                          SetRemainingDistance, SetSpawnPointAsDestination, SetStoppingDistance, StopNavigation,
                          UnsetRegroupAnimation, TeleportToTile>();
}

}  // namespace kinfolds::loops
