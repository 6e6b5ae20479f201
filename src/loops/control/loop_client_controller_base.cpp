/*
 * Connects the battle model with its view and moves both forward in time. Changes to the model,
 * such as a hero added or removed, are passed on to the view, and some are also broadcast to
 * listeners. Initialize must come before the first Update, since it builds the commander that runs
 * the state machine and the heroes. Destroy clears the view, and the update functions take a null
 * view as the sign to do nothing. They also hold a pointer to the controller itself, because a
 * listener may let go of it in mid-frame.
 */
#include "loops/control/loop_client_controller_base.h"

#include "battle/abilities/ability_factory.h"
#include "battle/damage/health_processor.h"
#include "battle/loops/enemy_wave.h"
#include "battle/passives/passive_factory.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/messaging/messenger_service.h"
#include "loops/control/hero_placement.h"
#include "loops/control/loop_visual_data_parser.h"
#include "loops/hero/hero_animation_system.h"
#include "presentation/loop/loop_view.h"

namespace kinfolds::loops {

using battle::HeroBattleInstance;
using battle::HeroPtr;
using foundation::LogChannels;

LoopClientControllerBase::LoopClientControllerBase(ClientLoopParts parts)
    : LoopControllerBase(std::move(parts.model), parts.catalog, std::move(parts.damageProcessor),
                         std::move(parts.alliesGenerator), std::move(parts.abilityFactory),
                         std::move(parts.passiveFactory), std::move(parts.statusEffectFactory),
                         std::move(parts.targetingSystem)),
      m_loopView(std::move(parts.view)) {}

LoopClientControllerBase::~LoopClientControllerBase() = default;

void LoopClientControllerBase::Initialize() {
    LoopControllerBase::Initialize();
    m_loopView->SetController(*this);
    // Must come after construction, since ConstructFSM is the subclass's, and needs the view,
    // whose visual config the commander reads. The first state is entered inside the commander's
    // constructor, before m_battleCommander is set, so that state's entry must not call
    // battleCommander().
    m_battleCommander = std::make_unique<BattleCommander>(ConstructFSM(), *this);
}

void LoopClientControllerBase::Destroy() {
    LoopControllerBase::Destroy();
    // Cleared last, so that OnHeroRemoved still finds the view if the base class removes heroes
    // while it cleans up.
    m_loopView = nullptr;
}

void LoopClientControllerBase::Update() {
    if (!m_loopView) return;
    // Whoever hears of this frame may drop the controller.
    const auto self = shared_from_this();
    // Read before the clock's own Update, so a change of speed made in there counts from the next
    // frame.
    const float scaledDeltaTime = m_loopTimeManager.GetScaledDeltaTime();
    m_loopTimeManager.Update();
    // The model's time grows by the scaled step and stands still while the scale is 0. Revive
    // times are measured on it.
    sharedLoopModel()->SetCurrentTimestamp(sharedLoopModel()->currentTimeStamp + scaledDeltaTime);
    m_loopView->UpdateUI();
    // The UI update can lead to Destroy, so the view is checked a second time.
    if (!m_loopView) return;
    m_loopView->loopVfxController().Update();
    m_battleCommander->Update(scaledDeltaTime);
}

void LoopClientControllerBase::UpdateLoopStateMachine() {
    if (!m_loopView) return;
    // Held for the same reason as in Update: a hero or a state may end the loop during the call.
    const auto self = shared_from_this();
    m_battleCommander->Update(m_loopTimeManager.GetScaledDeltaTime());
}

HeroPtr LoopClientControllerBase::GenerateHeroBattleInstance(std::shared_ptr<battle::HeroInstance> heroModel,
                                                             const battle::BattleStatusData& battleStatus) {
    // The hero receives the commander by reference, so no hero can be made before Initialize.
    const auto hero = std::make_shared<HeroBattleInstanceClient>(
        heroModel, m_catalog, *m_battleCommander, battleStatus.GetHeroType(), battleStatus.stats,
        battleStatus.hpPercentage, battleStatus.abilityCooldownPercentage, sharedLoopModel(), m_damageProcessor,
        abilityFactory->GenerateAbility(heroModel->contentId),
        passiveFactory->GeneratePassive(heroModel->contentId, heroModel->rank));
    hero->SetAttackTargetBattleId(battleStatus.attackTargetId);
    hero->battleId = battleStatus.heroBattleId;
    hero->SetIsBossFlag(battleStatus.isBoss);
    // Comes after the ids and the boss flag, so that the status effects and the creation hook find
    // them already set.
    FillHeroBattleInstanceStatusEffects(*hero, battleStatus, *sharedLoopModel());
    OnHeroBattleInstanceCreated(*hero);
    return hero;
}

HeroPtr LoopClientControllerBase::GeneratePlayerHero(std::shared_ptr<battle::HeroInstance> heroModel,
                                                     const battle::StatsData& stats) {
    return GenerateHeroBattleInstance(std::move(heroModel),
                                      {.heroType = battle::BattleStatusData::HeroTypePlayer, .stats = stats});
}

void LoopClientControllerBase::AddHeroToLoop(HeroPtr hero, int battleSlot) {
    // The model comes first, because the view is then asked for by battle id and slot. The pointer
    // is copied, not moved, as it is still needed below.
    sharedLoopModel()->AddHero(hero, battleSlot);
    if (m_loopView) m_loopView->CreateHeroView(hero->battleId, battleSlot);
    OnFinishedAddHero(*hero);
}

void LoopClientControllerBase::AddNextEnemyWaveToLoop(battle::EnemyWave&& wave) {
    for (auto& [position, enemy] : wave.battleMap()) {
        // Moves each enemy out of the wave, which is used up afterwards.
        AddHeroToLoop(std::move(enemy), position);
    }
    // Sent once for the whole wave, when all its enemies are in the model.
    m_messengerService->Broadcast(foundation::MessengerEvents::EnemiesAmountChanged);
}

void LoopClientControllerBase::OnHeroRemoved(HeroBattleInstance& hero) {
    if (m_loopView) m_loopView->RemoveHeroFromView(hero);
    OnFinishedHeroRemoved(hero);
}

void LoopClientControllerBase::OnEnemyKilled(HeroBattleInstance& enemy) {
    m_lastHeroKilled = enemy.shared_from_this();
    // Listeners hear the same event when a wave arrives and when an enemy dies, but not when an
    // ally does.
    m_messengerService->Broadcast(foundation::MessengerEvents::EnemiesAmountChanged);
}

void LoopClientControllerBase::OnAllyKilled(HeroBattleInstance& ally) {
    LoopControllerBase::OnAllyKilled(ally);
    m_lastHeroKilled = ally.shared_from_this();
}

void LoopClientControllerBase::OnWaveComplete(int /*completedWaveNumber*/) {
    LogChannels::Loops().LogInformation("Wave completed");
    if (m_loopView) m_loopView->BeginDespawningCorpses();
}

void LoopClientControllerBase::ProcessRewardsInRawData(battle::LoopRawState& state,
                                                       const battle::RewardPackResult& rewards) const {
    state.rewardsGainFromLive = GetRawDataFromPackResult(rewards);
}

void LoopClientControllerBase::SetUpHero(HeroBattleInstanceClient& hero) const {
    PlaceHeroAtSpawnTile(hero);
    if (!hero.isDead) return;
    // Without a view there is nothing to lay down, but the revive time below is still set.
    if (hero.heroView) hero.animationSystem->ForcePlayOfDeadAnimation();
    // Saved and server states hold no revive time.
    if (isMainLoop() && hero.IsAlly() && hero.nextReviveAt() == battle::Never) {
        // A time that is already known is kept. At timestamp 120 with 30 seconds to revive, the
        // hero is due at 150.
        hero.SetNextReviveAt(sharedLoopModel()->currentTimeStamp + GetSecondsForHeroToRevive());
    }
}

bool LoopClientControllerBase::IsHeroInThisLoop(const HeroBattleInstance& hero) const {
    // Compares the object and not just the id, since a hero of another loop could carry the same
    // id.
    return sharedLoopModel()->FindHero(hero.battleId) == &hero;
}

bool LoopClientControllerBase::AllHeroesHaveTransform() const {
    // True as well when the loop has no heroes.
    return std::ranges::all_of(sharedLoopModel()->allHeroes(), [](const HeroPtr& hero) {
        return static_cast<bool>(ClientOf(*hero).GetHeroTransform());
    });
}

void LoopClientControllerBase::ClearAllData() {
    LogChannels::Loops().LogInformation("Clearing all data from loop controller");
    battle::LoopModel& model = *sharedLoopModel();
    model.UpdateKillCount(0);
    model.SetWaveCount(GetStartingWave());
    model.SetRewardPack({});
    // Goes out after the counters are reset, so states that react to it see the starting wave. The
    // heroes and the old timestamp are still there at that moment.
    m_battleCommander->fsm->SendEvent(LoopEvents::LoopReset);
    model.SetCurrentTimestamp(0);
    RemoveAllHeroesFromLoop();
    if (m_loopView) m_loopView->ResetLoopViewData();
}

void LoopClientControllerBase::CHEAT_ResetCurrentWave() {
    while (!GetEnemiesHeroes().empty()) {
        // The list is fetched anew for each removal, because removing a hero changes it and would
        // break an iteration over it.
        sharedLoopModel()->RemoveHero(GetEnemiesHeroes().front());
    }
}

void LoopClientControllerBase::QueueVisualRestoreData(std::shared_ptr<const battle::LoopVisualRestoreData> data) {
    const foundation::LogChannel& log = LogChannels::Battle();
    // Null does not clear what is queued; that is the task of ClearVisualRestoreData.
    if (!data) {
        log.LogWarning("Cannot queue a null visual restore data");
        return;
    }
    // Closes the channel's colour tag before the data and opens it again after it, so the long
    // text is not coloured.
    log.LogInformationFormat("Queueing visual restore data: </color>\n{0}<color={1}>",
                             LoopVisualDataParser::ToLogText(*data), log.Color);
    m_visualRestoreData = std::move(data);
}

std::string LoopClientControllerBase::CurrentStateName() const {
    std::shared_ptr<foundation::IFSMState> state = m_battleCommander->fsm;
    // A machine can itself be the current state of another, so this goes down until a state is no
    // machine. If the innermost machine has no current state, the cast of null ends the loop and
    // the name is empty.
    while (const auto machine = std::dynamic_pointer_cast<foundation::FSM>(state)) {
        state = machine->GetCurrentState();
    }
    return state ? state->name() : std::string();
}

}  // namespace kinfolds::loops
