#pragma once

#include "battle/fwd.h"
#include "content/tables/fwd.h"

namespace kinfolds::battle {

// Builds from the content the collaborators that the controllers of every kind of loop need.
// The controllers of one factory share them.
class LoopFactory {
public:
    virtual ~LoopFactory() = default;

    // The loop is empty until the caller fills it.
    virtual std::shared_ptr<LoopControllerBase> CreateController() = 0;

protected:
    explicit LoopFactory(const content::IKinfoldsContentCatalog& catalog);

    const content::IKinfoldsContentCatalog& m_kinfoldsContentCatalog;
    const content::IHeroTable* m_heroTable;
    const content::IRankTable* m_rankTable;
    const content::IMainLoopRegionTable* m_mainLoopRegionTable;
    const content::IMainLoopRegionProgressionTable* m_mainLoopRegionProgressionTable;
    const content::IStatusEffectTable* m_statusEffectTable;

    std::shared_ptr<ContentStatsCalculator> m_contentStatsCalculator;
    std::shared_ptr<BaseStatsCalculator> m_baseStatsCalculator;
    std::shared_ptr<RegionStatsCalculator> m_regionStatsCalculator;
    std::shared_ptr<GearStatsCalculator> m_gearStatsCalculator;
    std::shared_ptr<RegularStatsCalculator> m_regularStatsCalculator;
    std::shared_ptr<TutorialStatsCalculator> m_tutorialStatsCalculator;
    std::shared_ptr<PassiveFactory> m_passiveFactory;
    std::shared_ptr<StatusEffectFactory> m_statusEffectFactory;
    std::shared_ptr<LoopAlliesGenerator> m_alliesGenerator;

    // These two differ between battles with and without frames, so the subclass sets them.
    std::shared_ptr<AbilityFactory> m_abilityFactory;
    std::shared_ptr<ILoopTargetingSystem> m_targetingSystem;
};

// Adds the main loop's regions, enemies and rewards. The two streams carry on from one controller to the next.
class LoopFactoryMain : public LoopFactory {
protected:
    LoopFactoryMain(const content::IKinfoldsContentCatalog& catalog, int startRegion,
                    std::shared_ptr<RandomMD5> rewardRandomizer, std::shared_ptr<RandomMD5> enemyRandomizer,
                    const content::ISettingsMainLoopDefinition* settingsMainLoop);

    const content::IMainLoopRegionPositionTable* m_mainLoopRegionPositionTable;
    const content::IMainLoopEnemyTable* m_mainLoopEnemyTable;
    std::shared_ptr<MainLoopRegionController> m_loopRegionController;
    std::shared_ptr<MainLoopEnemiesGenerator> m_loopEnemiesGenerator;
    std::shared_ptr<MainLoopRewardsProvider> m_loopRewardsProvider;
};

// Makes main loops that run without frames.
class LoopFactoryMainStandalone : public LoopFactoryMain {
public:
    LoopFactoryMainStandalone(const content::IKinfoldsContentCatalog& catalog, int startRegion,
                              std::shared_ptr<RandomMD5> rewardRandomizer, std::shared_ptr<RandomMD5> enemyRandomizer,
                              const content::ISettingsMainLoopDefinition* settingsMainLoop);

    std::shared_ptr<LoopControllerBase> CreateController() override;
};

}  // namespace kinfolds::battle
