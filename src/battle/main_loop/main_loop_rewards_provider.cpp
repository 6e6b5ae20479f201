/*
 * Turns an enemy's content id into its reward: the first ask parses the row's expression into a
 * flat pack, and later asks consolidate that kept pack with the randomizer.
 */
#include "battle/main_loop/main_loop_rewards_provider.h"

#include "base/format.h"
#include "battle/rewards/rewards_parser.h"
#include "content/tables/main_loop_enemy.h"
#include "foundation/kernel/standalone_log.h"

namespace kinfolds::battle {

MainLoopRewardsProvider::MainLoopRewardsProvider(const content::IKinfoldsContentCatalog& catalog,
                                                 const content::IMainLoopEnemyTable* mainLoopEnemiesTable,
                                                 std::shared_ptr<RandomMD5> randomizer)
    : m_catalog(catalog), m_mainLoopEnemiesTable(mainLoopEnemiesTable), m_randomizer(std::move(randomizer)) {}

FlatRewardPack* MainLoopRewardsProvider::ReadPackOf(int enemyContentId) {
    const auto* enemy = m_mainLoopEnemiesTable->GetDefinition(enemyContentId);
    if (!enemy) {
        // Nothing is kept for a missing id, so each further ask looks it up and logs again.
        foundation::StandaloneLog::LogError(Format("Did not find enemy def with id {0}", enemyContentId));
        return nullptr;
    }
    auto pack = RewardsParser::ParseRewardPack(enemy->Reward(), &m_catalog, true);
    // The pointer goes into a vector, so it holds only until another new id is added, which may
    // move the packs.
    return &m_rewardsByEnemyContentId.emplace_back(enemyContentId, FlatRewardPack(std::move(pack))).second;
}

RewardPackResult MainLoopRewardsProvider::CalculateEnemyReward(int enemyContentId) {
    FlatRewardPack* pack = PackOf(enemyContentId);
    return pack ? pack->pack().Consolidate(*m_randomizer) : RewardPackResult{};
}

void MainLoopRewardsProvider::CalculateEnemyRewardInto(int enemyContentId, RewardPackResult& reward) {
    // Without a pack, `reward` stays as the caller passed it.
    if (FlatRewardPack* pack = PackOf(enemyContentId)) pack->ConsolidateInto(*m_randomizer, reward);
}

}  // namespace kinfolds::battle
