/*
 * Runs the main loop and regular loops without frames, and replays a stretch of main loop time
 * from a saved state. RunBlackbox has FromInput parse the state and build a controller from it,
 * then ExecuteUpdates steps that controller until its clock reaches the requested time. Within the
 * steps, a completed wave makes the controller clear the fallen and spawn the next one, and
 * rewards gather in the loop model: for each kill in the main loop, for each wave in a regular
 * one. For a long replay, LongReplayDraws has random chains worked out on workers while the
 * stepping lasts.
 */
#include "battle/standalone/standalone_controllers.h"

#include "base/date_time.h"
#include "battle/damage/health_processor.h"
#include "battle/loops/loop_factory.h"
#include "battle/main_loop/main_loop_enemies_generator.h"
#include "battle/main_loop/main_loop_region_controller.h"
#include "battle/main_loop/main_loop_rewards_provider.h"
#include "battle/secondary_loops/regular_loop_content.h"
#include "battle/snapshot/loop_data_parser.h"
#include "content/catalog/kinfolds_content_catalog.h"
#include "content/tables/settings_main_loop.h"
#include "foundation/kernel/random_chain_ahead.h"
#include "foundation/kernel/random_md5.h"

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace kinfolds::battle {
namespace {

// Throws for a null model as well as for one of another kind. The pointer returned does not own
// the model, so it must not outlive the shared one.
template <class Kind>
Kind* RequireKind(const std::shared_ptr<LoopModel>& model) {
    auto* typed = dynamic_cast<Kind*>(model.get());
    if (!typed) throw ArgumentException("This controller needs a " + foundation::SimpleTypeName(typeid(Kind)) + ".");
    return typed;
}

// Any seed but SeedFromClock gives the same draws on every run.
std::shared_ptr<RandomMD5> MakeStream(std::int64_t seed) {
    const bool fromClock = seed == MainLoopControllerStandalone::SeedFromClock;
    return std::make_shared<RandomMD5>(fromClock ? DateTime::UtcNow().Ticks() : seed);
}

}  // namespace

MainLoopControllerStandalone::MainLoopControllerStandalone(
    std::shared_ptr<LoopModel> model, const content::IKinfoldsContentCatalog& catalog,
    std::shared_ptr<ILoopHealthProcessor> damageProcessor, std::shared_ptr<MainLoopEnemiesGenerator> enemyProvider,
    std::shared_ptr<LoopAlliesGenerator> allyProvider, std::shared_ptr<AbilityFactory> abilityFactory,
    std::shared_ptr<PassiveFactory> passiveFactory, std::shared_ptr<StatusEffectFactory> statusEffectFactory,
    std::shared_ptr<ILoopTargetingSystem> targetingSystem, std::shared_ptr<ILoopRewardProvider> rewardProvider,
    std::shared_ptr<MainLoopRegionController> regionController)
    : LoopStandaloneControllerBase(std::move(model), catalog, std::move(damageProcessor), std::move(allyProvider),
                                   std::move(abilityFactory), std::move(passiveFactory), std::move(statusEffectFactory),
                                   std::move(targetingSystem)),
      m_regionController(std::move(regionController)),
      m_enemyProvider(std::move(enemyProvider)) {
    // The member belongs to the base class, so it can't be set in the initializer list.
    m_rewardProvider = std::move(rewardProvider);
    // Reads the member, since the move above has emptied the parameter. The cast is made once here
    // instead of at every kill, and its result must be renewed if the provider is ever replaced.
    m_mainLoopRewards = dynamic_cast<MainLoopRewardsProvider*>(m_rewardProvider.get());
}

std::shared_ptr<MainLoopControllerStandalone> MainLoopControllerStandalone::FromInput(
    std::string_view stateJson, const content::IKinfoldsContentCatalog& catalog, std::int64_t rewardSeed,
    std::int64_t enemySeed) {
    // Parsed before anything is built, because the factory needs the state's region index.
    const LoopRawState state = LoopDataParser::JsonToLoopRawState(stateJson);
    const auto* settings = catalog.GetTable<content::ISettingsMainLoopTable>()->GetDefinitions().at(0);
    // Rewards and enemies draw from separate streams, so the number of draws for one does not
    // shift the results of the other.
    LoopFactoryMainStandalone factory(catalog, state.regionIndex, MakeStream(rewardSeed), MakeStream(enemySeed),
                                      settings);
    // The cast is unchecked: it relies on this factory making a MainLoopControllerStandalone.
    auto controller = std::static_pointer_cast<MainLoopControllerStandalone>(factory.CreateController());
    controller->GenerateLoopStateFromData(state, true);
    return controller;
}

std::vector<LoopMemberRawData> MainLoopControllerStandalone::GenerateNewWaveData() {
    return m_enemyProvider->GetEnemiesDataForWave(m_model->currentWaveCount);
}

int MainLoopControllerStandalone::GetCurrentRegionIndex() const {
    return m_regionController->GetCurrentRegionIndex();
}

float MainLoopControllerStandalone::GetSecondsForHeroToRevive() const {
    return static_cast<float>(m_regionController->GetCurrentReviveTime());
}

void MainLoopControllerStandalone::ProcessRewardsInRawData(LoopRawState& state, const RewardPackResult& rewards) const {
    state.rewardsGainFromAFK = GetRawDataFromPackResult(rewards);
}

// `m_model` is null until this has run, and the wave and reward methods read it without a check.
void MainLoopControllerStandalone::SetLoopModel(const std::shared_ptr<LoopModel>& model) {
    m_model = RequireKind<MainLoopModel>(model);
}

void MainLoopControllerStandalone::OnWaveComplete(int completedWaveNumber) {
    LoopStandaloneControllerBase::OnWaveComplete(completedWaveNumber);
    // Must come before the spawn, which reads the count. With a region maximum of 30, a count of
    // 31 goes back to 30 and wave 30 is fought again, while a count of 12 stays.
    m_model->SetWaveCount(std::min(m_model->currentWaveCount, m_regionController->GetMaxWaveForCurrentRegion()));
    SpawnWave(m_enemyProvider->EnemiesOfWave(m_model->currentWaveCount));
}

// Both branches add the same reward to the same store in the model; they differ only in the type
// they call through.
void MainLoopControllerStandalone::OnEnemyKilled(HeroBattleInstance& enemy) {
    LoopStandaloneControllerBase::OnEnemyKilled(enemy);
    const int enemyContentId = enemy.model()->enemyDefinitionContentId;
    if (m_mainLoopRewards) [[likely]] {
        m_mainLoopRewards->AddRewardFromEnemy(enemyContentId, m_model->GetRewardsInLoop());
    } else {
        m_rewardProvider->AddRewardFromEnemy(enemyContentId, m_model->GetRewardsInLoop());
    }
}

SecondaryLoopControllerStandalone::SecondaryLoopControllerStandalone(
    std::shared_ptr<LoopModel> model, const content::IKinfoldsContentCatalog& catalog,
    std::shared_ptr<ILoopHealthProcessor> damageProcessor,
    std::shared_ptr<RegularLoopEnemiesGenerator> enemiesGenerator, std::shared_ptr<LoopAlliesGenerator> allyProvider,
    std::shared_ptr<AbilityFactory> abilityFactory, std::shared_ptr<PassiveFactory> passiveFactory,
    std::shared_ptr<StatusEffectFactory> statusEffectFactory, std::shared_ptr<ILoopTargetingSystem> targetingSystem,
    std::shared_ptr<ILoopRewardProvider> rewardProvider)
    : LoopStandaloneControllerBase(std::move(model), catalog, std::move(damageProcessor), std::move(allyProvider),
                                   std::move(abilityFactory), std::move(passiveFactory), std::move(statusEffectFactory),
                                   std::move(targetingSystem)),
      m_enemiesGenerator(std::move(enemiesGenerator)) {
    m_rewardProvider = std::move(rewardProvider);
}

std::vector<LoopMemberRawData> SecondaryLoopControllerStandalone::GenerateNewWaveData() {
    return m_enemiesGenerator->GetEnemiesDataForWave(m_model->currentWaveCount);
}

void SecondaryLoopControllerStandalone::ProcessRewardsInRawData(LoopRawState& state,
                                                                const RewardPackResult& rewards) const {
    state.rewardsGainFromLive = GetRawDataFromPackResult(rewards);
}

void SecondaryLoopControllerStandalone::SetLoopModel(const std::shared_ptr<LoopModel>& model) {
    m_model = RequireKind<RegularLoopModel>(model);
}

// The new wave follows the model's current count, with no upper limit set here, while the reward
// goes by the number of the wave just completed.
void SecondaryLoopControllerStandalone::OnWaveComplete(int completedWaveNumber) {
    LoopStandaloneControllerBase::OnWaveComplete(completedWaveNumber);
    SpawnWave(GenerateNewWaveData());
    m_model->AddReward(m_rewardProvider->GetRewardForWave(completedWaveNumber));
}

// Returning early leaves all three chains null, so the loop draws as usual: 600 seconds start no
// worker, 601 do if there are two processors. Each chain also depends on its owner being of the
// expected type, and a regular loop has none for enemies.
LongReplayDraws::LongReplayDraws(const LoopControllerBase& loop, double seconds) {
    // On a single processor a worker only takes turns with the replay that waits for it, and the player waits longer.
    if (seconds <= LongReplaySeconds || ProcessorsToRunOn() < 2) return;
    if (auto* health = dynamic_cast<LoopHealthProcessor*>(loop.damageProcessor().get())) {
        m_critical = std::make_unique<foundation::RandomChainAhead>(health->randomizer());
    }
    if (auto* rewards = dynamic_cast<MainLoopRewardsProvider*>(loop.rewardProvider().get())) {
        m_rewards = std::make_unique<foundation::RandomChainAhead>(rewards->randomizer());
    }
    if (const auto* main = dynamic_cast<const MainLoopControllerStandalone*>(&loop)) {
        m_enemies = std::make_unique<foundation::RandomChainAhead>(main->enemyProvider().randomizer());
    }
}

// Defaulted here because the header only declares RandomChainAhead, and a unique_ptr needs the
// complete type to destroy it.
LongReplayDraws::~LongReplayDraws() = default;

int LongReplayDraws::ProcessorsToRunOn() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    // The 0 stands for the calling thread. If the call fails, the count below is used instead.
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return CPU_COUNT(&set);
#endif
    // This may be 0 where the number is unknown, which the constructor treats like a single
    // processor.
    return static_cast<int>(std::thread::hardware_concurrency());
}

// The new controller replaces that of an earlier run only once it is built, so a state that cannot
// be read leaves the earlier one in place.
void MainLoopBlackboxRunner::RunBlackbox(const content::IKinfoldsContentCatalog& catalog, std::string_view stateJson,
                                         float elapsedTime) {
    m_loopController = MainLoopControllerStandalone::FromInput(stateJson, catalog, m_rewardSeed, m_enemySeed);
    ExecuteUpdates(elapsedTime);
}

// `elapsedTime` is a reading of the loop's clock, not time to add: after a run to 100, a call with
// 150 covers about 50 more seconds, and one with 100 does nothing.
void MainLoopBlackboxRunner::ExecuteUpdates(float elapsedTime) {
    MainLoopControllerStandalone& controller = Controller();
    const LongReplayDraws draws(controller, elapsedTime - controller.timestamp());
    // The clock jumps from action to action, so the last step may pass the end: with 100 asked for
    // and the clock at 98, an action at 103 is still carried out. A stalled loop sets its clock to
    // Never, which ends this too.
    while (elapsedTime > controller.timestamp()) {
        controller.Update();
    }
}

LoopRawState MainLoopBlackboxRunner::GetLoopRawState() const {
    return LoopDataParser::LoopModelToLoopRawState(Controller());
}

// The recorder is part of the controller, so the reference is good only until the next RunBlackbox
// replaces it.
LoopStandaloneActionsRecorder& MainLoopBlackboxRunner::GetActionsRecorder() const {
    return Controller().actionsRecorder;
}

MainLoopControllerStandalone& MainLoopBlackboxRunner::Controller() const {
    if (!m_loopController) throw InvalidOperationException("No replay has been run yet.");
    return *m_loopController;
}

}  // namespace kinfolds::battle
