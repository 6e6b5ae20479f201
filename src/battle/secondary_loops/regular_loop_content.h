#pragma once

#include <map>

#include "battle/loops/loop_generators.h"
#include "battle/loops/loop_reward_provider.h"
#include "content/catalog/consumer_table.h"
#include "foundation/kernel/value_types.h"

namespace kinfolds::battle {

// Answers questions about a regular loop from the content. "Level" is the loop's rank throughout.
// A loop or level without its rows throws MissingContentException.
class RegularLoopManagedContent {
public:
    // Loop content id to level to the id of the rank-up row.
    using RankIndex = std::map<int, std::map<int, int>>;

    // What the three kinds of enemy rule have in common.
    struct EnemyRule {
        int enemyCompSize = 1;
        int enemyCopies = 1;
        std::vector<std::string> heroPoolSkus;
        bool isFixedPool = false;
    };

    explicit RegularLoopManagedContent(const content::IKinfoldsContentCatalog& catalog);

    // Never null.
    const content::ISlRankUpsDefinition* GetDefinitionByLoopLevel(int loopContentId, int level) const;
    const RankIndex& GetSloopRanks() const;

    // A row of whichever rule table holds the rank's sku, or null.
    const content::IConsumerDefinition* GetSlEnemiesRuleDefinition(int loopContentId, int level) const;
    const content::IConsumerDefinition* GetSlAllyRulesDefinition(int loopContentId, int level) const;
    // The defaults for a rank without a rule.
    EnemyRule GetEnemyRule(int loopContentId, int level) const;
    const content::ISlScalingRuleDefinition* GetScalingRuleDefinition(int loopContentId, int level) const;
    int GetEnemiesStartingLevel(int loopContentId, int level) const;
    int GetEnemiesStartingRank(int loopContentId, int level) const;
    // How many heroes the player may send.
    Range GetHeroAmountRequirements(int loopContentId, int level) const;

    std::string GetEndReward(int loopContentId, int level) const;
    // For both conditions 0 means none.
    int GetEndTimeCondition(int loopContentId, int level) const;
    int GetEndWaveCondition(int loopContentId, int level) const;
    int GetInitialWave(int loopContentId, int level) const;
    float GetWaveBaseRewardMultiplier(int loopContentId, int level) const;

    // Hero content ids, each once.
    std::vector<int> GetAllPossibleEnemies(int loopContentId, int level) const;
    // An expression of all that the loop's milestones pay at any rank; empty without milestones.
    std::string GetPotentialRewards(int loopContentId, int level) const;

    const content::IHeroTable* heroTable;
    const content::ISlRankUpsTable* sloopsRankTable;
    const content::ISlStartingDifficultyTable* startingRuleDiffcultyTable;
    const content::IRankTable* rankTable;
    const content::ISecondaryLoopsTable* secondaryLoopsTable;
    const content::ISlEnemyRuleFixedPoolTable* enemyRuleFixedPoolTable;
    const content::ISlEnemyRuleVariableAttemptTable* enemyRuleVariableAttemptTable;
    const content::ISlEnemyRuleVariableTimeTable* enemyRuleVariableTimeTable;
    const content::ISlAllyRulesFixedTable* allyRulesFixedTable;
    const content::ISlAllyRulesMinMaxTable* allyRulesMinMaxTable;
    const content::ISlHeroPoolTable* heroPoolsTable;
    const content::ISlScalingRuleTable* scalingRulesTable;
    const content::ISlRewardMilestonesTable* rewardMilestonesTable;
    const content::ISlWaveBasedRewardsPerRankTable* waveBasedRewardsPerRankTable;

private:
    using RuleIndex = std::map<std::string, const content::IConsumerTable*>;

    RankIndex CalculateSloopRanksDictionary() const;
    RuleIndex SetUpEnemiesRulesDictionary() const;
    const content::ISlStartingDifficultyDefinition& GetStartingDifficulty(int loopContentId, int level) const;

    // Both are built on first use.
    mutable std::optional<RankIndex> m_sloopRanksDictionary;
    mutable std::optional<RuleIndex> m_enemyRulesTablesBySku;
};

// Draws each wave of a regular loop from the rank's hero pool, and scales it with the wave number.
class RegularLoopEnemiesGenerator : public LoopEnemiesGenerator {
public:
    RegularLoopEnemiesGenerator(int loopContentId, int loopLevel,
                                std::shared_ptr<ContentStatsCalculator> contentStatsCalculator,
                                std::shared_ptr<BaseStatsCalculator> baseStatsCalculator,
                                const content::IHeroTable* heroTable, const content::IRankTable* rankTable,
                                std::shared_ptr<RegularLoopManagedContent> managedContent,
                                std::shared_ptr<RegularStatsCalculator> regularStatsCalculator,
                                std::shared_ptr<TutorialStatsCalculator> tutorialStatsCalculator,
                                std::shared_ptr<RandomMD5> randomizer);

    std::vector<LoopMemberRawData> GetEnemiesDataForWave(int currentWave);
    LoopHeroRawBattleData GenerateEnemyRawData(const std::string& sku, int currentWave) const;
    int GetEnemyLevel(int currentWave) const;
    int GetEnemyRank(int currentWave, int minimumRank) const;

private:
    std::shared_ptr<RegularLoopManagedContent> m_managedContent;
    std::shared_ptr<RegularStatsCalculator> m_regularStatsCalculator;
    int m_loopContentId;
    int m_loopLevel;
    RegularLoopManagedContent::EnemyRule m_enemyRule;
    const content::ISlScalingRuleDefinition* m_scalingRulesDefinition;
    int m_enemiesStartingLevel;
    int m_enemiesStartingRankValue;
};

// Pays for each wave the highest milestone that divides its number, and the rank's reward at the end.
class RegularLoopRewardProvider : public LoopRewardProvider {
public:
    RegularLoopRewardProvider(int loopContentId, int loopLevel,
                              std::shared_ptr<RegularLoopManagedContent> managedContent,
                              const content::IKinfoldsContentCatalog& catalog, std::shared_ptr<RandomMD5> randomizer);

protected:
    RewardPackResult CalculateEndLoopReward() override;
    RewardPackResult CalculateWaveReward(int completedWave) override;
    RewardPackResult CalculateEnemyReward(int) override { return RewardPackResult::Empty; }

private:
    const content::ISlWaveBasedRewardsPerRankDefinition* FindWaveReward(int completedWave) const;
    RewardPackResult Draw(std::string_view expression);

    int m_loopContentId;
    int m_loopLevel;
    std::shared_ptr<RegularLoopManagedContent> m_managedContent;
    const content::IKinfoldsContentCatalog& m_kinfoldsContentCatalog;
    std::shared_ptr<RandomMD5> m_randomizer;
    std::vector<const content::ISlRewardMilestonesDefinition*> m_loopsRewardsMilestones;
};

}  // namespace kinfolds::battle
