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
    void AddRewardModifier(std::shared_ptr<const RewardModifier> modifier) override;
    void RemoveRewardModifier(const std::shared_ptr<const RewardModifier>& modifier) override;

protected:
    virtual RewardPackResult CalculateEndLoopReward() = 0;
    virtual RewardPackResult CalculateWaveReward(int completedWave) = 0;
    virtual RewardPackResult CalculateEnemyReward(int enemyContentId) = 0;

    RewardPackResult ProcessRewardModifiers(RewardPackResult reward) const;

private:
    std::vector<std::shared_ptr<const RewardModifier>> m_rewardModifiers;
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
