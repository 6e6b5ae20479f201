#pragma once

#include "battle/standalone/loop_standalone_controller_base.h"

namespace kinfolds::foundation {
class RandomChainAhead;
}

namespace kinfolds::battle {

// The main loop without frames. It never leaves its region: it fights the last wave over and over.
class MainLoopControllerStandalone : public LoopStandaloneControllerBase {
public:
    // As a seed: take one from the current time.
    static constexpr std::int64_t SeedFromClock = -1;

    MainLoopControllerStandalone(
        std::shared_ptr<LoopModel> model, const content::IKinfoldsContentCatalog& catalog,
        std::shared_ptr<ILoopHealthProcessor> damageProcessor, std::shared_ptr<MainLoopEnemiesGenerator> enemyProvider,
        std::shared_ptr<LoopAlliesGenerator> allyProvider, std::shared_ptr<AbilityFactory> abilityFactory,
        std::shared_ptr<PassiveFactory> passiveFactory, std::shared_ptr<StatusEffectFactory> statusEffectFactory,
        std::shared_ptr<ILoopTargetingSystem> targetingSystem, std::shared_ptr<ILoopRewardProvider> rewardProvider,
        std::shared_ptr<MainLoopRegionController> regionController);

    // A loop that goes on from a saved state, with its clock at 0.
    static std::shared_ptr<MainLoopControllerStandalone> FromInput(std::string_view stateJson,
                                                                   const content::IKinfoldsContentCatalog& catalog,
                                                                   std::int64_t rewardSeed, std::int64_t enemySeed);

    MainLoopModel* GetLoopModel() const override { return m_model; }
    const MainLoopEnemiesGenerator& enemyProvider() const { return *m_enemyProvider; }
    std::vector<LoopMemberRawData> GenerateNewWaveData() override;
    int GetCurrentRegionIndex() const override;
    float GetSecondsForHeroToRevive() const override;
    void ProcessRewardsInRawData(LoopRawState& state, const RewardPackResult& rewards) const override;
    bool IsSlotZeroUsed() const override { return false; }
    bool isMainLoop() const override { return true; }
    bool isCampaignLoop() const override { return false; }
    bool teamRevive() const override { return false; }

protected:
    void SetLoopModel(const std::shared_ptr<LoopModel>& model) override;
    void OnWaveComplete(int completedWaveNumber) override;
    void OnEnemyKilled(HeroBattleInstance& enemy) override;

private:
    MainLoopModel* m_model = nullptr;
    std::shared_ptr<MainLoopRegionController> m_regionController;
    std::shared_ptr<MainLoopEnemiesGenerator> m_enemyProvider;
    // The reward provider where it is the main loop's own, null for any other: every kill's reward goes straight to it.
    MainLoopRewardsProvider* m_mainLoopRewards = nullptr;
};

// A regular loop without frames. It keeps spawning past the end condition; the caller stops stepping.
class SecondaryLoopControllerStandalone : public LoopStandaloneControllerBase {
public:
    SecondaryLoopControllerStandalone(std::shared_ptr<LoopModel> model, const content::IKinfoldsContentCatalog& catalog,
                                      std::shared_ptr<ILoopHealthProcessor> damageProcessor,
                                      std::shared_ptr<RegularLoopEnemiesGenerator> enemiesGenerator,
                                      std::shared_ptr<LoopAlliesGenerator> allyProvider,
                                      std::shared_ptr<AbilityFactory> abilityFactory,
                                      std::shared_ptr<PassiveFactory> passiveFactory,
                                      std::shared_ptr<StatusEffectFactory> statusEffectFactory,
                                      std::shared_ptr<ILoopTargetingSystem> targetingSystem,
                                      std::shared_ptr<ILoopRewardProvider> rewardProvider);

    RegularLoopModel* GetLoopModel() const override { return m_model; }
    std::vector<LoopMemberRawData> GenerateNewWaveData() override;
    int GetCurrentRegionIndex() const override { return 1; }
    // Out of reach: allies come back only as a team.
    float GetSecondsForHeroToRevive() const override { return std::numeric_limits<float>::max(); }
    void ProcessRewardsInRawData(LoopRawState& state, const RewardPackResult& rewards) const override;
    bool IsSlotZeroUsed() const override { return true; }
    bool isMainLoop() const override { return false; }
    bool isCampaignLoop() const override { return false; }
    bool teamRevive() const override { return true; }

protected:
    void SetLoopModel(const std::shared_ptr<LoopModel>& model) override;
    void OnWaveComplete(int completedWaveNumber) override;

private:
    RegularLoopModel* m_model = nullptr;
    std::shared_ptr<RegularLoopEnemiesGenerator> m_enemiesGenerator;
};

// While it lives, a replay of more than `LongReplaySeconds` has the chains of its critical rolls and, in the main loop,
// of its kill rewards and its waves' enemies, which make most of its draws, worked out ahead, each on a worker. A
// shorter replay, and every battle on screen, is not worth a thread, nor is any replay on a single processor.
class LongReplayDraws {
public:
    static constexpr double LongReplaySeconds = 600;

    // `seconds` is the time the replay will cover.
    LongReplayDraws(const LoopControllerBase& loop, double seconds);
    ~LongReplayDraws();
    LongReplayDraws(const LongReplayDraws&) = delete;
    LongReplayDraws& operator=(const LongReplayDraws&) = delete;

    bool drawsAhead() const { return m_critical != nullptr; }

    // The processors the calling thread may run on, which a phone or a machine that pins it can make fewer than it
    // has.
    static int ProcessorsToRunOn();

private:
    std::unique_ptr<foundation::RandomChainAhead> m_critical;
    std::unique_ptr<foundation::RandomChainAhead> m_rewards;
    std::unique_ptr<foundation::RandomChainAhead> m_enemies;
};

// Replays the time that the player was away from the main loop, from the state saved on leaving.
class MainLoopBlackboxRunner {
public:
    MainLoopBlackboxRunner() = default;
    MainLoopBlackboxRunner(std::int64_t rewardSeed, std::int64_t enemySeed)
        : m_rewardSeed(rewardSeed), m_enemySeed(enemySeed) {}

    // Throws FormatException for a state that cannot be read.
    void RunBlackbox(const content::IKinfoldsContentCatalog& catalog, std::string_view stateJson, float elapsedTime);

    // These three need an earlier RunBlackbox.
    void ExecuteUpdates(float elapsedTime);
    // The loop's rewards, those it was saved with included, are in `rewardsGainFromAFK`.
    LoopRawState GetLoopRawState() const;
    LoopStandaloneActionsRecorder& GetActionsRecorder() const;

private:
    MainLoopControllerStandalone& Controller() const;

    std::shared_ptr<MainLoopControllerStandalone> m_loopController;
    std::int64_t m_rewardSeed = MainLoopControllerStandalone::SeedFromClock;
    std::int64_t m_enemySeed = MainLoopControllerStandalone::SeedFromClock;
};

}  // namespace kinfolds::battle
