/*
 * Declares the on-screen controller of a regular loop and the factories for its two forms. The
 * common factory base supplies the model, the enemies generator and the reward provider, so both
 * forms start from the same content, and each derived factory adds its own abilities and
 * targeting. The controller takes its waves from the generator and adds a reward to the model
 * after each one.
 */
#pragma once

#include "battle/loops/loop_factory.h"
#include "loops/control/loop_client_controller_base.h"

namespace kinfolds::loops {

class RegularLoopData;

// A regular loop on screen: wave after wave until an end condition holds, with a reward for each.
class RegularLoopControllerClient : public LoopClientControllerBase, public ITutorialLoopStatsAccess {
public:
    // The managed content is the factory's own object, shared so that the controller can look up
    // the starting wave later.
    RegularLoopControllerClient(ClientLoopParts parts,
                                std::shared_ptr<battle::RegularLoopEnemiesGenerator> enemiesGenerator,
                                std::shared_ptr<battle::ILoopRewardProvider> rewardProvider,
                                std::shared_ptr<battle::RegularLoopManagedContent> managedContent);

    // Null until SetLoopModel has run. GenerateNewWaveData, OnWaveComplete and GetStartingWave use
    // the same pointer without a check, so the model has to be set first.
    battle::RegularLoopModel* GetLoopModel() const override { return m_model; }
    std::vector<battle::LoopMemberRawData> GenerateNewWaveData() override;
    int GetCurrentRegionIndex() const override { return 1; }
    // Out of reach: allies come back only as a team.
    float GetSecondsForHeroToRevive() const override { return std::numeric_limits<float>::max(); }
    bool IsSlotZeroUsed() const override { return true; }
    bool isMainLoop() const override { return false; }
    bool isCampaignLoop() const override { return false; }
    bool needsSyncs() const override { return false; }
    // Goes with the unreachable time above: with false here as well, fallen allies would have no
    // way back, as in a campaign stage.
    bool teamRevive() const override { return true; }
    std::string GetHeroNameToDisplay(const battle::HeroBattleInstance& hero) const override;
    int GetStartingWave() const override;
    std::shared_ptr<battle::TutorialStatsCalculator> GetTutorialStatsCalculator() const override;

protected:
    void SetLoopModel(const std::shared_ptr<battle::LoopModel>& model) override;
    std::shared_ptr<foundation::FSM> ConstructFSM() override;
    // Calls the base version first and then pays the reward of the finished wave into the model.
    void OnWaveComplete(int completedWaveNumber) override;

private:
    // Does not own the model, so a shared pointer elsewhere has to keep it alive.
    battle::RegularLoopModel* m_model = nullptr;
    std::shared_ptr<battle::RegularLoopManagedContent> m_managedContent;
    // Serves both the enemies of each wave and the tutorial stats, so the two rest on the same
    // calculator.
    std::shared_ptr<battle::RegularLoopEnemiesGenerator> m_regularLoopEnemiesGenerator;
};

// What the shown and the replayed form of a regular loop are both built from.
class LoopFactoryRegular : public battle::LoopFactory {
protected:
    LoopFactoryRegular(const content::IKinfoldsContentCatalog& catalog, std::shared_ptr<RegularLoopData> loopData,
                       std::shared_ptr<battle::RandomMD5> rewardRandomizer,
                       std::shared_ptr<battle::RandomMD5> enemyRandomizer);

    // Returns a fresh model on each call, and the factory keeps none, so two controllers from one
    // factory do not share progress.
    std::shared_ptr<battle::RegularLoopModel> CreateModel() const;
    std::shared_ptr<battle::RegularLoopEnemiesGenerator> CreateEnemiesGenerator() const;
    std::shared_ptr<battle::ILoopRewardProvider> CreateRewardProvider() const;

    // Made once by the constructor from the catalog. The model, the enemies generator and the
    // reward provider all read from it.
    std::shared_ptr<battle::RegularLoopManagedContent> m_managedContent;
    std::shared_ptr<RegularLoopData> m_loopData;
    std::shared_ptr<battle::RandomMD5> m_rewardRandomizer;
    // A separate object from the reward randomizer keeps the enemy sequence independent of the
    // rewards drawn. Passing the same object for both would tie the two together.
    std::shared_ptr<battle::RandomMD5> m_enemyRandomizer;
};

// Makes a RegularLoopControllerClient.
class LoopFactoryRegularClient : public LoopFactoryRegular {
public:
    LoopFactoryRegularClient(const content::IKinfoldsContentCatalog& catalog, engine::Ref<LoopView> loopView,
                             std::shared_ptr<RegularLoopData> loopData,
                             std::shared_ptr<battle::RandomMD5> rewardRandomizer,
                             std::shared_ptr<battle::RandomMD5> enemyRandomizer);

    std::shared_ptr<battle::LoopControllerBase> CreateController() override;

private:
    engine::Ref<LoopView> m_loopView;
};

// Makes a SecondaryLoopControllerStandalone.
class LoopFactoryRegularStandalone : public LoopFactoryRegular {
public:
    // Takes no view, which is the only difference from the client factory's arguments.
    LoopFactoryRegularStandalone(const content::IKinfoldsContentCatalog& catalog,
                                 std::shared_ptr<RegularLoopData> loopData,
                                 std::shared_ptr<battle::RandomMD5> rewardRandomizer,
                                 std::shared_ptr<battle::RandomMD5> enemyRandomizer);

    std::shared_ptr<battle::LoopControllerBase> CreateController() override;
};

}  // namespace kinfolds::loops
