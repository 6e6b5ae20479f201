#pragma once

#include "engine/scene/routine.h"
#include "loops/control/loop_client_controller_base.h"
#include "presentation/camera/camera_kinfolds_service.h"

namespace kinfolds::loops {

// To a camera that follows nobody in particular.
void ChangeBattleCamera(const LoopClientControllerBase& controller, BattleCameraTypes camera);

// One step of a configurable state of a shown battle.
class LoopFSMAction : public foundation::FSMAction {
public:
    LoopFSMAction(const foundation::FSMState& owner, LoopClientControllerBase& loopController)
        : FSMAction(owner), m_loopController(loopController), m_loopModel(*loopController.sharedLoopModel()) {}

protected:
    const BattleVisualConfig& Config() const { return m_loopController.battleCommander().battleVisualConfig(); }

    LoopClientControllerBase& m_loopController;
    battle::LoopModel& m_loopModel;
};

// Ends the fight once the wave is down.
class LoopAllEnemiesDeadAction : public LoopFSMAction {
public:
    using LoopFSMAction::LoopFSMAction;

    bool OnUpdate(float dt) override;
};

// Closes in on the last hero to fall: in slow motion for a heavy one, with a short freeze for a light one.
class LoopApplyKillCameraAction : public LoopFSMAction {
public:
    using LoopFSMAction::LoopFSMAction;

    void OnEnter() override;

private:
    engine::Routine HoldTimeScale(float scale, float realSeconds);
    engine::Routine Shake(engine::Vector3 position, float realSecondsBefore);
};

// Switches the camera once, some seconds of the loop's time after the state is entered.
class LoopSetCameraStateAction : public LoopFSMAction {
public:
    LoopSetCameraStateAction(const foundation::FSMState& owner, LoopClientControllerBase& loopController,
                             BattleCameraTypes cameraType, float delaySeconds)
        : LoopFSMAction(owner, loopController), m_changeCameraDelaySeconds(delaySeconds), m_cameraType(cameraType) {}

    void OnEnter() override;
    bool OnUpdate(float dt) override;

protected:
    float m_changeCameraDelaySeconds;

private:
    BattleCameraTypes m_cameraType;
    bool m_cameraChangeDone = false;
    float m_currentCameraChangeCooldown = 0;
};

// The switch to the camera that follows the fight.
class LoopChangeCameraToBasicBattle : public LoopSetCameraStateAction {
public:
    LoopChangeCameraToBasicBattle(const foundation::FSMState& owner, LoopClientControllerBase& loopController)
        : LoopSetCameraStateAction(owner, loopController, BattleCameraTypes::Blend, 0) {}

    void OnEnter() override;
    bool OnUpdate(float dt) override;

private:
    bool m_disabledFrameDamping = false;
};

// Calls the allies back to their spawn tiles and waits for the living ones. With no ally at all it waits for ever.
class LoopRegroupAction : public LoopFSMAction {
public:
    using LoopFSMAction::LoopFSMAction;

    void OnEnter() override;
    bool OnUpdate(float dt) override;
    void OnExit() override;
};

class LoopRemoveAllHeroesAction : public LoopFSMAction {
public:
    using LoopFSMAction::LoopFSMAction;

    void OnEnter() override { m_loopController.RemoveAllHeroesFromLoop(); }
};

// Makes everybody stand by for as long as the state lasts.
class LoopStandbyAction : public LoopFSMAction {
public:
    using LoopFSMAction::LoopFSMAction;

    void OnEnter() override { SetStandby(true); }
    void OnExit() override { SetStandby(false); }

private:
    void SetStandby(bool standby) const;
};

// Revives each fallen ally when its time has come.
class MainLoopReviveAlliesAction : public LoopFSMAction {
public:
    using LoopFSMAction::LoopFSMAction;

    bool OnUpdate(float dt) override;
};

// Revives the team once all of it has fallen.
class SecondaryLoopReviveAlliesAction : public LoopFSMAction {
public:
    using LoopFSMAction::LoopFSMAction;

    bool OnUpdate(float dt) override;
};

// Adds a state made of these actions, in this order, to a machine under construction.
template <class... Actions>
std::shared_ptr<foundation::FSMConfigurableState> AddActionState(foundation::FSM& machine, std::string name,
                                                                 LoopClientControllerBase& controller) {
    auto state = std::make_shared<foundation::FSMConfigurableState>(std::move(name), machine);
    (state->AddAction(std::make_shared<Actions>(*state, controller)), ...);
    machine.AddState(state);
    return state;
}

}  // namespace kinfolds::loops
