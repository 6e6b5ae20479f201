#pragma once

#include "engine/scene/routine.h"
#include "loops/control/loop_client_controller_base.h"

namespace kinfolds::loops {

// A state of a shown battle. The routines that states start run on the loop's view: they go on after their state is
// left, and their closing event reaches whichever state is current then.
class LoopFSMState : public foundation::FSMState {
public:
    LoopFSMState(std::string name, foundation::FSM& owner, LoopClientControllerBase& loopController)
        : FSMState(std::move(name), owner), m_loopController(loopController) {}

protected:
    battle::LoopModel& Model() const { return *m_loopController.sharedLoopModel(); }
    const BattleVisualConfig& Config() const { return m_loopController.battleCommander().battleVisualConfig(); }
    // A routine must ask again after every wait.
    bool IsStillInLoop(const battle::HeroPtr& hero) const;
    void StartRoutine(engine::Routine routine) const;

    LoopClientControllerBase& m_loopController;
};

// Waits for the environment, the grid and every hero's view.
class LoopWaitingForLoadState : public LoopFSMState {
public:
    using LoopFSMState::LoopFSMState;

    void OnUpdate(float dt) override;
};

// Puts everybody on the field. A battle that was under way is restored from the queued visual snapshot when that still
// fits, and by a rule of thumb otherwise.
class LoopSetUpBattleState : public LoopFSMState {
public:
    using LoopFSMState::LoopFSMState;

    void OnEnter() override;

private:
    void RestoreVisuals() const;
    void RestoreEffects(const battle::LoopVisualRestoreData& snapshot) const;
    void RestoreSameWave(const battle::LoopVisualRestoreData& snapshot) const;
};

// Starts the idle battle in mid-fight.
class LoopSetUpAFKBattleState : public LoopFSMState {
public:
    using LoopFSMState::LoopFSMState;

    void OnEnter() override;
};

// Syncs the main loop with the server. It counts its timeout in the loop's time, so a frozen loop never gives up.
class LoopProcessingSyncState : public LoopFSMState {
public:
    static constexpr float SyncRequestTimeout = 5;

    LoopProcessingSyncState(std::string name, foundation::FSM& owner, MainLoopControllerClient& mainLoopController);

    void OnEnter() override;
    void OnUpdate(float dt) override;

private:
    MainLoopControllerClient& m_mainLoopController;
    float m_currentTimeoutCooldown = 0;
};

// Sends the heroes into the fight one after another, the enemies first.
class LoopLiftAttackRestrictionState : public LoopFSMState {
public:
    using LoopFSMState::LoopFSMState;

    void OnEnter() override;

private:
    engine::Routine LiftRestrictions(battle::HeroList enemies, battle::HeroList allies);
    engine::Routine LiftRestrictionsOf(battle::HeroList heroes, float secondsAfterEach);
};

// Adds a state to a machine under construction.
template <class State, class Controller>
std::shared_ptr<State> AddLoopState(foundation::FSM& machine, std::string name, Controller& controller) {
    auto state = std::make_shared<State>(std::move(name), machine, controller);
    machine.AddState(state);
    return state;
}

}  // namespace kinfolds::loops
