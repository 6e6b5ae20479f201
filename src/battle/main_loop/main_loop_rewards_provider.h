#pragma once

#include <utility>
#include <vector>

#include "battle/loops/loop_reward_provider.h"
#include "battle/rewards/reward_pack.h"
#include "content/tables/fwd.h"

namespace kinfolds::battle {

// The main loop pays for kills and nothing else. Each enemy's expression is parsed once.
class MainLoopRewardsProvider final : public LoopRewardProvider {
public:
    MainLoopRewardsProvider(const content::IKinfoldsContentCatalog& catalog,
                            const content::IMainLoopEnemyTable* mainLoopEnemiesTable,
                            std::shared_ptr<RandomMD5> randomizer);

    // A kill that no modifier scales goes from its enemy's pack straight into the bag. In line, for the main loop's
    // own controller, which gives every kill's reward here.
    void AddRewardFromEnemy(int enemyContentId, RewardPackResult& rewards) override {
        if (HasRewardModifiers()) [[unlikely]] {
            LoopRewardProvider::AddRewardFromEnemy(enemyContentId, rewards);
        } else if (FlatRewardPack* pack = PackOf(enemyContentId)) {
            pack->ConsolidateInto(*m_randomizer, rewards);
        }
    }

    // The source of the kills' rewards.
    RandomMD5& randomizer() const { return *m_randomizer; }

protected:
    RewardPackResult CalculateEndLoopReward() override { return RewardPackResult::Empty; }
    RewardPackResult CalculateWaveReward(int) override { return RewardPackResult::Empty; }
    RewardPackResult CalculateEnemyReward(int enemyContentId) override;
    void CalculateEnemyRewardInto(int enemyContentId, RewardPackResult& reward) override;

private:
    // Null, after an error line, for an id without row. Every kill asks, so the row is read once, when its pack is
    // parsed, and the look for a pack already read is in line.
    FlatRewardPack* PackOf(int enemyContentId) {
        for (auto& [id, pack] : m_rewardsByEnemyContentId) {
            if (id == enemyContentId) return &pack;
        }
        return ReadPackOf(enemyContentId);
    }
    // The same for an id first asked.
    FlatRewardPack* ReadPackOf(int enemyContentId);

    const content::IKinfoldsContentCatalog& m_catalog;
    const content::IMainLoopEnemyTable* m_mainLoopEnemiesTable;
    std::shared_ptr<RandomMD5> m_randomizer;
    // In the order first asked. A loop meets a few kinds of enemy, and a short scan is cheaper per kill than a hash.
    // Each pack is read flat, so that a kill's reward is its list of currencies.
    std::vector<std::pair<int, FlatRewardPack>> m_rewardsByEnemyContentId;
};

}  // namespace kinfolds::battle
