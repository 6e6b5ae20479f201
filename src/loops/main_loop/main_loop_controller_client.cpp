/*
 * Runs the main loop on the client: waves of enemies fought one after another, with the player's
 * line-up, taps, rewards and scenery kept in step. A nested state machine drives each wave from
 * regrouping through sync and spawning to the fight. Line-up and stat changes act on the live
 * model, so they can arrive in the middle of a fight. Kills are collected until the wave
 * completes, then turned into rewards and handed to the sync module. Initialize must run before
 * updates, clicks or Destroy, because it creates the clicker and the sync module that they use.
 */
#include "loops/main_loop/main_loop_controller_client.h"

#include "base/text.h"
#include "battle/content_rows.h"
#include "battle/damage/health_processor.h"
#include "battle/main_loop/main_loop_enemies_generator.h"
#include "battle/main_loop/main_loop_rewards_provider.h"
#include "battle/snapshot/loop_data_parser.h"
#include "content/catalog/kinfolds_content_catalog.h"
#include "content/tables/main_loop_clicker_damage.h"
#include "content/tables/main_loop_region.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/kernel/random_md5.h"
#include "kinfold/kinfold_service.h"
#include "loops/control/hero_placement.h"
#include "loops/control/loop_client_targeting_system.h"
#include "loops/main_loop/loop_clicker.h"
#include "loops/main_loop/main_loop_service.h"
#include "loops/main_loop/main_loop_sync_module.h"
#include "loops/states/loop_actions.h"
#include "loops/states/spawn_states.h"
#include "presentation/abilities/ability_factory_client.h"
#include "presentation/config/game_visuals_service.h"
#include "presentation/loop/loop_view.h"
#include "state/heroes/stats_service.h"
#include "state/ports/progress_recorder_service.h"
#include "state/records/persistence_data_heroes.h"

namespace kinfolds::loops {

using battle::HeroBattleInstance;
using battle::HeroPtr;
using foundation::FSM;
using foundation::ServiceWrapper;
using namespace LoopEvents;

namespace {

// These two names are shared with JoinRunningBattle, which compares them with the current state's
// name to decide whether a newcomer may attack.
constexpr const char* kLiftState = "LiftAttackRestriction";
constexpr const char* kFightingState = "Fighting";

// Each wave goes round Regroup, ProcessingSync, SpawnEnemies, LiftAttackRestriction and Fighting,
// and NoEnemies leads back to Regroup. A battle that is set up with ResumeBattle goes straight to
// Fighting, without a sync or a new spawn.
std::shared_ptr<FSM> MakeBattleMachine(MainLoopControllerClient& controller) {
    const auto machine = std::make_shared<FSM>("MainLoopBattleFSM");
    const auto waitingForLoad = AddLoopState<LoopWaitingForLoadState>(*machine, "WaitingForLoad", controller);
    const auto setUp = AddLoopState<LoopSetUpBattleState>(*machine, "SetUpBattle", controller);
    const auto regroup = AddActionState<LoopRegroupAction>(*machine, "Regroup", controller);
    const auto sync = AddLoopState<LoopProcessingSyncState>(*machine, "ProcessingSync", controller);
    const auto spawnEnemies = AddLoopState<LoopSpawnEnemiesState>(*machine, "SpawnEnemies", controller);
    const auto lift = AddLoopState<LoopLiftAttackRestrictionState>(*machine, kLiftState, controller);
    const auto fighting =
        AddActionState<LoopChangeCameraToBasicBattle, LoopAllEnemiesDeadAction, MainLoopReviveAlliesAction>(
            *machine, kFightingState, controller);

    waitingForLoad->AddTransition(LoadingFinished, setUp);
    setUp->AddTransition(NoEnemies, regroup);
    setUp->AddTransition(ResumeBattle, fighting);
    regroup->AddTransition(RegroupFinished, sync);
    sync->AddTransition(SyncComplete, spawnEnemies);
    // A sync that times out leads to the same state as one that completes, so the battle goes on
    // without its answer.
    sync->AddTransition(SyncTimeout, spawnEnemies);
    spawnEnemies->AddTransition(ResumeBattle, lift);
    lift->AddTransition(AttackRestrictionLifted, fighting);
    fighting->AddTransition(NoEnemies, regroup);
    return machine;
}

}  // namespace

struct MainLoopControllerClient::Services {
    ServiceWrapper<GameVisualsService> gameVisuals;
    ServiceWrapper<state::StatsService> stats;
    ServiceWrapper<IEnvironmentService> environments;
    ServiceWrapper<foundation::IPersistenceService> persistence;
    ServiceWrapper<kinfold::IKinfoldService> kinfold;
    ServiceWrapper<state::IProgressRecorderService> progressRecorder;
    ServiceWrapper<IMainLoopService> mainLoop;
};

MainLoopControllerClient::MainLoopControllerClient(ClientLoopParts parts,
                                                   std::shared_ptr<battle::MainLoopEnemiesGenerator> enemiesGenerator,
                                                   std::shared_ptr<battle::ILoopRewardProvider> rewardProvider,
                                                   std::shared_ptr<battle::MainLoopRegionController> regionController)
    : LoopClientControllerBase(std::move(parts)),
      m_regionController(std::move(regionController)),
      m_enemiesGenerator(std::move(enemiesGenerator)),
      m_services(std::make_unique<Services>()) {
    m_rewardProvider = std::move(rewardProvider);
}

// Defaulted here, where Services is a complete type, because deleting it through its unique_ptr
// needs the full definition.
MainLoopControllerClient::~MainLoopControllerClient() = default;

void MainLoopControllerClient::Initialize() {
    LoopClientControllerBase::Initialize();
    // The clicker works on the same model as the controller, and it must exist before the
    // subscriptions below, whose handlers call it.
    m_clickerController = std::make_unique<LoopClickerController>(sharedLoopModel());
    m_syncModule = std::make_unique<MainLoopSyncModule>(*this);

    // A tap goes from the view's event to the clicker's queue, is resolved in Update, and comes
    // back through OnClickActionSuccess with the enemy it hit. All three subscriptions belong to
    // m_subscriptions, so ending its lifetime in Destroy cuts them together.
    m_loopView->OnClickPerformed.Add(&m_subscriptions,
                                     [this](engine::Vector2 point) { ClickerActionPerformed(point.x, point.y); });
    m_clickerController->OnClickActionSuccess.Add(&m_subscriptions,
                                                  [this](HeroBattleInstance& hero) { OnClickActionSuccess(hero); });
    m_regionController->onRegionChanged.Add(&m_subscriptions, [this](int from, int to) { OnRegionChanged(from, to); });
}

void MainLoopControllerClient::SetLoopModel(const std::shared_ptr<battle::LoopModel>& model) {
    // A cast to a reference throws when the model is of another type, so a wrong model fails here
    // and not at its first use. The pointer kept does not own the model.
    m_model = &dynamic_cast<battle::MainLoopModel&>(*model);
}

std::shared_ptr<FSM> MainLoopControllerClient::ConstructFSM() {
    const auto machine = std::make_shared<FSM>("MainLoopFSM");
    m_battleMachine = MakeBattleMachine(*this);
    // The whole battle machine is one state of the outer machine, so a pause can interrupt it from
    // whichever inner state it is in.
    machine->AddState(m_battleMachine);
    const auto paused = AddActionState<>(*machine, "appPauseState", *this);

    m_battleMachine->AddTransition(MainLoopOnAppPause, paused);
    paused->AddTransition(MainLoopOnAppResume, m_battleMachine);
    return machine;
}

void MainLoopControllerClient::Update() {
    // Holds a reference to the controller for the whole call: if something in the base update
    // drops the last other owner, the clicker below would otherwise be read from a destroyed
    // object.
    const auto self = shared_from_this();
    LoopClientControllerBase::Update();
    m_clickerController->Update();
}

// Destroys the view's scene object along with the controller, so the view must not be expected to
// outlive it. Ending the subscriptions also drops an environment load that is still pending from
// OnRegionChanged.
void MainLoopControllerClient::Destroy() {
    if (m_loopView) engine::Destroy(m_loopView->GetSceneObject());
    LoopClientControllerBase::Destroy();
    m_subscriptions.EndLifetime();
    m_syncModule->Destroy();
}

// The mode is kept by the view. While it is in the background, the click component ignores presses
// and OnRegionChanged only notes the name of a new scene.
void MainLoopControllerClient::SetRunOnBackGround(bool runOnBackground) {
    if (!m_loopView) return;
    if (runOnBackground) {
        m_loopView->OnEnterRunInBackground();
    } else {
        m_loopView->OnExitRunInBackground();
    }
}

void MainLoopControllerClient::RestartBattle() {
    const auto& machine = battleCommander().fsm;
    // Changing to the state that is already current restarts the battle. While the app is paused
    // the current state is another one, and the request is dropped.
    if (machine->GetCurrentState() == m_battleMachine) machine->ChangeState(m_battleMachine);
}

void MainLoopControllerClient::ChangeHero(const std::string& heroInstanceId, int slot) {
    const auto owned =
        m_services->persistence->GetPersistence<state::PersistenceDataHeroes>()->RequireHero(heroInstanceId);
    const HeroPtr hero = GeneratePlayerHero(owned, m_services->stats->GetPlayerHeroStats(heroInstanceId));
    // The hero enters the model before its view is created, since the view is made from the battle
    // id and slot that the hero has by then.
    m_model->ChangePlayerHero(hero, slot);
    if (m_loopView) m_loopView->CreateHeroView(hero->battleId, hero->battleSlot);
    JoinRunningBattle(ClientOf(*hero));
}

void MainLoopControllerClient::AddAllyToRunningLoop(const HeroPtr& hero, int slot) {
    AddHeroToLoop(hero, slot);
    JoinRunningBattle(ClientOf(*hero));
}

void MainLoopControllerClient::JoinRunningBattle(HeroBattleInstanceClient& ally) const {
    // Until the grid is ready a newcomer cannot be set up, so it only stays in the model.
    if (!m_model->IsGridReady()) return;
    SetUpHero(ally);
    // The state that lifts the restriction lifts it only for those who were there when it began.
    const std::string state = CurrentStateName();
    // A hero who joins during Regroup, for example, starts with attacks forbidden, while one who
    // joins during Fighting may attack at once. A dead hero never may.
    ally.blackboard.isAttackAllowed = !ally.isDead && (state == kFightingState || state == kLiftState);
}

void MainLoopControllerClient::SwapBattlePositions(int position1, int position2) {
    if (m_loopView) m_loopView->SwapBattlePositions(position1, position2);
    if (position1 == position2) return;
    // Both allies leave before either returns, so each finds its new slot free. Swapping 1 and 3
    // puts the ally from 1 into 3 and the one from 3 into 1; if 3 was empty, the swap is a plain
    // move.
    const HeroPtr first = TakeOutAndRebuild(position1);
    const HeroPtr second = TakeOutAndRebuild(position2);
    if (first) AddAllyToRunningLoop(first, position2);
    if (second) AddAllyToRunningLoop(second, position1);
}

// The copy has the ally's health, timers and effects, and none of the move or attack that it was in the middle of.
HeroPtr MainLoopControllerClient::TakeOutAndRebuild(int slot) {
    const HeroPtr ally = m_model->GetAllyAtBattleSlot(slot);
    if (!ally) return nullptr;
    // The record is taken while the ally is still in the loop, before its removal can change
    // anything in it.
    const battle::LoopHeroRawBattleData record = battle::LoopDataParser::LoopHeroRawDataFromBattleInstance(*ally);
    m_model->RemoveHero(ally);
    HeroPtr copy = ParseHeroBattleInstanceFromRawData(record, true);
    // The revive time is set separately from the record, so a dead hero who changes places keeps
    // the wait it had. The local pointer keeps the removed ally readable until here.
    copy->SetNextReviveAt(ally->nextReviveAt());
    return copy;
}

// Null for a slot without a player hero, which makes the removal and the level, rank and gear
// changes below do nothing.
HeroPtr MainLoopControllerClient::FindPlayerHero(int slot) const {
    return ValueOr(m_model->GetPlayerHeroes(), slot);
}

void MainLoopControllerClient::RemoveHero(int slot) {
    if (HeroPtr hero = FindPlayerHero(slot)) m_model->RemoveHero(std::move(hero));
}

void MainLoopControllerClient::ChangeHeroLevel(int newLevel, int slot) {
    if (const HeroPtr hero = FindPlayerHero(slot)) {
        // The new level is written to the battle's model first, and then the stats are replaced,
        // so both describe the same hero from here on. Rank and gear follow the same pattern.
        hero->model()->level = newLevel;
        RefreshStats(*hero);
    }
}

void MainLoopControllerClient::ChangeHeroRank(int newRank, int slot) {
    if (const HeroPtr hero = FindPlayerHero(slot)) {
        hero->model()->rank = newRank;
        RefreshStats(*hero);
    }
}

void MainLoopControllerClient::ChangeHeroGear(const battle::HeroInstance& dressed, int slot) {
    if (const HeroPtr hero = FindPlayerHero(slot)) {
        hero->model()->OverrideEquipGear(dressed.sharedEquippedGear());
        RefreshStats(*hero);
    }
}

void MainLoopControllerClient::RefreshStats(HeroBattleInstance& hero) const {
    // The stats come from the service by instance id and are not worked out from the battle's
    // model.
    hero.ReplaceRawStatsData(m_services->stats->GetPlayerHeroStats(hero.model()->instanceId));
}

void MainLoopControllerClient::ClickerActionPerformed(float viewportX, float viewportY) {
    m_clickerController->ClickPerfomAt(viewportX, viewportY);
}

void MainLoopControllerClient::OnClickActionSuccess(HeroBattleInstance& targetHero) {
    const int power = GetKinfoldPower();
    const auto* row = m_catalog.GetTable<content::IMainLoopClickerDamageTable>()->GetDefinitionByPowerRange(
        static_cast<float>(power));
    // The damage depends on the kinfold's power at the moment of the hit. When no range in the
    // table covers that power, the tap is logged and does no damage.
    if (!row) {
        foundation::LogChannels::Loops().LogErrorFormat(
            "[Clicker] The content has no damage for a kinfold power of {0}", power);
        return;
    }
    const battle::DamageInputData hit(static_cast<float>(row->Damage()), false, battle::DamageSource::NormalHit,
                                      battle::DamageType::NotDetermined);
    // The damage is applied before the effect is requested, so the enemy may already be dead when
    // the view gets it.
    targetHero.loopHealthProcessor->ProcessDamage(hit, targetHero);
    if (m_loopView) m_loopView->SpawnClickerVFXOnHero(targetHero);
}

std::vector<battle::LoopMemberRawData> MainLoopControllerClient::GenerateNewWaveData() {
    return m_enemiesGenerator->GetEnemiesDataForWave(m_model->currentWaveCount);
}

float MainLoopControllerClient::GetSecondsForHeroToRevive() const {
    return static_cast<float>(m_regionController->GetCurrentReviveTime());
}

int MainLoopControllerClient::GetKinfoldPower() const {
    return m_services->stats->GetKinfoldPower();
}

std::string MainLoopControllerClient::GetHeroNameToDisplay(const HeroBattleInstance& hero) const {
    if (!hero.IsAlly()) return hero.model()->sku;
    // An ally is shown under the name of the kinfold member in its battle slot, not that of the
    // hero; a slot without a member gives an empty name.
    const auto member = m_services->kinfold->members().GetKinfoldMemberInstanceByBattleSlot(hero.battleSlot);
    return member ? member->name : std::string();
}

void MainLoopControllerClient::OnEnemyKilled(HeroBattleInstance& enemy) {
    LoopClientControllerBase::OnEnemyKilled(enemy);
    // Only the kind of enemy is noted here, and nothing is paid until the wave is complete.
    // Repeats are kept, so three enemies of one kind later bring three rewards.
    m_enemiesKilledInCurrentWave.push_back(enemy.model()->enemyDefinitionContentId);
}

void MainLoopControllerClient::OnWaveComplete(int completedWaveNumber) {
    LoopClientControllerBase::OnWaveComplete(completedWaveNumber);
    m_services->progressRecorder->RecordProgress(state::ObjectiveSkus::LoopKinfoldProgressOnline,
                                                 state::LoopKinfoldProgressOnlineProgressData());
    m_services->progressRecorder->RecordProgress(
        state::ObjectiveSkus::LoopKinfoldProgress,
        state::LoopKinfoldProgressProgressData(state::LoopKinfoldProgressCategory::Wave, 1));
    // The count never passes the region's last wave. With a maximum of 50, a count of 51 becomes
    // 50, and GenerateNewWaveData then builds wave 50.
    m_model->SetWaveCount(std::min(m_model->currentWaveCount, m_regionController->GetMaxWaveForCurrentRegion()));

    // The list is emptied as it is taken, so no kill is paid twice and the next wave starts from
    // nothing.
    for (const int enemy : std::exchange(m_enemiesKilledInCurrentWave, {})) {
        m_syncModule->AddEnemyKilledSinceLastSync(enemy);
        // The reward is drawn once per enemy and the same result goes to both the player's queue
        // and the sync module. Drawing it separately for each could make the two disagree.
        const battle::RewardPackResult reward = m_rewardProvider->GetRewardFromEnemy(enemy);
        m_services->mainLoop->EnqueuePendingReward(reward);
        m_syncModule->AddRewardSinceLastSync(reward);
    }
}

void MainLoopControllerClient::OnRegionChanged(int oldRegionId, int newRegionId) {
    const auto sceneOf = [this](int regionId) {
        const auto* region = m_catalog.GetTable<content::IMainLoopRegionTable>()->GetDefinition(regionId);
        return m_services->gameVisuals->GetEnvironmentBySku(region ? std::string(region->EnvironmentSku()) : "")->scene;
    };
    const std::string oldScene = sceneOf(oldRegionId);
    const std::string newScene = sceneOf(newRegionId);
    // Regions can share a scene. When the names differ only in case, or there is no view, nothing
    // is loaded or hidden.
    if (!m_loopView || EqualsIgnoreCase(oldScene, newScene)) return;

    const auto onReady = [this, newScene](const engine::Ref<LoopEnvironment>& environment) {
        // Checked again because the view may have gone while the scene was loading.
        if (!m_loopView || !environment) return;
        if (m_loopView->IsRunInBackground()) {
            // Unseen, the view keeps only the name, so that coming back shows the scene: one that another loop left
            // loaded is hidden. A scene that has just loaded shows by itself, and must not stand behind another
            // screen's battle unless that battle is fought in it.
            m_loopView->SetEnvironment(newScene, nullptr);
            if (m_services->environments->GetActiveScene() != newScene)
                m_services->environments->HideEnvironment(newScene);
            return;
        }
        m_loopView->SetEnvironment(newScene, environment);
        // Another loop may have the scene loaded and hidden while it runs behind this screen.
        environment->SetObjectActive(true);
        environment->GetTransform().SetPosition(engine::Vector3(0));
        m_services->environments->SetActiveScene(newScene);
    };
    // Bound to m_subscriptions, so a scene that arrives after Destroy does not call into this
    // controller.
    m_services->environments->ActivateEnvironment(newScene, Bind(&m_subscriptions, onReady), false);

    // The old scene stays visible only when this loop is in the background and that scene is the
    // active one, as when another screen is fighting in it. In the foreground it is always hidden.
    const bool anotherScreenShowsIt =
        m_loopView->IsRunInBackground() && m_services->environments->GetActiveScene() == oldScene;
    if (!anotherScreenShowsIt) m_services->environments->HideEnvironment(oldScene);
}

LoopFactoryMainClient::LoopFactoryMainClient(const content::IKinfoldsContentCatalog& catalog, int startRegion,
                                             std::shared_ptr<battle::RandomMD5> rewardRandomizer,
                                             std::shared_ptr<battle::RandomMD5> enemyRandomizer,
                                             const content::ISettingsMainLoopDefinition* settingsMainLoop,
                                             engine::Ref<LoopView> loopView)
    : LoopFactoryMain(catalog, startRegion, std::move(rewardRandomizer), std::move(enemyRandomizer), settingsMainLoop),
      m_loopView(std::move(loopView)) {
    // Set once the base constructor is done, so the controllers made below get the client's
    // ability factory.
    m_abilityFactory = std::make_shared<AbilityFactoryClient>(catalog);
}

std::shared_ptr<battle::LoopControllerBase> LoopFactoryMainClient::CreateController() {
    const auto model = std::make_shared<battle::MainLoopModel>();
    // Hits draw from a randomizer of their own, separate from those given for rewards and enemies,
    // so the number of hits does not shift those two sequences.
    const auto healthProcessor = std::make_shared<battle::LoopHealthProcessor>(std::make_shared<battle::RandomMD5>());
    // The targeting system must get the same model as the controller, or it would choose among
    // heroes who are not in this battle.
    m_targetingSystem = std::make_shared<LoopClientTargetingSystem>(model);
    // Each call builds a new model, health processor and targeting system, while the enemies
    // generator, rewards provider and region controller belong to the factory and are shared by
    // the controllers it makes.
    return battle::LoopControllerBase::Create<MainLoopControllerClient>(
        ClientLoopParts{model, m_kinfoldsContentCatalog, healthProcessor, m_alliesGenerator, m_abilityFactory,
                        m_passiveFactory, m_statusEffectFactory, m_targetingSystem, m_loopView},
        m_loopEnemiesGenerator, m_loopRewardsProvider, m_loopRegionController);
}

}  // namespace kinfolds::loops
