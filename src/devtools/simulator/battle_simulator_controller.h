#pragma once

#include "battle/loops/loop_factory.h"
#include "battle/loops/loop_generators.h"
#include "loops/control/loop_client_controller_base.h"
#include "loops/states/loop_actions.h"

namespace kinfolds::devtools {

class BattleSimulatorConfig;
class BattleSimulatorController;

// Brings the configured enemies as every wave, so that each wave of a simulated battle is the same.
class BattleSimulatorEnemiesGenerator : public battle::LoopEnemiesGenerator {
public:
    static constexpr int kFallbackContentId = 20001;

    BattleSimulatorEnemiesGenerator(const content::IHeroTable* heroTable, const content::IRankTable* rankTable,
                                    std::shared_ptr<battle::ContentStatsCalculator> contentStatsCalculator,
                                    std::shared_ptr<battle::BaseStatsCalculator> baseStatsCalculator,
                                    std::shared_ptr<battle::RegionStatsCalculator> regionStatsCalculator,
                                    std::shared_ptr<const BattleSimulatorConfig> config,
                                    std::shared_ptr<battle::RandomMD5> randomizer);

    // The wave number does not matter. Empty slots bring no enemy; the others keep their slots.
    std::vector<battle::LoopMemberRawData> GetEnemiesDataForWave(int wave) const;
    // The hero table's id, or the fallback hero's, with a warning, for a sku that the content lacks.
    static int ContentIdOf(const content::IHeroTable& heroTable, const std::string& sku, const char* warningFormat);

private:
    std::shared_ptr<battle::RegionStatsCalculator> m_regionStatsCalculator;
    std::shared_ptr<const BattleSimulatorConfig> m_config;
};

// Held by a state that the machine does not use: the idle-battle option has no place in the battle yet.
class LoopCheckForIdleBattleAction : public loops::LoopFSMAction {
public:
    LoopCheckForIdleBattleAction(const foundation::FSMState& owner, loops::LoopClientControllerBase& controller);

    bool OnUpdate(float dt) override;

private:
    BattleSimulatorController& m_simulatorController;
};

// The simulated battle on the real client battle code: the secondary loops' battle machine, with the landing named
// "HeroesLanding" and a "Debug" state, in both modes. Main-loop mode differs in the region and in how allies revive.
class BattleSimulatorController : public loops::LoopClientControllerBase {
public:
    BattleSimulatorController(std::shared_ptr<battle::MainLoopModel> model,
                              const content::IKinfoldsContentCatalog& catalog,
                              std::shared_ptr<battle::ILoopHealthProcessor> healthProcessor,
                              engine::Ref<loops::LoopView> loopView,
                              std::shared_ptr<BattleSimulatorEnemiesGenerator> enemiesGenerator,
                              std::shared_ptr<battle::LoopAlliesGenerator> alliesGenerator,
                              std::shared_ptr<battle::AbilityFactory> abilityFactory,
                              std::shared_ptr<battle::PassiveFactory> passiveFactory,
                              std::shared_ptr<battle::StatusEffectFactory> statusEffectFactory,
                              std::shared_ptr<battle::ILoopTargetingSystem> targetingSystem,
                              std::shared_ptr<battle::ILoopRewardProvider> rewardProvider,
                              std::shared_ptr<battle::MainLoopRegionController> regionController,
                              std::shared_ptr<BattleSimulatorConfig> config);

    battle::MainLoopModel* GetLoopModel() const override { return m_model; }
    std::vector<battle::LoopMemberRawData> GenerateNewWaveData() override;
    int GetStartingWave() const override { return 1; }
    int GetCurrentRegionIndex() const override;
    float GetSecondsForHeroToRevive() const override;
    std::string GetHeroNameToDisplay(const battle::HeroBattleInstance& hero) const override;
    bool IsSlotZeroUsed() const override { return false; }
    bool needsSyncs() const override { return false; }
    bool isCampaignLoop() const override { return false; }
    bool isMainLoop() const override { return m_isMainLoop; }
    bool teamRevive() const override { return m_isTeamRevive; }
    void SetMainLoop(bool value) { m_isMainLoop = value; }
    void SetTeamRevive(bool value) { m_isTeamRevive = value; }
    std::string currentRegionNameTid() const;
    int currentRegionId() const;
    const std::shared_ptr<BattleSimulatorConfig>& battleSimulatorConfig() const { return m_battleSimulatorConfig; }
    // Also destroys the view.
    void Destroy() override;

protected:
    void SetLoopModel(const std::shared_ptr<battle::LoopModel>& model) override;
    std::shared_ptr<foundation::FSM> ConstructFSM() override;

private:
    battle::MainLoopModel* m_model = nullptr;
    std::shared_ptr<battle::MainLoopRegionController> m_regionController;
    bool m_isMainLoop = false;
    bool m_isTeamRevive = false;
    std::shared_ptr<BattleSimulatorEnemiesGenerator> m_enemiesGenerator;
    std::shared_ptr<BattleSimulatorConfig> m_battleSimulatorConfig;
};

// The main loop's collaborators, built from the content as the main loop builds them, for the simulator's loader.
class BattleSimulatorLoopParts : public battle::LoopFactoryMain {
public:
    BattleSimulatorLoopParts(const content::IKinfoldsContentCatalog& catalog, int startRegion,
                             std::shared_ptr<battle::RandomMD5> rewardRandomizer,
                             const content::ISettingsMainLoopDefinition* settingsMainLoop);

    // Not used: the loader builds the controller itself.
    std::shared_ptr<battle::LoopControllerBase> CreateController() override { return nullptr; }

    const content::IHeroTable* heroTable() const { return m_heroTable; }
    const content::IRankTable* rankTable() const { return m_rankTable; }
    const std::shared_ptr<battle::ContentStatsCalculator>& contentStats() const { return m_contentStatsCalculator; }
    const std::shared_ptr<battle::BaseStatsCalculator>& baseStats() const { return m_baseStatsCalculator; }
    const std::shared_ptr<battle::RegionStatsCalculator>& regionStats() const { return m_regionStatsCalculator; }
    const std::shared_ptr<battle::PassiveFactory>& passives() const { return m_passiveFactory; }
    const std::shared_ptr<battle::StatusEffectFactory>& statusEffects() const { return m_statusEffectFactory; }
    const std::shared_ptr<battle::LoopAlliesGenerator>& allies() const { return m_alliesGenerator; }
    const std::shared_ptr<battle::MainLoopRegionController>& regions() const { return m_loopRegionController; }
    const std::shared_ptr<battle::MainLoopRewardsProvider>& rewards() const { return m_loopRewardsProvider; }
};

}  // namespace kinfolds::devtools
