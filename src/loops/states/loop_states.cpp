/*
 * Drives a battle through its phases: waiting until it can be shown, placing heroes, syncing, and
 * releasing them to fight. Each state works on the controller and its model, and ends its part by
 * sending an event. Set-up either restores the stored picture or places heroes by heuristic, then
 * allows attacks. The lift state instead allows attacks hero by hero, in a routine run by the
 * loop's view, so it has to check each hero again as time passes.
 */
#include "loops/states/loop_states.h"

#include "base/frame_time.h"
#include "foundation/kernel/float3_extensions.h"
#include "foundation/kernel/logging/log_channels.h"
#include "loops/control/hero_placement.h"
#include "loops/control/loop_visual_data_parser.h"
#include "loops/main_loop/main_loop_controller_client.h"
#include "loops/main_loop/main_loop_sync_module.h"
#include "loops/states/loop_actions.h"
#include "presentation/config/battle_visual_config.h"
#include "presentation/effects/pool_service.h"
#include "presentation/effects/vfx_view.h"
#include "presentation/loop/loop_view.h"

namespace kinfolds::loops {

using battle::HeroPtr;
using engine::Routine;
using foundation::Float3Extensions;
using foundation::LogChannels;

// Membership is tested first; a hero that is in the loop but has no view is refused as well.
bool LoopFSMState::IsStillInLoop(const HeroPtr& hero) const {
    return m_loopController.IsHeroInThisLoop(*hero) && ClientOf(*hero).heroView;
}

// Without a view the routine is dropped unstarted, and so is any event it would have sent at its
// end.
void LoopFSMState::StartRoutine(Routine routine) const {
    if (const auto& view = m_loopController.loopView()) view->StartRoutine(std::move(routine));
}

void LoopWaitingForLoadState::OnUpdate(float /*dt*/) {
    // In the background the view has given its environment up, and the loop must run all the same.
    const LoopView& view = *m_loopController.loopView();
    const bool hasEnvironment = view.environment || view.IsRunInBackground();
    if (hasEnvironment && Model().IsGridReady() && m_loopController.AllHeroesHaveTransform()) {
        SendEvent(LoopEvents::LoadingFinished);
    }
}

void LoopSetUpBattleState::OnEnter() {
    m_loopController.loopView()->loopDarkerController()->Clear();
    // Comes before the test for enemies, so the heroes are set up even when the battle has none
    // and the state stops there.
    for (const HeroPtr& hero : Model().allHeroes()) {
        m_loopController.SetUpHero(ClientOf(*hero));
    }
    if (Model().GetEnemiesHeroes().empty()) {
        SendEvent(LoopEvents::NoEnemies);
        return;
    }

    RestoreVisuals();
    for (const HeroPtr& hero : Model().allHeroes()) {
        // The dead get no permission to attack, since a restored battle may contain fallen heroes.
        if (!hero->isDead) ClientOf(*hero).blackboard.isAttackAllowed = true;
    }
    SendEvent(LoopEvents::ResumeBattle);
}

void LoopSetUpBattleState::RestoreVisuals() const {
    const auto snapshot = m_loopController.GetVisualRestoreData();
    if (snapshot) {
        LogChannels::Battle().LogInformationFormat("Applying visual restore data: </color>\n{0}<color={1}>",
                                                   LoopVisualDataParser::ToLogText(*snapshot),
                                                   LogChannels::Battle().Color);
        // Effects come back whether or not the snapshot still fits the wave, as they don't depend
        // on where the heroes are put.
        RestoreEffects(*snapshot);
    }
    // Stored positions count only for the same wave and outside a regroup. With a snapshot of wave
    // 3 and a model at wave 4, the effects return but the heroes are placed by heuristic.
    if (!snapshot || snapshot->waveNumber != Model().currentWaveCount || snapshot->wereRegrouping) {
        PlaceHeroesByHeuristic(Model());
        return;
    }
    RestoreSameWave(*snapshot);
    // Cleared only after its last use, so that a later set-up doesn't apply the same positions
    // again.
    m_loopController.ClearVisualRestoreData();
}

void LoopSetUpBattleState::RestoreEffects(const battle::LoopVisualRestoreData& snapshot) const {
    const foundation::ServiceWrapper<IPoolService> pools;
    LoopView& view = *m_loopController.loopView();
    for (const battle::VfxData& record : snapshot.vfxData) {
        const auto effect =
            pools->SpawnVFX(engine::AssetReference(record.assetGUID), &view.GetTransform(),
                            Float3Extensions::ToVector3(record.worldPos),
                            engine::Euler(Float3Extensions::ToVector3(record.angle)), &view.loopVfxController());
        // Skips the part that has already played: an effect spawned at 100 and restored at 103
        // starts 3 seconds in. The stored stamp must therefore come from the same unscaled clock.
        if (effect) effect->FastForward(static_cast<float>(Time::UnscaledTime()) - record.spawnTimestamp);
    }
}

void LoopSetUpBattleState::RestoreSameWave(const battle::LoopVisualRestoreData& snapshot) const {
    LogChannels::Battle().LogInformation("Restoring battle with stored data");
    for (const HeroPtr& each : Model().allHeroes()) {
        HeroBattleInstanceClient& hero = ClientOf(*each);
        const battle::LoopMemberVisualData record = snapshot.GetVisualDataOfHero(hero.battleId);
        // The invalid id marks a record that belongs to no hero. Such a hero, or one without a
        // view, stays where it is.
        if (record.battleId == battle::HeroBattleInstance::InvalidHeroBattleId || !hero.heroView) continue;

        // A hero stored without a tile goes back to its exact world position; any other is put on
        // its tile, flying or not as recorded.
        if (record.tileIndex == LoopVisualDataParser::NoTile) {
            hero.GetHeroTransform()->SetPosition(Float3Extensions::ToVector3(record.worldPos));
        } else {
            PlaceHeroAtTile(hero, Model().GetTile(record.tileIndex), record.isFlying);
        }
        // Only a fallen hero gets its stored rotation back; the living keep the one they have
        // after placement.
        if (hero.isDead) hero.GetHeroTransform()->SetEulerAngles(Float3Extensions::ToVector3(record.eulerRotation));
    }
}

void LoopSetUpAFKBattleState::OnEnter() {
    ChangeBattleCamera(m_loopController, BattleCameraTypes::Blend);
    m_loopController.loopView()->loopDarkerController()->Clear();
    // The wave must be spawned before the placement and the loop below, which both work on the
    // model's heroes and would otherwise miss the new enemies.
    m_loopController.SpawnNextWaveOfEnemies(m_loopController.GenerateNewWaveData());
    PlaceHeroesByHeuristic(Model());
    for (const HeroPtr& hero : Model().allHeroes()) {
        ClientOf(*hero).blackboard.isAttackAllowed = true;
    }
    SendEvent(LoopEvents::ResumeBattle);
}

LoopProcessingSyncState::LoopProcessingSyncState(std::string name, foundation::FSM& owner,
                                                 MainLoopControllerClient& mainLoopController)
    : LoopFSMState(std::move(name), owner, mainLoopController), m_mainLoopController(mainLoopController) {}

void LoopProcessingSyncState::OnEnter() {
    m_currentTimeoutCooldown = SyncRequestTimeout;
    // A reply that came after the last wait had timed out stands in for this wave's sync; one from before a catch-up
    // after time away has been set aside.
    MainLoopSyncModule& sync = m_mainLoopController.syncModule();
    // With a reply already waiting no request goes out, and the first update applies that reply.
    if (!sync.IsSyncReadyToApplyChanges()) sync.SendSyncRequest();
}

// Takes one branch per update: a reply is processed in one and completion is noticed in a later
// one. The timeout is tested first, so once time is up even a waiting reply is not applied. Time
// runs down only while there is nothing to process or complete: at a dt of 0.5, ten such updates
// use up the 5 seconds and the eleventh aborts.
void LoopProcessingSyncState::OnUpdate(float dt) {
    MainLoopSyncModule& sync = m_mainLoopController.syncModule();
    if (m_currentTimeoutCooldown <= 0) {
        sync.AbortSyncRequest();
        SendEvent(LoopEvents::SyncTimeout);
    } else if (sync.IsSyncReadyToApplyChanges()) {
        sync.ProcessLastestSync();
    } else if (sync.AreSyncChangesComplete()) {
        SendEvent(LoopEvents::SyncComplete);
    } else {
        m_currentTimeoutCooldown -= dt;
    }
}

void LoopLiftAttackRestrictionState::OnEnter() {
    StartRoutine(LiftRestrictions(Model().GetEnemiesHeroes(), Model().GetAlliedHeroes()));
}

// Takes the lists by value because the coroutine outlives the call that started it; references
// could dangle or change during a wait. The event is sent even when both lists are empty.
Routine LoopLiftAttackRestrictionState::LiftRestrictions(battle::HeroList enemies, battle::HeroList allies) {
    // This wait includes the pause after the last enemy. Three enemies at 0.2 seconds each and 1
    // second before the allies let the first ally go after about 1.6 seconds.
    co_await LiftRestrictionsOf(std::move(enemies), Config().timeBetweenEnemyLiftAttack);
    if (Config().timeBeforeAllyLiftAttack > 0) co_await WaitForSeconds(Config().timeBeforeAllyLiftAttack);
    co_await LiftRestrictionsOf(std::move(allies), Config().timeBetweenAllyLiftAttack);
    SendEvent(LoopEvents::AttackRestrictionLifted);
}

Routine LoopLiftAttackRestrictionState::LiftRestrictionsOf(battle::HeroList heroes, float secondsAfterEach) {
    for (const HeroPtr& hero : heroes) {
        // Asked when each hero's turn comes, as it may have left during an earlier wait. A hero
        // skipped here costs no pause.
        if (!IsStillInLoop(hero)) continue;
        ClientOf(*hero).SetPreparationPointAsPOI();
        ClientOf(*hero).blackboard.isAttackAllowed = true;
        // With 0 or less there is no wait at all, and the whole list is released in one go.
        if (secondsAfterEach > 0) co_await WaitForSeconds(secondsAfterEach);
    }
}

}  // namespace kinfolds::loops
