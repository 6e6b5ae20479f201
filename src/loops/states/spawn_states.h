#pragma once

#include "engine/scene/math.h"
#include "loops/states/loop_states.h"

namespace kinfolds::loops {

// What the states that bring heroes onto the field share. A hero first waits out of sight, and is moved to its place in
// the frame in which its landing animation starts.
class LoopSpawnHeroesStateBase : public LoopFSMState {
public:
    using LoopFSMState::LoopFSMState;

protected:
    struct Lander {
        battle::HeroPtr hero;
        engine::Vector3 finalPosition;
    };
    using Landers = std::vector<Lander>;

    // The living ones, shuffled.
    static battle::HeroList SetHeroesToProcess(const battle::HeroList& heroes);
    // Gives the hero its tile and moves it out of sight. Without a tile it stays where it is and does not land.
    static void SetHeroStartAndEndPositions(const battle::HeroPtr& hero, const battle::TilePtr& tile, Landers& landers);
    static Landers PrepareOnSpawnTiles(const battle::HeroList& heroes);

    void MoveToFinalPosition(const Lander& lander) const;
    // One after another; it ends when the last has played enough of its landing.
    engine::Routine Land(Landers landers);

private:
    bool HasLanded(const battle::HeroPtr& hero) const;
};

// Brings in the next wave. A campaign shows its enemies on their spots while the player prepares, and puts them on
// their tiles when the state is left.
class LoopSpawnEnemiesState : public LoopSpawnHeroesStateBase {
public:
    using LoopSpawnHeroesStateBase::LoopSpawnHeroesStateBase;

    void OnEnter() override;
    void OnExit() override;

    engine::Routine SpawnEnemies(bool withLanding, bool onBattleSpots);
};

// Lands the allies before the first wave.
class LoopAlliedHeroesLandingState : public LoopSpawnHeroesStateBase {
public:
    using LoopSpawnHeroesStateBase::LoopSpawnHeroesStateBase;

    void OnEnter() override;

    engine::Routine LandAllies();
};

// Lands both sides at once.
class LoopAllHeroesLandingState : public LoopFSMState {
public:
    LoopAllHeroesLandingState(const std::string& name, foundation::FSM& owner, LoopClientControllerBase& loopController)
        : LoopFSMState(name, owner, loopController),
          m_loopAlliedHeroesLandingState(name, owner, loopController),
          m_loopSpawnEnemiesState(name, owner, loopController) {}

    void OnEnter() override;

private:
    // Never entered; they lend their routines.
    LoopAlliedHeroesLandingState m_loopAlliedHeroesLandingState;
    LoopSpawnEnemiesState m_loopSpawnEnemiesState;
};

// The idle battle's fight, in which every fallen enemy is replaced by one that lands on either side of the field.
class LoopEndlessFightingState : public LoopSpawnHeroesStateBase {
public:
    LoopEndlessFightingState(std::string name, foundation::FSM& owner, AFKLoopControllerClient& controller);

    void OnUpdate(float dt) override;

private:
    engine::Routine SpawnReplacements();

    AFKLoopControllerClient& m_aFKLoopController;
};

}  // namespace kinfolds::loops
