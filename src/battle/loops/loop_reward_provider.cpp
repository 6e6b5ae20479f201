#include "battle/loops/loop_reward_provider.h"

#include "base/collections.h"

namespace kinfolds::battle {

RewardPackResult LoopRewardProvider::GetOnEndLoopReward() {
    return ProcessRewardModifiers(CalculateEndLoopReward());
}

RewardPackResult LoopRewardProvider::GetRewardForWave(int completedWave) {
    return ProcessRewardModifiers(CalculateWaveReward(completedWave));
}

RewardPackResult LoopRewardProvider::GetRewardFromEnemy(int enemyContentId) {
    return ProcessRewardModifiers(CalculateEnemyReward(enemyContentId));
}

void LoopRewardProvider::AddRewardModifier(std::shared_ptr<const RewardModifier> modifier) {
    m_rewardModifiers.push_back(std::move(modifier));
}

void LoopRewardProvider::RemoveRewardModifier(const std::shared_ptr<const RewardModifier>& modifier) {
    RemoveFirst(m_rewardModifiers, modifier);
}

RewardPackResult LoopRewardProvider::ProcessRewardModifiers(RewardPackResult reward) const {
    for (const auto& modifier : m_rewardModifiers) {
        reward.Multiply(modifier->multiplier, false, modifier->allowedRewardSkus);
    }
    return reward;
}

}  // namespace kinfolds::battle
