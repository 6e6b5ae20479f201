/*
 * Scales what a derived class calculates by the modifiers held at that moment. The getters return
 * a pack of their own, while the adding call puts a kill into the caller's total. A modifier added
 * or removed changes later rewards only.
 */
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

// Without modifiers a kill's amounts go straight in. With them, each kill's are scaled, and rounded, on their own.
void LoopRewardProvider::AddRewardFromEnemy(int enemyContentId, RewardPackResult& rewards) {
    if (m_rewardModifiers.empty()) [[likely]] {
        CalculateEnemyRewardInto(enemyContentId, rewards);
    } else {
        AddScaledRewardFromEnemy(enemyContentId, rewards);
    }
}

[[gnu::noinline]] void LoopRewardProvider::AddScaledRewardFromEnemy(int enemyContentId, RewardPackResult& rewards) {
    // The kept result still holds the kill before, which would be paid again.
    m_killReward.Clear();
    CalculateEnemyRewardInto(enemyContentId, m_killReward);
    // Scaled before it joins the total, or earlier kills would be scaled again: at a multiplier of
    // 2, two kills of 10 would give 60, not 40.
    ApplyRewardModifiers(m_killReward);
    rewards.Add(m_killReward);
}

void LoopRewardProvider::AddRewardModifier(std::shared_ptr<const RewardModifier> modifier) {
    m_rewardModifiers.push_back(std::move(modifier));
}

void LoopRewardProvider::RemoveRewardModifier(const std::shared_ptr<const RewardModifier>& modifier) {
    RemoveFirst(m_rewardModifiers, modifier);
}

RewardPackResult LoopRewardProvider::ProcessRewardModifiers(RewardPackResult reward) const {
    ApplyRewardModifiers(reward);
    return reward;
}

void LoopRewardProvider::ApplyRewardModifiers(RewardPackResult& reward) const {
    for (const auto& modifier : m_rewardModifiers) {
        // Each modifier works on what the one before left: 2 and then 3 on one currency make 6
        // times the amount.
        reward.Multiply(modifier->multiplier, false, modifier->allowedRewardSkus);
    }
}

}  // namespace kinfolds::battle
