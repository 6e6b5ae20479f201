/*
 * Builds regular loops and runs their on-screen form. A factory reads the end conditions and the
 * first wave from the managed content into a new model, then joins the model to generators, a
 * health processor and a targeting system in a controller. On screen, an inner state machine
 * cycles through regrouping, spawning, landing and fighting, while an outer one leaves that cycle
 * on a reset or an end condition. The controller and the targeting system share the model, which
 * holds the current wave and the rewards gathered so far.
 */
#include "loops/controllers/regular_loop_controller.h"

#include "battle/damage/health_processor.h"
#include "battle/secondary_loops/regular_loop_content.h"
#include "battle/standalone/standalone_abilities.h"
#include "battle/standalone/standalone_controllers.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/kernel/random_md5.h"
#include "loops/control/loop_client_targeting_system.h"
#include "loops/secondary/records/secondary_loop_data.h"
#include "loops/states/loop_actions.h"
#include "loops/states/spawn_states.h"
#include "presentation/abilities/ability_factory_client.h"

namespace kinfolds::loops {

using battle::LoopControllerBase;
using battle::RandomMD5;
using foundation::FSM;
using namespace LoopEvents;

namespace {

// Wires the states of one battle. The first wave can pass through all seven states in the order
// they are added, and each later one starts again at Regroup. No transition here leads back to
// WaitingForLoad or SetUpBattle, so loading and set-up are not repeated between waves.
std::shared_ptr<FSM> MakeBattleMachine(LoopClientControllerBase& controller) {
    const auto machine = std::make_shared<FSM>("RegularBattleFSM");
    const auto waitingForLoad = AddLoopState<LoopWaitingForLoadState>(*machine, "WaitingForLoad", controller);
    const auto setUp = AddLoopState<LoopSetUpBattleState>(*machine, "SetUpBattle", controller);
    const auto regroup = AddActionState<LoopRegroupAction>(*machine, "Regroup", controller);
    const auto spawnEnemies = AddLoopState<LoopSpawnEnemiesState>(*machine, "SpawnEnemies", controller);
    const auto landing = AddLoopState<LoopAlliedHeroesLandingState>(*machine, "AlliedHeroesLanding", controller);
    const auto lift = AddLoopState<LoopLiftAttackRestrictionState>(*machine, "LiftAttackRestriction", controller);
    // Three actions share this state. Inside this machine only NoEnemies leads out of it, so that
    // event has to be raised before another wave can come.
    const auto fighting =
        AddActionState<LoopChangeCameraToBasicBattle, LoopAllEnemiesDeadAction, SecondaryLoopReviveAlliesAction>(
            *machine, "Fighting", controller);

    waitingForLoad->AddTransition(LoadingFinished, setUp);
    // Set-up has two exits. Without enemies the cycle starts at regrouping, while a battle to
    // resume goes straight to fighting and skips spawning, landing and lifting the restriction.
    setUp->AddTransition(NoEnemies, regroup);
    setUp->AddTransition(ResumeBattle, fighting);
    regroup->AddTransition(RegroupFinished, spawnEnemies);
    // ResumeBattle leads elsewhere here than from set-up, because a transition belongs to the
    // state it starts from. After a spawn the allies still have their entrance to make.
    spawnEnemies->AddTransition(ResumeBattle, landing);
    landing->AddTransition(PerformedEntrance, lift);
    // Lifting the restriction has a state of its own after the landing, so that fighting starts
    // only once both are done.
    lift->AddTransition(AttackRestrictionLifted, fighting);
    fighting->AddTransition(NoEnemies, regroup);
    return machine;
}

}  // namespace

RegularLoopControllerClient::RegularLoopControllerClient(
    ClientLoopParts parts, std::shared_ptr<battle::RegularLoopEnemiesGenerator> enemiesGenerator,
    std::shared_ptr<battle::ILoopRewardProvider> rewardProvider,
    std::shared_ptr<battle::RegularLoopManagedContent> managedContent)
    : LoopClientControllerBase(std::move(parts)),
      m_managedContent(std::move(managedContent)),
      m_regularLoopEnemiesGenerator(std::move(enemiesGenerator)) {
    // Assigned in the body because the member belongs to the base, and an initializer list can
    // name only the class's own members.
    m_rewardProvider = std::move(rewardProvider);
}

void RegularLoopControllerClient::SetLoopModel(const std::shared_ptr<battle::LoopModel>& model) {
    // Casting to a reference makes a model of another type throw std::bad_cast here, where a
    // pointer cast would leave a null to be found later. The model must not be null, and the
    // pointer kept does not own it.
    m_model = &dynamic_cast<battle::RegularLoopModel&>(*model);
}

std::shared_ptr<FSM> RegularLoopControllerClient::ConstructFSM() {
    const auto machine = std::make_shared<FSM>("RegularLoopFSM");
    const auto battle = MakeBattleMachine(*this);
    // The whole battle is one state of the outer machine. The transitions below therefore apply
    // whichever inner state is active, with no need to repeat them on all seven.
    machine->AddState(battle);
    const auto battleEnd = AddActionState<LoopRemoveAllHeroesAction>(*machine, "BattleEnd", *this);

    // A reset and a reached end condition take the same way out, so the heroes are removed in both
    // cases. The loop then stays in BattleEnd until LoopBattleStart.
    battle->AddTransition(LoopReset, battleEnd);
    battle->AddTransition(LoopEndConditionReached, battleEnd);
    battleEnd->AddTransition(LoopBattleStart, battle);
    return machine;
}

std::vector<battle::LoopMemberRawData> RegularLoopControllerClient::GenerateNewWaveData() {
    // Asks for the wave that the model counts as current and does not advance the count. Whoever
    // moves to the next wave has to change the count before calling this.
    return m_regularLoopEnemiesGenerator->GetEnemiesDataForWave(m_model->currentWaveCount);
}

void RegularLoopControllerClient::OnWaveComplete(int completedWaveNumber) {
    LoopClientControllerBase::OnWaveComplete(completedWaveNumber);
    // The number passed in is used and not the model's count, so the reward fits the finished wave
    // even if the count has moved on. The result is kept for both the model and the log, since
    // asking again could draw a different reward.
    const battle::RewardPackResult reward = m_rewardProvider->GetRewardForWave(completedWaveNumber);
    m_model->AddReward(reward);

    const foundation::LogChannel& log = foundation::LogChannels::SecondaryLoops();
    log.LogInformationFormat("Wave {0} completed. Rewards for wave: {1}", completedWaveNumber, reward);
    // Comes after AddReward, so the total already includes this wave.
    log.LogInformationFormat("Total Rewards {0}", m_model->GetRewardsInLoop());
}

std::string RegularLoopControllerClient::GetHeroNameToDisplay(const battle::HeroBattleInstance& hero) const {
    // A hero with battle id 7 becomes HeroView_7. The id, unlike a hero's name, tells two heroes
    // of the same kind apart.
    return Format("HeroView_{0}", hero.battleId);
}

int RegularLoopControllerClient::GetStartingWave() const {
    // Reads the same content value that CreateModel sets the wave count from, so the two have to
    // keep using the same loop and rank. The model must be set before this is called.
    return m_managedContent->GetInitialWave(m_model->contentId, m_model->rank);
}

std::shared_ptr<battle::TutorialStatsCalculator> RegularLoopControllerClient::GetTutorialStatsCalculator() const {
    return m_regularLoopEnemiesGenerator->tutorialStatsCalculator();
}

// The loop data is checked at construction because all three Create methods below read through it.
LoopFactoryRegular::LoopFactoryRegular(const content::IKinfoldsContentCatalog& catalog,
                                       std::shared_ptr<RegularLoopData> loopData,
                                       std::shared_ptr<RandomMD5> rewardRandomizer,
                                       std::shared_ptr<RandomMD5> enemyRandomizer)
    : LoopFactory(catalog),
      m_managedContent(std::make_shared<battle::RegularLoopManagedContent>(catalog)),
      m_loopData(NotNull(std::move(loopData), "loopData")),
      m_rewardRandomizer(std::move(rewardRandomizer)),
      m_enemyRandomizer(std::move(enemyRandomizer)) {}

std::shared_ptr<battle::RegularLoopModel> LoopFactoryRegular::CreateModel() const {
    const int loop = m_loopData->loopContentId;
    const int rank = m_loopData->loopRank;
    const auto model = std::make_shared<battle::RegularLoopModel>(loop, rank);
    // The model is constructed with its ids alone, so its limits on time and waves are set here,
    // before a controller sees it. They depend on the rank as well as the loop.
    model->SetEndConditions(m_managedContent->GetEndTimeCondition(loop, rank),
                            m_managedContent->GetEndWaveCondition(loop, rank));
    // With an initial wave of 5 in the content, the count is set to 5, and the first enemies asked
    // for are those of wave 5 if nothing has changed the count by then.
    model->SetWaveCount(m_managedContent->GetInitialWave(loop, rank));
    return model;
}

// Each call makes a new generator, but all of them share m_enemyRandomizer. A second generator
// would thus carry on with the random sequence and not repeat it.
std::shared_ptr<battle::RegularLoopEnemiesGenerator> LoopFactoryRegular::CreateEnemiesGenerator() const {
    return std::make_shared<battle::RegularLoopEnemiesGenerator>(
        m_loopData->loopContentId, m_loopData->loopRank, m_contentStatsCalculator, m_baseStatsCalculator, m_heroTable,
        m_rankTable, m_managedContent, m_regularStatsCalculator, m_tutorialStatsCalculator, m_enemyRandomizer);
}

// Uses the reward randomizer, so what a wave pays does not disturb which enemies come next.
std::shared_ptr<battle::ILoopRewardProvider> LoopFactoryRegular::CreateRewardProvider() const {
    return std::make_shared<battle::RegularLoopRewardProvider>(m_loopData->loopContentId, m_loopData->loopRank,
                                                               m_managedContent, m_kinfoldsContentCatalog,
                                                               m_rewardRandomizer);
}

LoopFactoryRegularClient::LoopFactoryRegularClient(const content::IKinfoldsContentCatalog& catalog,
                                                   engine::Ref<LoopView> loopView,
                                                   std::shared_ptr<RegularLoopData> loopData,
                                                   std::shared_ptr<RandomMD5> rewardRandomizer,
                                                   std::shared_ptr<RandomMD5> enemyRandomizer)
    : LoopFactoryRegular(catalog, std::move(loopData), std::move(rewardRandomizer), std::move(enemyRandomizer)),
      m_loopView(std::move(loopView)) {
    // Has to be in place before CreateController, which passes it on. The standalone factory sets
    // its own kind in the same way.
    m_abilityFactory = std::make_shared<AbilityFactoryClient>(catalog);
}

std::shared_ptr<LoopControllerBase> LoopFactoryRegularClient::CreateController() {
    const auto model = CreateModel();
    // Only the on-screen form copies these two settings; the standalone one keeps the model's own
    // values.
    model->autoAbilities = m_loopData->autoAbilities;
    model->abilityTapCount = m_loopData->abilityTapCount;
    // Gets a randomizer of its own, so its draws leave the reward and enemy sequences untouched.
    const auto healthProcessor = std::make_shared<battle::LoopHealthProcessor>(std::make_shared<RandomMD5>());
    // Built on the very model that goes into the parts, so that targets are chosen among the
    // heroes the controller works with. It must be assigned before the parts are gathered, since
    // they take the member's value at that moment.
    m_targetingSystem = std::make_shared<LoopClientTargetingSystem>(model);
    // The factory's members are copied and not moved, so CreateController can be called again.
    // Each call gets its own model, health processor, targeting system, generator and reward
    // provider, while the ability factory and the two randomizers stay shared.
    return LoopControllerBase::Create<RegularLoopControllerClient>(
        ClientLoopParts{model, m_kinfoldsContentCatalog, healthProcessor, m_alliesGenerator, m_abilityFactory,
                        m_passiveFactory, m_statusEffectFactory, m_targetingSystem, m_loopView},
        CreateEnemiesGenerator(), CreateRewardProvider(), m_managedContent);
}

LoopFactoryRegularStandalone::LoopFactoryRegularStandalone(const content::IKinfoldsContentCatalog& catalog,
                                                           std::shared_ptr<RegularLoopData> loopData,
                                                           std::shared_ptr<RandomMD5> rewardRandomizer,
                                                           std::shared_ptr<RandomMD5> enemyRandomizer)
    : LoopFactoryRegular(catalog, std::move(loopData), std::move(rewardRandomizer), std::move(enemyRandomizer)) {
    m_abilityFactory = std::make_shared<battle::AbilityFactoryStandalone>(catalog);
}

std::shared_ptr<LoopControllerBase> LoopFactoryRegularStandalone::CreateController() {
    const auto model = CreateModel();
    const auto healthProcessor = std::make_shared<battle::LoopHealthProcessor>(std::make_shared<RandomMD5>());
    m_targetingSystem = std::make_shared<battle::LoopStandaloneTargetingSystem>(model);
    // There is no controller class of its own for this form: the general one for secondary loops
    // does, given the regular generator and reward provider. It takes no view.
    return LoopControllerBase::Create<battle::SecondaryLoopControllerStandalone>(
        model, m_kinfoldsContentCatalog, healthProcessor, CreateEnemiesGenerator(), m_alliesGenerator, m_abilityFactory,
        m_passiveFactory, m_statusEffectFactory, m_targetingSystem, CreateRewardProvider());
}

}  // namespace kinfolds::loops
