#pragma once

#include "battle/rewards/reward_pack_result.h"

#include <memory>
#include <string>
#include <vector>

namespace kinfolds::battle {

// Scales some currencies of every reward while a passive keeps it in the provider.
struct RewardModifier {
    float multiplier = 1;
    std::vector<std::string> allowedRewardSkus;
};

// What a loop pays for a kill, for a wave and at its end.
class ILoopRewardProvider {
public:
    virtual ~ILoopRewardProvider() = default;

    virtual RewardPackResult GetOnEndLoopReward() = 0;
    virtual RewardPackResult GetRewardForWave(int completedWave) = 0;
    virtual RewardPackResult GetRewardFromEnemy(int enemyContentId) = 0;
    // Adds to `rewards` what GetRewardFromEnemy gives, with the same draws.
    virtual void AddRewardFromEnemy(int enemyContentId, RewardPackResult& rewards) {
        rewards.Add(GetRewardFromEnemy(enemyContentId));
    }
    // The same modifier may be added twice; a removal takes back one of them.
    virtual void AddRewardModifier(std::shared_ptr<const RewardModifier> modifier) = 0;
    virtual void RemoveRewardModifier(const std::shared_ptr<const RewardModifier>& modifier) = 0;
};

// Passes what a kind of loop calculates through the modifiers, in the order they were added.
class LoopRewardProvider : public ILoopRewardProvider {
public:
    RewardPackResult GetOnEndLoopReward() override;
    RewardPackResult GetRewardForWave(int completedWave) override;
    RewardPackResult GetRewardFromEnemy(int enemyContentId) override;
    // Asks for no memory once the result it keeps for scaling a kill's reward has room.
    void AddRewardFromEnemy(int enemyContentId, RewardPackResult& rewards) override;
    void AddRewardModifier(std::shared_ptr<const RewardModifier> modifier) override;
    void RemoveRewardModifier(const std::shared_ptr<const RewardModifier>& modifier) override;

protected:
    virtual RewardPackResult CalculateEndLoopReward() = 0;
    virtual RewardPackResult CalculateWaveReward(int completedWave) = 0;
    virtual RewardPackResult CalculateEnemyReward(int enemyContentId) = 0;
    // Adds to `reward` what CalculateEnemyReward gives, with the same draws.
    virtual void CalculateEnemyRewardInto(int enemyContentId, RewardPackResult& reward) {
        reward.Add(CalculateEnemyReward(enemyContentId));
    }

    RewardPackResult ProcessRewardModifiers(RewardPackResult reward) const;
    void ApplyRewardModifiers(RewardPackResult& reward) const;
    bool HasRewardModifiers() const { return !m_rewardModifiers.empty(); }

private:
    // AddRewardFromEnemy where there are modifiers, kept apart so that the kills of a loop without them go straight on.
    void AddScaledRewardFromEnemy(int enemyContentId, RewardPackResult& rewards);

    std::vector<std::shared_ptr<const RewardModifier>> m_rewardModifiers;
    RewardPackResult m_killReward;
};

// Pays nothing, for a loop that is only a show.
class MockLoopRewardProvider : public ILoopRewardProvider {
public:
    RewardPackResult GetOnEndLoopReward() override { return {}; }
    RewardPackResult GetRewardForWave(int) override { return {}; }
    RewardPackResult GetRewardFromEnemy(int) override { return {}; }
    void AddRewardModifier(std::shared_ptr<const RewardModifier>) override {}
    void RemoveRewardModifier(const std::shared_ptr<const RewardModifier>&) override {}
};

}  // namespace kinfolds::battle
