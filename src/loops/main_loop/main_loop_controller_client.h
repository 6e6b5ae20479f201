#pragma once

#include "battle/loops/loop_factory.h"
#include "battle/main_loop/main_loop_region_controller.h"
#include "engine/scene/math.h"
#include "loops/control/loop_client_controller_base.h"

namespace kinfolds::loops {

class LoopClickerController;
class MainLoopSyncModule;

// The endless battle of the player's kinfold, in real time. A wave runs: regroup, sync with the server, land the
// enemies, fight. At its end the kills become pending rewards and wait for the next sync.
//
// Every slot here is a battle position, from 1 to 5.
class MainLoopControllerClient : public LoopClientControllerBase {
public:
    MainLoopControllerClient(ClientLoopParts parts, std::shared_ptr<battle::MainLoopEnemiesGenerator> enemiesGenerator,
                             std::shared_ptr<battle::ILoopRewardProvider> rewardProvider,
                             std::shared_ptr<battle::MainLoopRegionController> regionController);
    ~MainLoopControllerClient() override;

    void Update() override;
    // Also destroys the view.
    void Destroy() override;
    // In the background the loop fights on unseen.
    void SetRunOnBackGround(bool runOnBackground);

    void ChangeHero(const std::string& heroInstanceId, int slot);
    void SwapBattlePositions(int position1, int position2);
    // These four do nothing for a slot that holds no hero of the player's.
    void RemoveHero(int slot);
    void ChangeHeroLevel(int newLevel, int slot);
    void ChangeHeroRank(int newRank, int slot);
    void ChangeHeroGear(const battle::HeroInstance& dressed, int slot);

    // Adds an ally to a running loop: it appears on its spawn tile and joins whatever the others are doing.
    void AddAllyToRunningLoop(const battle::HeroPtr& hero, int slot);
    // Sets the battle up again, after its heroes were replaced. A paused loop does so when it resumes.
    void RestartBattle();

    void ClickerActionPerformed(float viewportX, float viewportY);
    void OnClickActionSuccess(battle::HeroBattleInstance& targetHero);

    battle::MainLoopModel* GetLoopModel() const override { return m_model; }
    std::vector<battle::LoopMemberRawData> GenerateNewWaveData() override;
    int GetCurrentRegionIndex() const override { return m_regionController->GetCurrentRegionIndex(); }
    float GetSecondsForHeroToRevive() const override;
    bool IsSlotZeroUsed() const override { return false; }
    bool isMainLoop() const override { return true; }
    bool isCampaignLoop() const override { return false; }
    bool needsSyncs() const override { return true; }
    bool teamRevive() const override { return false; }
    int GetStartingWave() const override { return 1; }
    // An enemy's sku, or the name of the member whose hero it is.
    std::string GetHeroNameToDisplay(const battle::HeroBattleInstance& hero) const override;

    std::string currentRegionNameTid() const { return m_regionController->GetCurrentRegionNameTid(); }
    int GetKinfoldPower() const;
    battle::MainLoopRegionController& regionController() const { return *m_regionController; }
    MainLoopSyncModule& syncModule() const { return *m_syncModule; }
    LoopClickerController& clickerController() const { return *m_clickerController; }

protected:
    void Initialize() override;
    void SetLoopModel(const std::shared_ptr<battle::LoopModel>& model) override;
    std::shared_ptr<foundation::FSM> ConstructFSM() override;
    void OnWaveComplete(int completedWaveNumber) override;
    void OnEnemyKilled(battle::HeroBattleInstance& enemy) override;

private:
    struct Services;

    void OnRegionChanged(int oldRegionId, int newRegionId);
    battle::HeroPtr FindPlayerHero(int slot) const;
    void JoinRunningBattle(HeroBattleInstanceClient& ally) const;
    void RefreshStats(battle::HeroBattleInstance& hero) const;
    battle::HeroPtr TakeOutAndRebuild(int slot);

    battle::MainLoopModel* m_model = nullptr;
    std::shared_ptr<battle::MainLoopRegionController> m_regionController;
    std::shared_ptr<battle::MainLoopEnemiesGenerator> m_enemiesGenerator;
    // Enemy row ids, in kill order.
    std::vector<int> m_enemiesKilledInCurrentWave;
    std::unique_ptr<MainLoopSyncModule> m_syncModule;
    std::unique_ptr<LoopClickerController> m_clickerController;
    std::shared_ptr<foundation::FSM> m_battleMachine;
    std::unique_ptr<Services> m_services;
    // Ends the subscriptions to the view, the clicker and the regions.
    Owner m_subscriptions;
};

// Makes a MainLoopControllerClient.
class LoopFactoryMainClient : public battle::LoopFactoryMain {
public:
    LoopFactoryMainClient(const content::IKinfoldsContentCatalog& catalog, int startRegion,
                          std::shared_ptr<battle::RandomMD5> rewardRandomizer,
                          std::shared_ptr<battle::RandomMD5> enemyRandomizer,
                          const content::ISettingsMainLoopDefinition* settingsMainLoop, engine::Ref<LoopView> loopView);

    std::shared_ptr<battle::LoopControllerBase> CreateController() override;

private:
    engine::Ref<LoopView> m_loopView;
};

}  // namespace kinfolds::loops
