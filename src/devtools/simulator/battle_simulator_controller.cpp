/*
 * Runs a simulated battle on the shared loop code. The enemies generator turns the configured
 * enemy list into battle members, and the controller hands those out whenever the loop asks for a
 * new wave. The controller also builds the state machine that leads from loading through
 * regrouping, spawning and landing to the fight, and back to regrouping once no enemies are left.
 * The parts class at the end reuses the main loop's factory so that the loader can pick out the
 * collaborators it has to pass in.
 */
#include "devtools/simulator/battle_simulator_controller.h"

#include "battle/loops/loop_model.h"
#include "battle/main_loop/main_loop_region_controller.h"
#include "battle/stats/stats_calculators.h"
#include "content/tables/hero.h"
#include "devtools/simulator/battle_simulator_config.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "loops/states/loop_states.h"
#include "loops/states/spawn_states.h"
#include "presentation/loop/loop_view.h"

namespace kinfolds::devtools {

using foundation::FSM;
using namespace loops::LoopEvents;

namespace {

// An enemy with exactly this sku is flagged as a boss; level, rank and slot play no part in it.
constexpr const char* kBossSku = "hero_brute";
constexpr const char* kIdleEvent = "Idle";

}  // namespace

// The base class gets null as its fifth argument, and the region calculator is kept in this class
// instead. The config must not be null, because building a wave dereferences it without a test.
BattleSimulatorEnemiesGenerator::BattleSimulatorEnemiesGenerator(
    const content::IHeroTable* heroTable, const content::IRankTable* rankTable,
    std::shared_ptr<battle::ContentStatsCalculator> contentStatsCalculator,
    std::shared_ptr<battle::BaseStatsCalculator> baseStatsCalculator,
    std::shared_ptr<battle::RegionStatsCalculator> regionStatsCalculator,
    std::shared_ptr<const BattleSimulatorConfig> config, std::shared_ptr<battle::RandomMD5> randomizer)
    : LoopEnemiesGenerator(heroTable, rankTable, std::move(contentStatsCalculator), std::move(baseStatsCalculator),
                           nullptr, std::move(randomizer)),
      m_regionStatsCalculator(std::move(regionStatsCalculator)),
      m_config(NotNull(std::move(config), "config")) {}

// Static so that the loader can resolve allies by the same rule with its own warning text. In that
// text {0} becomes the sku and {1} the fallback id. Only the id is replaced: a member with an
// unknown sku gets content id 20001 but still carries the sku it was configured with.
int BattleSimulatorEnemiesGenerator::ContentIdOf(const content::IHeroTable& heroTable, const std::string& sku,
                                                 const char* warningFormat) {
    const auto* row = heroTable.GetDefinitionBySku(sku);
    if (row) return row->Id();
    foundation::QsLogger::Instance().LogWarningFormat(warningFormat, sku, kFallbackContentId);
    return kFallbackContentId;
}

std::vector<battle::LoopMemberRawData> BattleSimulatorEnemiesGenerator::GetEnemiesDataForWave(int /*wave*/) const {
    std::vector<battle::LoopMemberRawData> wave;
    const auto& enemies = m_config->GetEnemies();
    for (std::size_t i = 0; i < enemies.size(); ++i) {
        const BattleSimulatorHeroData& enemy = enemies[i];
        // Skipping does not renumber the rest, since the instance id is the position in the
        // configured list. With the enemies A, empty, B, the wave has two members with the ids "0"
        // and "2".
        if (enemy.GetSku().empty()) continue;
        const int contentId =
            ContentIdOf(*m_heroTable, enemy.GetSku(),
                        "Enemy sku {0} not found in content. Setting the contentId for this sku to {1}");
        // The hero's content stats are the starting point, and level and rank are then applied to
        // them. No region modifier enters, so an enemy is equally strong in any region.
        const battle::StatsData stats = m_baseStatsCalculator->ModifyStats(
            m_contentStatsCalculator->GetHeroContentStats(contentId), contentId, enemy.GetLevel(), enemy.GetRank());
        battle::LoopMemberRawData member;
        member.battleSlot = enemy.GetSlot();
        member.heroBattleDTO.heroModel = {.instanceId = std::to_string(i),
                                          .contentId = contentId,
                                          .sku = enemy.GetSku(),
                                          .level = enemy.GetLevel(),
                                          .rank = enemy.GetRank()};
        // Enemies start at full health with an ability cooldown percentage of 0. The configured
        // initial cooldown is applied to allies only, where the loader registers them.
        member.heroBattleDTO.battleStatus = {.hpPercentage = 1,
                                             .abilityCooldownPercentage = 0,
                                             .heroType = battle::BattleStatusData::HeroTypeEnemy,
                                             .stats = stats,
                                             .heroBattleId = 0,
                                             .attackTargetId = 0,
                                             .isBoss = enemy.GetSku() == kBossSku};
        wave.push_back(std::move(member));
    }
    return wave;
}

// The cast to a reference throws std::bad_cast if the action is given any other kind of
// controller, so a wrong pairing shows up at construction and not during an update.
LoopCheckForIdleBattleAction::LoopCheckForIdleBattleAction(const foundation::FSMState& owner,
                                                           loops::LoopClientControllerBase& controller)
    : LoopFSMAction(owner, controller), m_simulatorController(dynamic_cast<BattleSimulatorController&>(controller)) {}

bool LoopCheckForIdleBattleAction::OnUpdate(float /*dt*/) {
    if (!m_simulatorController.battleSimulatorConfig()->isIdleBattle) return true;
    SendEvent(kIdleEvent);
    return false;
}

// The view is copied into the base's parts while the other handles are moved, which is why the
// body may still use loopView but must not touch model or the factories. The region controller,
// the generator and the config are dereferenced later without tests, hence the null checks here.
BattleSimulatorController::BattleSimulatorController(
    std::shared_ptr<battle::MainLoopModel> model, const content::IKinfoldsContentCatalog& catalog,
    std::shared_ptr<battle::ILoopHealthProcessor> healthProcessor, engine::Ref<loops::LoopView> loopView,
    std::shared_ptr<BattleSimulatorEnemiesGenerator> enemiesGenerator,
    std::shared_ptr<battle::LoopAlliesGenerator> alliesGenerator,
    std::shared_ptr<battle::AbilityFactory> abilityFactory, std::shared_ptr<battle::PassiveFactory> passiveFactory,
    std::shared_ptr<battle::StatusEffectFactory> statusEffectFactory,
    std::shared_ptr<battle::ILoopTargetingSystem> targetingSystem,
    std::shared_ptr<battle::ILoopRewardProvider> rewardProvider,
    std::shared_ptr<battle::MainLoopRegionController> regionController, std::shared_ptr<BattleSimulatorConfig> config)
    : LoopClientControllerBase(loops::ClientLoopParts{
          std::move(model), catalog, std::move(healthProcessor), std::move(alliesGenerator), std::move(abilityFactory),
          std::move(passiveFactory), std::move(statusEffectFactory), std::move(targetingSystem), loopView}),
      m_regionController(NotNull(std::move(regionController), "regionController")),
      m_enemiesGenerator(NotNull(std::move(enemiesGenerator), "enemiesGenerator")),
      m_battleSimulatorConfig(NotNull(std::move(config), "config")) {
    // The parts handed to the base above do not include the reward provider, so it is set
    // separately.
    m_rewardProvider = std::move(rewardProvider);
    if (loopView) loopView->ToggleBattleSpots(false);
}

// Keeps a plain pointer that does not own the model, next to the base's general view of it. A
// model of another type throws here. Until this has run, GetLoopModel returns null and no wave can
// be generated.
void BattleSimulatorController::SetLoopModel(const std::shared_ptr<battle::LoopModel>& model) {
    m_model = &dynamic_cast<battle::MainLoopModel&>(*model);
}

// A fresh battle passes through WaitingForLoad, SetUpBattle, Regroup, SpawnEnemies, HeroesLanding,
// LiftAttackRestriction and Fighting, in that order. Each transition is tied to its source state,
// so the same event can lead to different places.
std::shared_ptr<FSM> BattleSimulatorController::ConstructFSM() {
    using namespace loops;
    const auto machine = std::make_shared<FSM>("SimulatorLoopFSM");
    const auto waitingForLoad = AddLoopState<LoopWaitingForLoadState>(*machine, "WaitingForLoad", *this);
    const auto setUp = AddLoopState<LoopSetUpBattleState>(*machine, "SetUpBattle", *this);
    const auto landing = AddLoopState<LoopAlliedHeroesLandingState>(*machine, "HeroesLanding", *this);
    const auto regroup = AddActionState<LoopRegroupAction>(*machine, "Regroup", *this);
    const auto spawnEnemies = AddLoopState<LoopSpawnEnemiesState>(*machine, "SpawnEnemies", *this);
    const auto lift = AddLoopState<LoopLiftAttackRestrictionState>(*machine, "LiftAttackRestriction", *this);
    const auto fighting =
        AddActionState<LoopChangeCameraToBasicBattle, LoopAllEnemiesDeadAction, SecondaryLoopReviveAlliesAction>(
            *machine, "Fighting", *this);
    const auto debug = AddActionState<>(*machine, "Debug", *this);

    waitingForLoad->AddTransition(LoadingFinished, setUp);
    setUp->AddTransition(NoEnemies, regroup);
    // When set-up reports a battle to resume, the machine goes straight to the fight. The same
    // event from SpawnEnemies leads to the landing instead.
    setUp->AddTransition(ResumeBattle, fighting);
    landing->AddTransition(PerformedEntrance, lift);
    regroup->AddTransition(RegroupFinished, spawnEnemies);
    spawnEnemies->AddTransition(ResumeBattle, landing);
    lift->AddTransition(AttackRestrictionLifted, fighting);
    // Closes the circle: each later wave goes through regrouping, spawning, landing and lifting
    // the restriction again.
    fighting->AddTransition(NoEnemies, regroup);

    // Built as the idle option would need it, but outside the machine: nothing leads into it yet.
    const auto prepareToFight = std::make_shared<foundation::FSMConfigurableState>("PrepareToFight", *machine);
    prepareToFight->AddAction(std::make_shared<LoopCheckForIdleBattleAction>(*prepareToFight, *this));
    prepareToFight->AddTransition(kIdleEvent, debug);
    return machine;
}

std::vector<battle::LoopMemberRawData> BattleSimulatorController::GenerateNewWaveData() {
    return m_enemiesGenerator->GetEnemiesDataForWave(m_model->currentWaveCount);
}

// Outside main-loop mode the region index is fixed at 1. The name and id getters below have no
// such switch and ask the region controller in both modes.
int BattleSimulatorController::GetCurrentRegionIndex() const {
    return m_isMainLoop ? m_regionController->GetCurrentRegionIndex() : 1;
}

float BattleSimulatorController::GetSecondsForHeroToRevive() const {
    return static_cast<float>(m_regionController->GetCurrentReviveTime());
}

// Shows the sku itself, so a hero that runs on the fallback content id can still be recognised by
// what was configured.
std::string BattleSimulatorController::GetHeroNameToDisplay(const battle::HeroBattleInstance& hero) const {
    return hero.model()->sku;
}

std::string BattleSimulatorController::currentRegionNameTid() const {
    return m_regionController->GetCurrentRegionNameTid();
}

int BattleSimulatorController::currentRegionId() const {
    return m_regionController->GetCurrentRegionId();
}

// The base is torn down first, while the view still exists; then the view's whole scene object
// goes, not just its component. The view may be null.
void BattleSimulatorController::Destroy() {
    LoopClientControllerBase::Destroy();
    if (m_loopView) engine::Destroy(m_loopView->GetSceneObject());
}

BattleSimulatorLoopParts::BattleSimulatorLoopParts(const content::IKinfoldsContentCatalog& catalog, int startRegion,
                                                   std::shared_ptr<battle::RandomMD5> rewardRandomizer,
                                                   const content::ISettingsMainLoopDefinition* settingsMainLoop)
    : LoopFactoryMain(catalog, startRegion, std::move(rewardRandomizer), nullptr, settingsMainLoop) {}

}  // namespace kinfolds::devtools
