/*
 * Runs a campaign stage in two forms: a client loop driven by a state machine and shown in a view,
 * and a standalone loop that plays without frames. A factory for each form builds the model, the
 * enemy generator, the reward provider and the targeting system, then hands them to its
 * controller. Both controllers get their waves from the same helper, based on the model's wave
 * count and the stage in the shared loop data. The standalone form also needs a layout of spawn
 * points, set before heroes are added, so that distances between heroes resemble those on screen.
 */
#include "loops/controllers/campaign_loop_controller.h"

#include "battle/damage/health_processor.h"
#include "battle/loops/enemy_wave.h"
#include "battle/secondary_loops/campaign_loop_content.h"
#include "battle/standalone/hero_battle_instance_standalone.h"
#include "battle/standalone/standalone_abilities.h"
#include "content/tables/campaign_loop_stage.h"
#include "foundation/kernel/logging/debug.h"
#include "foundation/kernel/random_md5.h"
#include "loops/control/loop_client_targeting_system.h"
#include "loops/secondary/records/secondary_loop_data.h"
#include "loops/states/loop_actions.h"
#include "loops/states/spawn_states.h"
#include "presentation/abilities/ability_factory_client.h"
#include "presentation/config/game_visuals_service.h"
#include "presentation/loop/grid_visuals.h"

namespace kinfolds::loops {

using battle::CampaignLoopEnemiesGenerator;
using battle::LoopControllerBase;
using battle::RandomMD5;
using foundation::FSM;
using foundation::IFSMState;
using namespace LoopEvents;

namespace {

// Ends at SpawnEnemies, with no way on from inside. The outer machine leaves it when
// LoopBattleStart or LoopReset arrives.
std::shared_ptr<FSM> MakePrepareMachine(LoopClientControllerBase& controller) {
    const auto machine = std::make_shared<FSM>("CampaignPrepareBattleFSM");
    const auto setUp = AddLoopState<LoopSetUpBattleState>(*machine, "SetUpBattle", controller);
    setUp->AddTransition(NoEnemies, AddLoopState<LoopSpawnEnemiesState>(*machine, "SpawnEnemies", controller));
    return machine;
}

// The two points at which a machine can join the shared sequence: landing for heroes that still
// have to make their entrance, fighting for a battle that is picked up in the middle.
struct Entrance {
    std::shared_ptr<IFSMState> landing;
    std::shared_ptr<IFSMState> fighting;
};

// Adds landing, lifting of the attack restriction and fighting to the given machine and links them
// in that order. The caller links its own states to one of the returned ends. Fighting has no
// transition here, because the end of a battle is handled by the outer machine.
Entrance AddEntrance(FSM& machine, LoopClientControllerBase& controller) {
    const auto landing = AddLoopState<LoopAllHeroesLandingState>(machine, "AllHeroesLanding", controller);
    const auto lift = AddLoopState<LoopLiftAttackRestrictionState>(machine, "LiftAttackRestriction", controller);
    const auto fighting =
        AddActionState<LoopChangeCameraToBasicBattle, LoopAllEnemiesDeadAction>(machine, "Fighting", controller);
    landing->AddTransition(PerformedEntrance, lift);
    lift->AddTransition(AttackRestrictionLifted, fighting);
    return {landing, fighting};
}

std::shared_ptr<FSM> MakeBattleMachine(LoopClientControllerBase& controller) {
    const auto machine = std::make_shared<FSM>("CampaignBattleFSM");
    const auto waitingForLoad = AddLoopState<LoopWaitingForLoadState>(*machine, "WaitingForLoad", controller);
    // Only the landing end is needed, as fighting is reached from it through the lift state.
    waitingForLoad->AddTransition(LoadingFinished, AddEntrance(*machine, controller).landing);
    return machine;
}

// Used when a battle starts straight from stand-by. The prepare machine has not run in that case,
// so the set-up is done here, after loading has finished. The outcome of the set-up decides
// whether the heroes land first.
std::shared_ptr<FSM> MakeResumeMachine(LoopClientControllerBase& controller) {
    const auto machine = std::make_shared<FSM>("CampaignResumeBattleFSM");
    const auto waitingForLoad = AddLoopState<LoopWaitingForLoadState>(*machine, "WaitingForLoad", controller);
    const auto setUp = AddLoopState<LoopSetUpBattleState>(*machine, "SetUpBattle", controller);
    const Entrance entrance = AddEntrance(*machine, controller);

    waitingForLoad->AddTransition(LoadingFinished, setUp);
    // Goes past both the landing and the LiftAttackRestriction state, so a resumed battle does not
    // wait for PerformedEntrance or AttackRestrictionLifted.
    setUp->AddTransition(ResumeBattle, entrance.fighting);
    // A retried stage, or one saved before its enemies came.
    setUp->AddTransition(NoEnemies, entrance.landing);
    return machine;
}

// Shared by both controllers, so that they ask the generator for a wave in the same way. Chapter
// and stage are read from the loop data at the time of the call.
std::vector<battle::LoopMemberRawData> GenerateWave(CampaignLoopEnemiesGenerator& generator, int wave,
                                                    const CampaignLoopData& loopData) {
    return generator.GetEnemiesDataForWave(wave, loopData.currentStage.chapterIdx, loopData.currentStage.stageIdx);
}

}  // namespace

CampaignLoopControllerClient::CampaignLoopControllerClient(
    std::shared_ptr<CampaignLoopData> loopData, ClientLoopParts parts,
    std::shared_ptr<CampaignLoopEnemiesGenerator> enemiesGenerator,
    std::shared_ptr<battle::ILoopRewardProvider> rewardProvider)
    : LoopClientControllerBase(std::move(parts)),
      m_campaignLoopData(std::move(loopData)),
      m_campaignLoopEnemiesGenerator(std::move(enemiesGenerator)) {
    // The member belongs to the base class, so it cannot be set in the initializer list above.
    m_rewardProvider = std::move(rewardProvider);
}

void CampaignLoopControllerClient::SetLoopModel(const std::shared_ptr<battle::LoopModel>& model) {
    // A cast to a reference throws std::bad_cast for a model of another type, so a wrong model is
    // noticed here and not at a later use of m_model. Only the address is kept, which does not
    // prolong the model's life.
    m_model = &dynamic_cast<battle::CampaignLoopModel&>(*model);
}

// Links stand-by, the three inner machines and the end of the battle. LoopBattleStart has two
// meanings, depending on the state it arrives in: after LoopPrepareBattle it leads from prepare to
// battle, and straight from stand-by it leads to resume. A normal run is therefore StandBy,
// prepare, battle, BattleEnd and, on LoopReset, StandBy again.
std::shared_ptr<FSM> CampaignLoopControllerClient::ConstructFSM() {
    const auto machine = std::make_shared<FSM>("CampaignLoopFSM");
    const auto standBy = AddActionState<LoopStandbyAction>(*machine, "StandBy", *this);
    const auto prepare = MakePrepareMachine(*this);
    const auto battle = MakeBattleMachine(*this);
    const auto resume = MakeResumeMachine(*this);
    for (const auto& inner : {prepare, battle, resume}) {
        machine->AddState(inner);
        // A reset has to work in the middle of a battle too, so it is linked from the inner
        // machine as a whole and not from its single states.
        inner->AddTransition(LoopReset, standBy);
    }
    // Shares LoopStandbyAction with StandBy but is a state of its own: its only transition is
    // LoopReset, so a finished loop must be reset before it can be prepared or started again.
    const auto battleEnd = AddActionState<LoopApplyKillCameraAction, LoopStandbyAction>(*machine, "BattleEnd", *this);

    standBy->AddTransition(LoopPrepareBattle, prepare);
    standBy->AddTransition(LoopBattleStart, resume);
    // With this link LoopReset has a transition from each state of the outer machine, so the
    // sender need not know where the loop stands.
    standBy->AddTransition(LoopReset, standBy);
    prepare->AddTransition(LoopBattleStart, battle);
    battle->AddTransition(LoopEndConditionReached, battleEnd);
    resume->AddTransition(LoopEndConditionReached, battleEnd);
    battleEnd->AddTransition(LoopReset, standBy);
    return machine;
}

std::vector<battle::LoopMemberRawData> CampaignLoopControllerClient::GenerateNewWaveData() {
    // The wave count is read from the model on each call, so the model must be set and its count
    // up to date beforehand.
    return GenerateWave(*m_campaignLoopEnemiesGenerator, m_model->currentWaveCount, *m_campaignLoopData);
}

std::string CampaignLoopControllerClient::GetHeroNameToDisplay(const battle::HeroBattleInstance& hero) const {
    return Format("HeroView_{0}", hero.battleId);
}

std::shared_ptr<battle::TutorialStatsCalculator> CampaignLoopControllerClient::GetTutorialStatsCalculator() const {
    return m_campaignLoopEnemiesGenerator->tutorialStatsCalculator();
}

CampaignLoopControllerStandalone::CampaignLoopControllerStandalone(
    std::shared_ptr<CampaignLoopData> loopData, std::shared_ptr<battle::LoopModel> model,
    const content::IKinfoldsContentCatalog& catalog, std::shared_ptr<battle::ILoopHealthProcessor> damageProcessor,
    std::shared_ptr<CampaignLoopEnemiesGenerator> enemiesGenerator,
    std::shared_ptr<battle::LoopAlliesGenerator> alliesGenerator,
    std::shared_ptr<battle::AbilityFactory> abilityFactory, std::shared_ptr<battle::PassiveFactory> passiveFactory,
    std::shared_ptr<battle::StatusEffectFactory> statusEffectFactory,
    std::shared_ptr<battle::ILoopTargetingSystem> targetingSystem,
    std::shared_ptr<battle::ILoopRewardProvider> rewardProvider)
    : LoopStandaloneControllerBase(std::move(model), catalog, std::move(damageProcessor), std::move(alliesGenerator),
                                   std::move(abilityFactory), std::move(passiveFactory), std::move(statusEffectFactory),
                                   std::move(targetingSystem)),
      m_campaignLoopData(std::move(loopData)),
      m_campaignLoopEnemiesGenerator(std::move(enemiesGenerator)) {
    m_rewardProvider = std::move(rewardProvider);
}

void CampaignLoopControllerStandalone::SetLoopModel(const std::shared_ptr<battle::LoopModel>& model) {
    m_model = &dynamic_cast<battle::CampaignLoopModel&>(*model);
}

std::vector<battle::LoopMemberRawData> CampaignLoopControllerStandalone::GenerateNewWaveData() {
    return GenerateWave(*m_campaignLoopEnemiesGenerator, m_model->currentWaveCount, *m_campaignLoopData);
}

// Collects the centres of the spawn cells, keyed by slot, with allies and enemies apart. A grid
// without spawn points gives two empty maps, which StandOnLayout takes as having no battlefield.
StageLayout StageLayout::Of(const presentation::GridData& grid) {
    StageLayout layout;
    for (const auto& [index, tile] : grid.grid) {
        // Only which hero stands nearest counts, so cells of radius 1 serve.
        const engine::Vector2 at = presentation::HexCentre(index.x, index.y, 1, grid.tileOrientation);
        const foundation::Float2 centre{at.x, at.y};
        // A value of -1 marks a cell that is not a spawn point. The two sides are tested
        // separately, so one cell can serve both. If two cells name the same slot, the one visited
        // last is kept.
        if (tile.heroSpawnPoint != -1) layout.allies[tile.heroSpawnPoint] = centre;
        if (tile.enemySpawnPoint != -1) layout.enemies[tile.enemySpawnPoint] = centre;
    }
    return layout;
}

// A stage replayed without frames is won or lost as the one on screen only if each side takes the nearest of the
// other first, so the front row before the back row. Heroes that all stood on one point would all take the last of the
// other side's list, which is its back row, and a team that wins on screen would lose its damage dealers first. They
// stand where they land on screen; without a battlefield, on the cells of their slots that their abilities' areas are
// measured on.
void CampaignLoopControllerStandalone::AddHeroToLoop(battle::HeroPtr hero, int battleSlot) {
    // The position is set before the base class receives the hero, and it has to be: the next line
    // moves the pointer away, after which it can no longer be dereferenced.
    StandOnLayout(*hero, battleSlot);
    LoopStandaloneControllerBase::AddHeroToLoop(std::move(hero), battleSlot);
}

void CampaignLoopControllerStandalone::AddNextEnemyWaveToLoop(battle::EnemyWave&& wave) {
    // The key of the battle map serves as the slot. The heroes are placed while the wave is still
    // held here, because the base call below takes it over.
    for (const auto& [position, enemy] : wave.battleMap()) {
        StandOnLayout(*enemy, position);
    }
    LoopStandaloneControllerBase::AddNextEnemyWaveToLoop(std::move(wave));
}

// Places a standalone hero, and does nothing for a hero of another kind. A slot found in the
// layout gives the spawn cell's centre. If the hero's side has no spawn points at all, the grid
// cell of the slot is used instead. If the side has some but not this one, the position stays as
// it was: with slots 0 to 4 in the layout, a hero in slot 7 is not moved.
void CampaignLoopControllerStandalone::StandOnLayout(battle::HeroBattleInstance& hero, int battleSlot) const {
    if (auto* standalone = battle::HeroBattleInstanceStandalone::From(&hero)) {
        const auto& side = hero.IsAlly() ? m_layout.allies : m_layout.enemies;
        if (const foundation::Float2* spot = FindValue(side, battleSlot)) {
            standalone->worldPosition = *spot;
        } else if (side.empty()) {
            // The choice is made for each side alone, so allies can stand on the layout while
            // enemies use these cells.
            const auto cell = battle::AoeEffectsUtils::GetGridPosition(battleSlot, hero.IsAlly());
            standalone->worldPosition = {static_cast<float>(cell.x), static_cast<float>(cell.y)};
        }
    }
}

void CampaignLoopControllerStandalone::OnWaveComplete(int completedWaveNumber) {
    // The base class deals with the finished wave first. The end condition and the number of the
    // next wave are both read from the model afterwards, so they reflect whatever that call
    // changed.
    LoopStandaloneControllerBase::OnWaveComplete(completedWaveNumber);
    if (m_model->HasReachEndCondition()) {
        foundation::Debug::Log("Reach end wave condtion");
    } else {
        // The next wave is spawned directly from here, since this form has no state machine in
        // this file to do it. Once the end condition holds, no further wave is generated.
        SpawnNextWaveOfEnemies(GenerateNewWaveData());
    }
}

LoopFactoryCampaign::LoopFactoryCampaign(const content::IKinfoldsContentCatalog& catalog,
                                         std::shared_ptr<CampaignLoopData> loopData,
                                         std::shared_ptr<RandomMD5> rewardRandomizer,
                                         std::shared_ptr<RandomMD5> enemyRandomizer)
    : LoopFactory(catalog),
      m_managedContent(std::make_shared<battle::CampaignLoopManagedContent>(catalog)),
      m_loopData(NotNull(std::move(loopData), "loopData")),
      m_rewardRandomizer(std::move(rewardRandomizer)),
      m_enemyRandomizer(std::move(enemyRandomizer)) {}

// The end time and the number of waves to win are looked up with the same content id that the
// model is built with, so the three belong to one loop.
std::shared_ptr<battle::CampaignLoopModel> LoopFactoryCampaign::CreateModel() const {
    const int loop = m_loopData->loopContentId;
    const auto model = std::make_shared<battle::CampaignLoopModel>(loop);
    model->SetEndConditions(m_managedContent->GetEndTimeCondition(loop),
                            m_managedContent->GetNumberOfCompletedWavesToWin(loop));
    return model;
}

// The randomizer for enemies comes from whoever built the factory, as does the one for rewards.
// The health processor differs: each CreateController gives it a new RandomMD5.
std::shared_ptr<CampaignLoopEnemiesGenerator> LoopFactoryCampaign::CreateEnemiesGenerator() const {
    return std::make_shared<CampaignLoopEnemiesGenerator>(m_loopData->loopContentId, m_contentStatsCalculator,
                                                          m_baseStatsCalculator, m_tutorialStatsCalculator, m_heroTable,
                                                          m_rankTable, m_managedContent, m_enemyRandomizer);
}

std::shared_ptr<battle::ILoopRewardProvider> LoopFactoryCampaign::CreateRewardProvider() const {
    const auto& stage = m_loopData->currentStage;
    return std::make_shared<battle::CampaignLoopStageRewardProvider>(
        m_loopData->loopContentId, stage.chapterIdx, stage.stageIdx, m_rewardRandomizer, m_managedContent);
}

LoopFactoryCampaignClient::LoopFactoryCampaignClient(const content::IKinfoldsContentCatalog& catalog,
                                                     engine::Ref<LoopView> loopView,
                                                     std::shared_ptr<CampaignLoopData> loopData,
                                                     std::shared_ptr<RandomMD5> rewardRandomizer,
                                                     std::shared_ptr<RandomMD5> enemyRandomizer)
    : LoopFactoryCampaign(catalog, std::move(loopData), std::move(rewardRandomizer), std::move(enemyRandomizer)),
      m_loopView(std::move(loopView)) {
    // Chooses the client's ability factory. CreateController passes it on, so it has to be in
    // place before a controller is created.
    m_abilityFactory = std::make_shared<AbilityFactoryClient>(catalog);
}

std::shared_ptr<LoopControllerBase> LoopFactoryCampaignClient::CreateController() {
    // One model is shared by the targeting system and the controller. With separate models,
    // targets would be sought among heroes that are not in the controller's loop.
    const auto model = CreateModel();
    // The player's ability settings are copied into the model before the controller is created
    // from it. The standalone factory does not copy them.
    model->autoAbilities = m_loopData->autoAbilities;
    model->abilityTapCount = m_loopData->abilityTapCount;
    const auto healthProcessor = std::make_shared<battle::LoopHealthProcessor>(std::make_shared<RandomMD5>());
    m_targetingSystem = std::make_shared<LoopClientTargetingSystem>(model);
    return LoopControllerBase::Create<CampaignLoopControllerClient>(
        m_loopData,
        ClientLoopParts{model, m_kinfoldsContentCatalog, healthProcessor, m_alliesGenerator, m_abilityFactory,
                        m_passiveFactory, m_statusEffectFactory, m_targetingSystem, m_loopView},
        CreateEnemiesGenerator(), CreateRewardProvider());
}

LoopFactoryCampaignStandalone::LoopFactoryCampaignStandalone(const content::IKinfoldsContentCatalog& catalog,
                                                             std::shared_ptr<CampaignLoopData> loopData,
                                                             std::shared_ptr<RandomMD5> rewardRandomizer,
                                                             std::shared_ptr<RandomMD5> enemyRandomizer,
                                                             const presentation::GameVisualsService* visuals)
    : LoopFactoryCampaign(catalog, std::move(loopData), std::move(rewardRandomizer), std::move(enemyRandomizer)),
      m_visuals(visuals) {
    m_abilityFactory = std::make_shared<battle::AbilityFactoryStandalone>(catalog);
}

// Looks up the stage's row, then its environment, then the grid of that environment. The visuals
// are optional, and if a step finds nothing the result is an empty layout, not an error; heroes
// then stand on the grid cells of their slots.
StageLayout LoopFactoryCampaignStandalone::LayoutOfStage() const {
    if (!m_visuals) return {};
    const auto& [chapter, stage] = m_loopData->currentStage;
    const auto* row =
        m_managedContent->GetStageDefinitionByCampaignChapterAndStage(m_loopData->loopContentId, chapter, stage);
    const auto* environment = row ? m_visuals->GetEnvironmentBySku(row->EnvironmentSku()).get() : nullptr;
    return environment && environment->gridData ? StageLayout::Of(*environment->gridData) : StageLayout{};
}

std::shared_ptr<LoopControllerBase> LoopFactoryCampaignStandalone::CreateController() {
    const auto model = CreateModel();
    const auto healthProcessor = std::make_shared<battle::LoopHealthProcessor>(std::make_shared<RandomMD5>());
    m_targetingSystem = std::make_shared<battle::LoopStandaloneTargetingSystem>(model);
    const auto controller = LoopControllerBase::Create<CampaignLoopControllerStandalone>(
        m_loopData, model, m_kinfoldsContentCatalog, healthProcessor, CreateEnemiesGenerator(), m_alliesGenerator,
        m_abilityFactory, m_passiveFactory, m_statusEffectFactory, m_targetingSystem, CreateRewardProvider());
    // Must come before heroes or waves are added, because positions are worked out at that moment.
    // A later change of layout does not move heroes that are already in the loop.
    controller->SetLayout(LayoutOfStage());
    return controller;
}

}  // namespace kinfolds::loops
