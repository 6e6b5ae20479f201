/*
 * Wires up the object graph behind a battle loop in three constructor layers, from what any loop
 * needs, through what the main loop adds, to the variant without frames. Everything built in the
 * constructors lives as long as the factory and is handed to each controller it makes, so state
 * kept there, such as the region controller's, spans loops. CreateController adds what must be
 * fresh for one loop: the model, the health processor and the targeting system.
 */
#include "battle/loops/loop_factory.h"

#include "battle/damage/health_processor.h"
#include "battle/loops/loop_targeting_system.h"
#include "battle/main_loop/main_loop_enemies_generator.h"
#include "battle/main_loop/main_loop_region_controller.h"
#include "battle/main_loop/main_loop_rewards_provider.h"
#include "battle/passives/passive_factory.h"
#include "battle/standalone/standalone_abilities.h"
#include "battle/standalone/standalone_controllers.h"
#include "battle/stats/stats_calculators.h"
#include "content/catalog/kinfolds_content_catalog.h"
#include "content/tables/all.h"
#include "foundation/kernel/random_md5.h"

namespace kinfolds::battle {

// Members are initialised in the order the header declares them, not the order written here. The
// status effect table and the stats calculators must stay declared above the factories and
// generators built from them, or those would receive unset pointers. The catalog is kept by
// reference, so it has to outlive the factory.
LoopFactory::LoopFactory(const content::IKinfoldsContentCatalog& catalog)
    : m_kinfoldsContentCatalog(catalog),
      m_heroTable(catalog.GetTable<content::IHeroTable>()),
      m_rankTable(catalog.GetTable<content::IRankTable>()),
      m_mainLoopRegionTable(catalog.GetTable<content::IMainLoopRegionTable>()),
      m_mainLoopRegionProgressionTable(catalog.GetTable<content::IMainLoopRegionProgressionTable>()),
      m_statusEffectTable(catalog.GetTable<content::IStatusEffectTable>()),
      m_contentStatsCalculator(std::make_shared<ContentStatsCalculator>(catalog)),
      m_baseStatsCalculator(std::make_shared<BaseStatsCalculator>(catalog)),
      m_regionStatsCalculator(std::make_shared<RegionStatsCalculator>(catalog)),
      m_gearStatsCalculator(std::make_shared<GearStatsCalculator>(catalog)),
      m_regularStatsCalculator(std::make_shared<RegularStatsCalculator>(catalog)),
      m_tutorialStatsCalculator(std::make_shared<TutorialStatsCalculator>(catalog)),
      m_passiveFactory(std::make_shared<PassiveFactory>(catalog)),
      m_statusEffectFactory(std::make_shared<StatusEffectFactory>(m_statusEffectTable)),
      m_alliesGenerator(std::make_shared<LoopAlliesGenerator>(m_contentStatsCalculator, m_baseStatsCalculator,
                                                              m_gearStatsCalculator)) {}

// The region controller must be declared before the enemies generator, which takes a pointer to
// it. CreateController passes that same object to the loop controller, so both work from one
// region state. startRegion is applied once here, not again for each loop.
LoopFactoryMain::LoopFactoryMain(const content::IKinfoldsContentCatalog& catalog, int startRegion,
                                 std::shared_ptr<RandomMD5> rewardRandomizer,
                                 std::shared_ptr<RandomMD5> enemyRandomizer,
                                 const content::ISettingsMainLoopDefinition* settingsMainLoop)
    : LoopFactory(catalog),
      m_mainLoopRegionPositionTable(catalog.GetTable<content::IMainLoopRegionPositionTable>()),
      m_mainLoopEnemyTable(catalog.GetTable<content::IMainLoopEnemyTable>()),
      m_loopRegionController(
          std::make_shared<MainLoopRegionController>(m_mainLoopRegionTable, m_mainLoopRegionProgressionTable,
                                                     m_mainLoopRegionPositionTable, settingsMainLoop, startRegion)),
      m_loopEnemiesGenerator(std::make_shared<MainLoopEnemiesGenerator>(
          m_heroTable, m_rankTable, m_contentStatsCalculator, m_baseStatsCalculator, m_mainLoopEnemyTable,
          m_loopRegionController, m_regionStatsCalculator, std::move(enemyRandomizer))),
      m_loopRewardsProvider(
          std::make_shared<MainLoopRewardsProvider>(catalog, m_mainLoopEnemyTable, std::move(rewardRandomizer))) {}

LoopFactoryMainStandalone::LoopFactoryMainStandalone(const content::IKinfoldsContentCatalog& catalog, int startRegion,
                                                     std::shared_ptr<RandomMD5> rewardRandomizer,
                                                     std::shared_ptr<RandomMD5> enemyRandomizer,
                                                     const content::ISettingsMainLoopDefinition* settingsMainLoop)
    : LoopFactoryMain(catalog, startRegion, std::move(rewardRandomizer), std::move(enemyRandomizer), settingsMainLoop) {
    // Set in the body because a constructor's initialiser list can't name a member inherited from
    // a base class.
    m_abilityFactory = std::make_shared<AbilityFactoryStandalone>(catalog);
}

// The model goes to both the targeting system and the controller, so targets are picked from the
// very loop being played. Each call replaces m_targetingSystem, which afterwards belongs to the
// newest loop.
std::shared_ptr<LoopControllerBase> LoopFactoryMainStandalone::CreateController() {
    const auto model = std::make_shared<MainLoopModel>();
    // This generator is separate from the reward and enemy streams, so health processing draws
    // nothing from them.
    const auto healthProcessor = std::make_shared<LoopHealthProcessor>(std::make_shared<RandomMD5>());
    m_targetingSystem = std::make_shared<LoopStandaloneTargetingSystem>(model);
    return LoopControllerBase::Create<MainLoopControllerStandalone>(
        model, m_kinfoldsContentCatalog, healthProcessor, m_loopEnemiesGenerator, m_alliesGenerator, m_abilityFactory,
        m_passiveFactory, m_statusEffectFactory, m_targetingSystem, m_loopRewardsProvider, m_loopRegionController);
}

}  // namespace kinfolds::battle
