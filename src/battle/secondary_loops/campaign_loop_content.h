#pragma once

#include "battle/loops/loop_generators.h"
#include "battle/loops/loop_reward_provider.h"
#include "foundation/kernel/value_types.h"

namespace kinfolds::battle {

// Answers questions about a campaign from the content. Chapters, stages and waves count from 1,
// and a campaign loop's content id is the id of its campaign row. A position that does not exist
// gives null, 0 or nothing; a campaign without its rule rows throws KeyNotFoundException.
class CampaignLoopManagedContent {
public:
    explicit CampaignLoopManagedContent(const content::IKinfoldsContentCatalog& catalog);

    const content::ICampaignLoopChapterDefinition* GetChapterDefinitionByCampaignChapter(int loopContentId,
                                                                                         int chapter) const;
    const content::ICampaignLoopStageDefinition* GetStageDefinitionByCampaignChapterAndStage(int loopContentId,
                                                                                             int chapter,
                                                                                             int stage) const;
    const content::ICampaignLoopWaveDefinition* GetWavesDefinitionByCampaignChapterStageAndWave(int loopContentId,
                                                                                                int chapter, int stage,
                                                                                                int wave) const;

    // Seconds of battle; 0 for no limit.
    int GetEndTimeCondition(int campaignId) const;
    int GetNumberOfCompletedWavesToWin(int campaignId) const;
    int GetAmountOfChapters(int campaignId) const;
    int GetMaxStageOfChapter(int campaignId, int chapter) const;
    // How many heroes the player may send.
    Range GetHeroAmountRequirements(int campaignId) const;
    // Hero content ids, each once.
    std::vector<int> GetAllPossibleEnemies(int loopContentId, int chapter, int stage) const;
    // The same, of the waves that a victory fights: as many as it takes to win, or all of them where time decides.
    std::vector<int> GetEnemiesOfAVictory(int loopContentId, int chapter, int stage) const;
    // The stage's reward expression.
    std::string GetPotentialRewards(int loopContentId, int chapter, int stage) const;

    const content::IKinfoldsContentCatalog& kinfoldsContentCatalog;
    const content::ICampaignLoopTable* campaignLoopTable;
    const content::ICampaignLoopChapterTable* campaignLoopChapterTable;
    const content::ICampaignLoopStageTable* campaignLoopStageTable;
    const content::ICampaignLoopWaveTable* campaignLoopWaveTable;
    const content::ICampaignLoopRuleTable* campaignLoopRulesTable;
    const content::ISlAllyRulesMinMaxTable* allyRulesMinMaxTable;
    const content::IMainLoopStatModifierTable* mainLoopStatModifierTable;
    const content::IHeroTable* heroTable;
    const content::ISlRankUpsTable* sloopsRankTable;
    const content::ISecondaryLoopsTable* secondaryLoopsTable;
    const content::ISlEnemyRuleFixedPoolTable* enemyRuleFixedPoolTable;
    const content::ISlEnemyRuleVariableAttemptTable* enemyRuleVariableAttemptTable;
    const content::ISlEnemyRuleVariableTimeTable* enemyRuleVariableTimeTable;
    const content::ISlHeroPoolTable* heroPoolsTable;

private:
    const content::ICampaignLoopRuleDefinition& GetRule(int campaignId) const;
};

// Builds the enemies that a wave row lists; nothing is drawn. Lists that are too short are
// logged and worked around, and a wave that does not exist is logged and empty.
class CampaignLoopEnemiesGenerator : public LoopEnemiesGenerator {
public:
    CampaignLoopEnemiesGenerator(int loopContentId, std::shared_ptr<ContentStatsCalculator> contentStatsCalculator,
                                 std::shared_ptr<BaseStatsCalculator> baseStatsCalculator,
                                 std::shared_ptr<TutorialStatsCalculator> tutorialStatsCalculator,
                                 const content::IHeroTable* heroTable, const content::IRankTable* rankTable,
                                 std::shared_ptr<CampaignLoopManagedContent> managedContent,
                                 std::shared_ptr<RandomMD5> randomizer);

    virtual std::vector<LoopMemberRawData> GetEnemiesDataForWave(int currentWave, int chapterNumber, int stageNumber);

private:
    struct WaveLists;

    LoopHeroRawBattleData GenerateEnemy(const WaveLists& wave, int index) const;
    StatsData ApplyWaveModifier(const StatsData& stats, const WaveLists& wave, int index) const;

    int m_loopContentId;
    std::shared_ptr<CampaignLoopManagedContent> m_loopContentManager;
};

// Gives the same lone enemy for every wave, to try a campaign battle without wave rows.
class MockCampaignLoopEnemiesGenerator : public CampaignLoopEnemiesGenerator {
public:
    using CampaignLoopEnemiesGenerator::CampaignLoopEnemiesGenerator;

    std::vector<LoopMemberRawData> GetEnemiesDataForWave(int currentWave, int chapterNumber, int stageNumber) override;
    LoopHeroRawBattleData GenerateEnemyRawData(const std::string& sku, int currentStage) const;
};

// A campaign battle pays its stage's reward at the end and nothing before. A stage that does not
// exist is logged and pays nothing.
class CampaignLoopStageRewardProvider : public LoopRewardProvider {
public:
    CampaignLoopStageRewardProvider(int loopContentId, int chapterNumber, int stageNumber,
                                    std::shared_ptr<RandomMD5> randomizer,
                                    std::shared_ptr<CampaignLoopManagedContent> managedContent);

    // For any stage, with this provider's modifiers.
    RewardPackResult GetStageReward(int loopContentId, int chapterNumber, int stageNumber);

protected:
    RewardPackResult CalculateEndLoopReward() override;
    RewardPackResult CalculateWaveReward(int) override { return RewardPackResult::Empty; }
    RewardPackResult CalculateEnemyReward(int) override { return RewardPackResult::Empty; }

private:
    RewardPackResult DrawStageReward(int loopContentId, int chapterNumber, int stageNumber);

    int m_loopContentId;
    int m_loopChapter;
    int m_loopStage;
    std::shared_ptr<RandomMD5> m_randomizer;
    std::shared_ptr<CampaignLoopManagedContent> m_loopManagedContent;
};

}  // namespace kinfolds::battle
