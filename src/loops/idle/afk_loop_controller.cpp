/*
 * Runs a campaign battle that keeps going by refilling enemy slots. The factory builds one model
 * and shares it between the controller and the targeting system; the controller's state machine
 * moves between standing by, fighting and the end of a battle. For a wave, the controller has the
 * generator turn the content row of the current stage into enemies, then passes on to the base
 * class those whose slot has no living enemy. Bosses are left out at both steps.
 */
#include "loops/idle/afk_loop_controller.h"

#include "battle/content_rows.h"
#include "battle/damage/health_processor.h"
#include "battle/secondary_loops/campaign_loop_content.h"
#include "battle/stats/stats_calculators.h"
#include "content/tables/campaign_loop_wave.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/kernel/standalone_log.h"
#include "loops/control/loop_client_targeting_system.h"
#include "loops/idle/afk_loops_service.h"
#include "loops/secondary/records/secondary_loop_data.h"
#include "loops/states/loop_actions.h"
#include "loops/states/spawn_states.h"
#include "presentation/abilities/ability_factory_client.h"
#include "presentation/config/game_visuals_service.h"
#include "presentation/loop/loop_view.h"

namespace kinfolds::loops {

using battle::LoopMemberRawData;
using foundation::FSM;
using namespace LoopEvents;

// Listeners are told first, while the enemy is still in the current wave. Only then is it dropped
// as a target and taken out of the wave.
void AFKLoopModel::EnemyKilled(battle::HeroBattleInstance& enemy) {
    onEnemyKilled.Invoke(enemy);
    InvalidateTarget(enemy.battleId);
    RemoveFromCurrentWave(enemy);
}

AFKLoopEnemiesGenerator::AFKLoopEnemiesGenerator(
    std::shared_ptr<battle::ContentStatsCalculator> contentStatsCalculator,
    std::shared_ptr<battle::BaseStatsCalculator> baseStatsCalculator,
    std::shared_ptr<battle::TutorialStatsCalculator> tutorialStatsCalculator, const content::IHeroTable* heroTable,
    const content::IRankTable* rankTable, std::shared_ptr<battle::CampaignLoopManagedContent> managedContent,
    std::shared_ptr<battle::RandomMD5> enemyRandomizer)
    : LoopEnemiesGenerator(heroTable, rankTable, std::move(contentStatsCalculator), std::move(baseStatsCalculator),
                           std::move(tutorialStatsCalculator), std::move(enemyRandomizer)),
      m_loopContentManager(std::move(managedContent)) {}

// Skus and slots are parallel lists, read at the same position. With three skus, two slots and
// boss index 1, the first sku is skipped as a boss, the second takes the second slot, and the
// third is logged and left out. A wave without a row gives no enemies.
std::vector<LoopMemberRawData> AFKLoopEnemiesGenerator::GetEnemiesDataForWave(int wave, int chapter, int stage) const {
    constexpr int campaign = AFKLoopsService::AFKCampaignLoopId;
    const auto* row =
        m_loopContentManager->GetWavesDefinitionByCampaignChapterStageAndWave(campaign, chapter, stage, wave);
    if (!row) {
        foundation::StandaloneLog::LogError(
            Format("[AFKLoopEnemiesGenerator] Could not find wave definition for loop {0}, stage {1} and wave {2}.",
                   campaign, stage, wave));
        return {};
    }

    const std::vector<std::string> skus = battle::SplitList(row->EnemiesSkus());
    const std::vector<int> slots = content::ContentDataConversionUtils::StringToIntArray(row->EnemiesSlot());
    const std::vector<int> bosses = content::ContentDataConversionUtils::StringToIntArray(row->BossIndexes());
    std::vector<LoopMemberRawData> members;
    for (int i = 0; i < std::ssize(skus); ++i) {
        // Comes before the slot test, so a boss that has no slot logs no error.
        if (IsEnemyABoss(bosses, i)) continue;
        if (i >= std::ssize(slots)) {
            foundation::LogChannels::AFKLoop().LogError(
                "[AFKLoopEnemiesGenerator] There are more enemy skus than enemies slots in content");
            continue;
        }
        battle::LoopHeroRawBattleData enemy = MakeEnemyRawData(skus[i], 1, GetInitialRank(skus[i]));
        // Sets the stats from the content calculator, looked up by the hero's content id, over
        // whatever the raw data held.
        enemy.battleStatus.stats = m_contentStatsCalculator->GetHeroContentStats(enemy.heroModel.contentId);
        members.push_back({slots[i], std::move(enemy)});
    }
    return members;
}

// Content counts bosses from 1 while positions count from 0: boss index 1 means the sku at
// position 0.
bool AFKLoopEnemiesGenerator::IsEnemyABoss(const std::vector<int>& bossIndexes, int position) {
    return Contains(bossIndexes, position + 1);
}

AFKLoopControllerClient::AFKLoopControllerClient(std::shared_ptr<CampaignLoopData> loopData, ClientLoopParts parts,
                                                 std::shared_ptr<AFKLoopEnemiesGenerator> enemiesGenerator)
    : LoopClientControllerBase(std::move(parts)),
      m_campaignLoopData(std::move(loopData)),
      m_enemiesGenerator(std::move(enemiesGenerator)) {
    m_rewardProvider = std::make_shared<battle::MockLoopRewardProvider>();
}

void AFKLoopControllerClient::SetLoopModel(const std::shared_ptr<battle::LoopModel>& model) {
    // The cast is to a reference, so a model of another type throws std::bad_cast here instead of
    // leaving a null pointer for later calls.
    m_model = &dynamic_cast<AFKLoopModel&>(*model);
}

// Two machines, one inside the other: the whole battle machine is a single state of the outer one.
// EndlessFighting has no transition of its own, so a battle is left through the outer machine, to
// BattleEnd on the end condition or to StandBy on a reset. LoopBattleStart leads back into the
// battle from both.
std::shared_ptr<FSM> AFKLoopControllerClient::ConstructFSM() {
    const auto battle = std::make_shared<FSM>("AFKBattleFSM");
    const auto waitingForLoad = AddLoopState<LoopWaitingForLoadState>(*battle, "WaitingForLoad", *this);
    const auto setUp = AddLoopState<LoopSetUpAFKBattleState>(*battle, "SetUpBattle", *this);
    const auto fighting = AddLoopState<LoopEndlessFightingState>(*battle, "EndlessFighting", *this);
    waitingForLoad->AddTransition(LoadingFinished, setUp);
    setUp->AddTransition(ResumeBattle, fighting);

    const auto machine = std::make_shared<FSM>("AFKLoopFSM");
    const auto standBy = AddActionState<LoopStandbyAction>(*machine, "StandBy", *this);
    const auto battleEnd = AddActionState<LoopApplyKillCameraAction, LoopStandbyAction>(*machine, "BattleEnd", *this);
    machine->AddState(battle);
    standBy->AddTransition(LoopBattleStart, battle);
    battle->AddTransition(LoopEndConditionReached, battleEnd);
    battle->AddTransition(LoopReset, standBy);
    battleEnd->AddTransition(LoopBattleStart, battle);
    return machine;
}

// The stage is read from the shared loop data at each call, so a change of stage shows in the next
// wave that is generated.
std::vector<LoopMemberRawData> AFKLoopControllerClient::GenerateNewWaveData() {
    const auto& stage = m_campaignLoopData->currentStage;
    return m_enemiesGenerator->GetEnemiesDataForWave(m_model->currentWaveCount, stage.chapterIdx, stage.stageIdx);
}

// Tops the wave up instead of replacing it. If the wave has slots 1, 2 and 3, slot 1 holds a dead
// enemy, slot 2 a living one and slot 3 none, then only the enemies for 1 and 3 are spawned.
// Without this filter a second enemy would be spawned for a slot still in use.
battle::HeroList AFKLoopControllerClient::SpawnNextWaveOfEnemies(const std::vector<LoopMemberRawData>& enemies) {
    std::vector<LoopMemberRawData> missing;
    std::ranges::copy_if(enemies, std::back_inserter(missing), [this](const LoopMemberRawData& member) {
        const battle::HeroPtr holder = m_model->GetEnemyAtBattleSlot(member.battleSlot);
        return !member.heroBattleDTO.battleStatus.isBoss && (!holder || holder->isDead);
    });
    return LoopClientControllerBase::SpawnNextWaveOfEnemies(missing);
}

void AFKLoopControllerClient::OnEnemyKilled(battle::HeroBattleInstance& enemy) {
    LoopClientControllerBase::OnEnemyKilled(enemy);
    hasEnemySpawnAfterOtherDied = true;
    // The controller can run without a view; then there are no corpses to clear.
    if (m_loopView) m_loopView->BeginDespawningCorpses();
}

LoopFactoryAFKClient::LoopFactoryAFKClient(const content::IKinfoldsContentCatalog& catalog,
                                           engine::Ref<LoopView> loopView, std::shared_ptr<CampaignLoopData> loopData,
                                           std::shared_ptr<const CampaignAFKVisualConfig> campaignAFKVisualConfig)
    : LoopFactory(catalog),
      m_loopView(std::move(loopView)),
      m_loopData(NotNull(std::move(loopData), "loopData")),
      m_campaignAFKVisualConfig(NotNull(std::move(campaignAFKVisualConfig), "campaignAFKVisualConfig")) {
    // Has to be in place before CreateController, which hands it on with the controller's parts.
    m_abilityFactory = std::make_shared<AbilityFactoryClient>(catalog);
}

// The targeting system and the controller must get the same model, or targets would be sought
// among heroes that the controller does not manage. Each call makes a new model and replaces the
// stored targeting system.
std::shared_ptr<battle::LoopControllerBase> LoopFactoryAFKClient::CreateController() {
    const auto model = std::make_shared<AFKLoopModel>();
    // The last argument is the random source. It may be null here because GetEnemiesDataForWave
    // takes skus and slots straight from content and makes no draw of its own.
    const auto generator = std::make_shared<AFKLoopEnemiesGenerator>(
        m_contentStatsCalculator, m_baseStatsCalculator, m_tutorialStatsCalculator, m_heroTable, m_rankTable,
        std::make_shared<battle::CampaignLoopManagedContent>(m_kinfoldsContentCatalog), nullptr);
    const engine::Vector2 lifespan = m_campaignAFKVisualConfig->GetMinMaxEnemyLifespan();
    const auto healthProcessor = std::make_shared<battle::EnemyTimedDeathHealthProcessor>(lifespan.x, lifespan.y);
    m_targetingSystem = std::make_shared<LoopClientTargetingSystem>(model);
    return battle::LoopControllerBase::Create<AFKLoopControllerClient>(
        m_loopData,
        ClientLoopParts{model, m_kinfoldsContentCatalog, healthProcessor, m_alliesGenerator, m_abilityFactory,
                        m_passiveFactory, m_statusEffectFactory, m_targetingSystem, m_loopView},
        generator);
}

}  // namespace kinfolds::loops
