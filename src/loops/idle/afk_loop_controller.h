#pragma once

#include "battle/loops/loop_factory.h"
#include "battle/loops/loop_generators.h"
#include "loops/control/loop_client_controller_base.h"

namespace kinfolds::presentation {
class CampaignAFKVisualConfig;
}

namespace kinfolds::loops {

class CampaignLoopData;

// A battle that never ends and never leaves its first wave: a fallen enemy only frees its slot.
class AFKLoopModel : public battle::LoopModel {
public:
    bool HasReachEndCondition() const override { return false; }
    void WaveComplete(int completedWaveNumber) override { onWaveComplete.Invoke(completedWaveNumber); }
    void EnemyKilled(battle::HeroBattleInstance& enemy) override;
};

// The enemies of a campaign stage without its bosses, and with no growth by level or rank.
class AFKLoopEnemiesGenerator : public battle::LoopEnemiesGenerator {
public:
    AFKLoopEnemiesGenerator(std::shared_ptr<battle::ContentStatsCalculator> contentStatsCalculator,
                            std::shared_ptr<battle::BaseStatsCalculator> baseStatsCalculator,
                            std::shared_ptr<battle::TutorialStatsCalculator> tutorialStatsCalculator,
                            const content::IHeroTable* heroTable, const content::IRankTable* rankTable,
                            std::shared_ptr<battle::CampaignLoopManagedContent> managedContent,
                            std::shared_ptr<battle::RandomMD5> enemyRandomizer);

    std::vector<battle::LoopMemberRawData> GetEnemiesDataForWave(int wave, int chapter, int stage) const;
    // The position counts from 0 and the indexes from 1.
    static bool IsEnemyABoss(const std::vector<int>& bossIndexes, int position);

private:
    std::shared_ptr<battle::CampaignLoopManagedContent> m_loopContentManager;
};

// Runs the show behind the campaign screen.
class AFKLoopControllerClient : public LoopClientControllerBase {
public:
    AFKLoopControllerClient(std::shared_ptr<CampaignLoopData> loopData, ClientLoopParts parts,
                            std::shared_ptr<AFKLoopEnemiesGenerator> enemiesGenerator);

    AFKLoopModel* GetLoopModel() const override { return m_model; }
    std::vector<battle::LoopMemberRawData> GenerateNewWaveData() override;
    // Fills only the slots that no living enemy holds.
    battle::HeroList SpawnNextWaveOfEnemies(const std::vector<battle::LoopMemberRawData>& enemies) override;
    int GetCurrentRegionIndex() const override { return 0; }
    float GetSecondsForHeroToRevive() const override { return 0; }
    bool IsSlotZeroUsed() const override { return false; }
    bool isMainLoop() const override { return false; }
    bool isCampaignLoop() const override { return false; }
    bool needsSyncs() const override { return false; }
    bool teamRevive() const override { return false; }
    int GetStartingWave() const override { return 1; }

    // Asks the fighting state for a replacement.
    bool hasEnemySpawnAfterOtherDied = false;

protected:
    void SetLoopModel(const std::shared_ptr<battle::LoopModel>& model) override;
    std::shared_ptr<foundation::FSM> ConstructFSM() override;
    void OnEnemyKilled(battle::HeroBattleInstance& enemy) override;

private:
    AFKLoopModel* m_model = nullptr;
    std::shared_ptr<CampaignLoopData> m_campaignLoopData;
    std::shared_ptr<AFKLoopEnemiesGenerator> m_enemiesGenerator;
};

// Makes an AFKLoopControllerClient.
class LoopFactoryAFKClient : public battle::LoopFactory {
public:
    LoopFactoryAFKClient(const content::IKinfoldsContentCatalog& catalog, engine::Ref<LoopView> loopView,
                         std::shared_ptr<CampaignLoopData> loopData,
                         std::shared_ptr<const CampaignAFKVisualConfig> campaignAFKVisualConfig);

    std::shared_ptr<battle::LoopControllerBase> CreateController() override;

private:
    engine::Ref<LoopView> m_loopView;
    std::shared_ptr<CampaignLoopData> m_loopData;
    std::shared_ptr<const CampaignAFKVisualConfig> m_campaignAFKVisualConfig;
};

}  // namespace kinfolds::loops
