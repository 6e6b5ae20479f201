#pragma once

#include "battle/loops/loop_controller_base.h"
#include "engine/scene/fwd.h"
#include "foundation/services/service_locator.h"
#include "loops/control/battle_commander.h"
#include "loops/control/loop_events.h"
#include "loops/control/loop_time_manager.h"

namespace kinfolds::foundation {
class IMessengerService;
}

namespace kinfolds::loops {

// What a factory gives to a controller of any kind of shown loop.
struct ClientLoopParts {
    std::shared_ptr<battle::LoopModel> model;
    const content::IKinfoldsContentCatalog& catalog;
    std::shared_ptr<battle::ILoopHealthProcessor> damageProcessor;
    std::shared_ptr<battle::LoopAlliesGenerator> alliesGenerator;
    std::shared_ptr<battle::AbilityFactory> abilityFactory;
    std::shared_ptr<battle::PassiveFactory> passiveFactory;
    std::shared_ptr<battle::StatusEffectFactory> statusEffectFactory;
    std::shared_ptr<battle::ILoopTargetingSystem> targetingSystem;
    engine::Ref<LoopView> view;
};

// Runs a loop in real time. To the battle model's controller it adds a view, a clock whose speed can change, the state
// machine that the subclass builds, and the commander that ticks the machine and the heroes. Nothing runs by itself: a
// loader calls Update once a frame. Once its view is gone it stands still, and its model can still be read.
class LoopClientControllerBase : public battle::LoopControllerBase {
public:
    ~LoopClientControllerBase() override;

    void Update() override;
    // Lets the machine and the heroes go on while the clock, the view and the effects stand still.
    void UpdateLoopStateMachine();
    void Destroy() override;

    battle::HeroPtr GenerateHeroBattleInstance(std::shared_ptr<battle::HeroInstance> heroModel,
                                               const battle::BattleStatusData& battleStatus) override;
    // One of the player's heroes at full health.
    battle::HeroPtr GeneratePlayerHero(std::shared_ptr<battle::HeroInstance> heroModel, const battle::StatsData& stats);
    void AddHeroToLoop(battle::HeroPtr hero, int battleSlot) override;
    void AddNextEnemyWaveToLoop(battle::EnemyWave&& wave) override;
    void ProcessRewardsInRawData(battle::LoopRawState& state, const battle::RewardPackResult& rewards) const override;
    bool isStandalone() const override { return false; }
    // The wave at which a cleared loop starts again.
    virtual int GetStartingWave() const = 0;

    // Puts a hero on its spawn tile. One that is already dead lies down, and in the main loop gets its revive time.
    void SetUpHero(HeroBattleInstanceClient& hero) const;
    bool IsHeroInThisLoop(const battle::HeroBattleInstance& hero) const;
    bool AllHeroesHaveTransform() const;
    void ClearAllData();
    void CHEAT_ResetCurrentWave();

    // For the next battle set-up.
    void QueueVisualRestoreData(std::shared_ptr<const battle::LoopVisualRestoreData> data);
    void ClearVisualRestoreData() { m_visualRestoreData.reset(); }
    const std::shared_ptr<const battle::LoopVisualRestoreData>& GetVisualRestoreData() const {
        return m_visualRestoreData;
    }

    const engine::Ref<LoopView>& loopView() const { return m_loopView; }
    BattleCommander& battleCommander() const { return *m_battleCommander; }
    LoopTimeManager& loopTimeManager() { return m_loopTimeManager; }
    const LoopTimeManager& loopTimeManager() const { return m_loopTimeManager; }
    // The name of the innermost current state, such as "Fighting".
    std::string CurrentStateName() const;

protected:
    explicit LoopClientControllerBase(ClientLoopParts parts);

    void Initialize() override;
    virtual std::shared_ptr<foundation::FSM> ConstructFSM() = 0;

    void OnWaveComplete(int completedWaveNumber) override;
    void OnHeroRemoved(battle::HeroBattleInstance& hero) override;
    void OnEnemyKilled(battle::HeroBattleInstance& enemy) override;
    void OnAllyKilled(battle::HeroBattleInstance& ally) override;

    engine::Ref<LoopView> m_loopView;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messengerService;

private:
    LoopTimeManager m_loopTimeManager{*this};
    std::unique_ptr<BattleCommander> m_battleCommander;
    std::shared_ptr<const battle::LoopVisualRestoreData> m_visualRestoreData;
};

// Implemented by the controllers whose enemies the tutorial can make weaker or stronger.
class ITutorialLoopStatsAccess {
public:
    virtual ~ITutorialLoopStatsAccess() = default;

    virtual std::shared_ptr<battle::TutorialStatsCalculator> GetTutorialStatsCalculator() const = 0;
};

}  // namespace kinfolds::loops
