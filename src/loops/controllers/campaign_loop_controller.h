/*
 * Declares the two controllers that run a campaign stage, one on screen and one without frames,
 * and the factories that build them. A factory keeps the loop data, the managed content and two
 * randomizers, and its Create methods supply the model, the enemies generator and the reward
 * provider that CreateController puts into a controller. Both controllers answer their base alike
 * on region, slot zero and revival, so a stage follows the same rules in either form. They differ
 * in that only the standalone one takes a StageLayout to place its heroes.
 */
#pragma once

#include "battle/loops/loop_factory.h"
#include "battle/standalone/loop_standalone_controller_base.h"
#include "loops/control/loop_client_controller_base.h"

namespace kinfolds::presentation {
class GameVisualsService;
class GridData;
}  // namespace kinfolds::presentation

namespace kinfolds::loops {

class CampaignLoopData;

// Where the heroes of each side stand, by battle slot, as a stage on screen begins: the centres of their spawn cells
// on the plane. Empty when the stage's battlefield is not known.
struct StageLayout {
    // The result holds plain coordinates, so it keeps no tie to the grid.
    static StageLayout Of(const presentation::GridData& grid);

    // The sides have separate maps because the same slot number can occur on both. A slot may have
    // no entry, so look it up with find: operator[] would add a position that nobody set, and it
    // does not compile on a const map.
    std::map<int, foundation::Float2> allies;
    std::map<int, foundation::Float2> enemies;
};

// A campaign stage on screen. It fights one wave, nobody is revived, and the stage's reward is paid elsewhere.
class CampaignLoopControllerClient : public LoopClientControllerBase, public ITutorialLoopStatsAccess {
public:
    CampaignLoopControllerClient(std::shared_ptr<CampaignLoopData> loopData, ClientLoopParts parts,
                                 std::shared_ptr<battle::CampaignLoopEnemiesGenerator> enemiesGenerator,
                                 std::shared_ptr<battle::ILoopRewardProvider> rewardProvider);

    // The narrower return type spares callers a cast. The result is null until m_model has been
    // set.
    battle::CampaignLoopModel* GetLoopModel() const override { return m_model; }
    std::vector<battle::LoopMemberRawData> GenerateNewWaveData() override;
    int GetCurrentRegionIndex() const override { return 1; }
    // The largest finite float stands for never. Adding a few seconds to it rounds back to the
    // same value, so a sum such as this plus 60 does not overflow to infinity.
    float GetSecondsForHeroToRevive() const override { return std::numeric_limits<float>::max(); }
    bool IsSlotZeroUsed() const override { return true; }
    bool isMainLoop() const override { return false; }
    bool isCampaignLoop() const override { return true; }
    bool needsSyncs() const override { return false; }
    // Together with the unreachable revival time this closes both ways back: neither a single hero
    // nor the team returns. The regular loop uses the same time but answers true here.
    bool teamRevive() const override { return false; }
    std::string GetHeroNameToDisplay(const battle::HeroBattleInstance& hero) const override;
    // Waves count from 1, so the stage's single wave is number 1 and not 0.
    int GetStartingWave() const override { return 1; }
    std::shared_ptr<battle::TutorialStatsCalculator> GetTutorialStatsCalculator() const override;

protected:
    void SetLoopModel(const std::shared_ptr<battle::LoopModel>& model) override;
    std::shared_ptr<foundation::FSM> ConstructFSM() override;

private:
    // Does not own the model. It is valid only while a shared pointer elsewhere keeps the model
    // alive.
    battle::CampaignLoopModel* m_model = nullptr;
    std::shared_ptr<CampaignLoopData> m_campaignLoopData;
    std::shared_ptr<battle::CampaignLoopEnemiesGenerator> m_campaignLoopEnemiesGenerator;
};

// A campaign stage without frames. It spawns waves until the model's end condition holds.
class CampaignLoopControllerStandalone : public battle::LoopStandaloneControllerBase {
public:
    // The model arrives as the general type, but GetLoopModel hands out a CampaignLoopModel, so it
    // has to be one, as CreateModel of the factory returns.
    CampaignLoopControllerStandalone(std::shared_ptr<CampaignLoopData> loopData,
                                     std::shared_ptr<battle::LoopModel> model,
                                     const content::IKinfoldsContentCatalog& catalog,
                                     std::shared_ptr<battle::ILoopHealthProcessor> damageProcessor,
                                     std::shared_ptr<battle::CampaignLoopEnemiesGenerator> enemiesGenerator,
                                     std::shared_ptr<battle::LoopAlliesGenerator> alliesGenerator,
                                     std::shared_ptr<battle::AbilityFactory> abilityFactory,
                                     std::shared_ptr<battle::PassiveFactory> passiveFactory,
                                     std::shared_ptr<battle::StatusEffectFactory> statusEffectFactory,
                                     std::shared_ptr<battle::ILoopTargetingSystem> targetingSystem,
                                     std::shared_ptr<battle::ILoopRewardProvider> rewardProvider);

    battle::CampaignLoopModel* GetLoopModel() const override { return m_model; }
    std::vector<battle::LoopMemberRawData> GenerateNewWaveData() override;
    int GetCurrentRegionIndex() const override { return 1; }
    // Has to agree with the client's answer, or the same stage could end differently with and
    // without a screen.
    float GetSecondsForHeroToRevive() const override { return std::numeric_limits<float>::max(); }
    bool IsSlotZeroUsed() const override { return true; }
    bool isMainLoop() const override { return false; }
    bool isCampaignLoop() const override { return true; }
    bool teamRevive() const override { return false; }
    // Both stand each hero where the layout puts its side and slot.
    void AddHeroToLoop(battle::HeroPtr hero, int battleSlot) override;
    // Takes the wave over: the caller gives it up with std::move and must not rely on its contents
    // afterwards.
    void AddNextEnemyWaveToLoop(battle::EnemyWave&& wave) override;
    // Call this before heroes or waves are added. Heroes are placed as they come in, so a later
    // layout would not move those already standing.
    void SetLayout(StageLayout layout) { m_layout = std::move(layout); }

protected:
    void SetLoopModel(const std::shared_ptr<battle::LoopModel>& model) override;
    void OnWaveComplete(int completedWaveNumber) override;

private:
    // Const because it changes the hero passed in and not the controller. The hero's side decides
    // between the two maps of the layout, and the slot is the key.
    void StandOnLayout(battle::HeroBattleInstance& hero, int battleSlot) const;

    battle::CampaignLoopModel* m_model = nullptr;
    std::shared_ptr<CampaignLoopData> m_campaignLoopData;
    std::shared_ptr<battle::CampaignLoopEnemiesGenerator> m_campaignLoopEnemiesGenerator;
    // Both maps start empty, which is also how an unknown battlefield looks, until SetLayout
    // replaces them.
    StageLayout m_layout;
};

// What the shown and the replayed form of a campaign stage are both built from.
class LoopFactoryCampaign : public battle::LoopFactory {
protected:
    // Protected, so that only a derived factory can be made, which then decides on the kind of
    // controller.
    LoopFactoryCampaign(const content::IKinfoldsContentCatalog& catalog, std::shared_ptr<CampaignLoopData> loopData,
                        std::shared_ptr<battle::RandomMD5> rewardRandomizer,
                        std::shared_ptr<battle::RandomMD5> enemyRandomizer);

    std::shared_ptr<battle::CampaignLoopModel> CreateModel() const;
    std::shared_ptr<battle::CampaignLoopEnemiesGenerator> CreateEnemiesGenerator() const;
    std::shared_ptr<battle::ILoopRewardProvider> CreateRewardProvider() const;

    std::shared_ptr<battle::CampaignLoopManagedContent> m_managedContent;
    std::shared_ptr<CampaignLoopData> m_loopData;
    // Kept apart from the enemy randomizer so that a draw for a reward does not shift the sequence
    // that enemies are drawn from. This holds only when the caller passes two different objects.
    std::shared_ptr<battle::RandomMD5> m_rewardRandomizer;
    std::shared_ptr<battle::RandomMD5> m_enemyRandomizer;
};

// Makes a CampaignLoopControllerClient.
class LoopFactoryCampaignClient : public LoopFactoryCampaign {
public:
    LoopFactoryCampaignClient(const content::IKinfoldsContentCatalog& catalog, engine::Ref<LoopView> loopView,
                              std::shared_ptr<CampaignLoopData> loopData,
                              std::shared_ptr<battle::RandomMD5> rewardRandomizer,
                              std::shared_ptr<battle::RandomMD5> enemyRandomizer);

    std::shared_ptr<battle::LoopControllerBase> CreateController() override;

private:
    engine::Ref<LoopView> m_loopView;
};

// Makes a CampaignLoopControllerStandalone, whose heroes stand as on the battlefield of the stage's environment when
// the visuals are given.
class LoopFactoryCampaignStandalone : public LoopFactoryCampaign {
public:
    LoopFactoryCampaignStandalone(const content::IKinfoldsContentCatalog& catalog,
                                  std::shared_ptr<CampaignLoopData> loopData,
                                  std::shared_ptr<battle::RandomMD5> rewardRandomizer,
                                  std::shared_ptr<battle::RandomMD5> enemyRandomizer,
                                  const presentation::GameVisualsService* visuals = nullptr);

    std::shared_ptr<battle::LoopControllerBase> CreateController() override;

private:
    StageLayout LayoutOfStage() const;

    // Borrowed and possibly null, so check it before use. When given, the service has to outlive
    // its use by this factory.
    const presentation::GameVisualsService* m_visuals;
};

}  // namespace kinfolds::loops
