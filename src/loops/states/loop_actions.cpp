/*
 * Carries out the steps a loop state is made of: watching for the wave's end, moving the camera,
 * regrouping, standing by and reviving. The steps reach heroes by writing flags to their
 * blackboards, and report progress by sending loop events. Camera steps go through one shared
 * camera service, and most of them need the loop to have a view. The kill camera also starts
 * coroutines that wait in real time, because it slows or stops the loop's own clock.
 */
#include "loops/states/loop_actions.h"

#include "foundation/kernel/logging/log_channels.h"
#include "foundation/routines/coroutine_manager.h"
#include "loops/control/hero_placement.h"
#include "loops/controllers/regular_loop_controller.h"
#include "presentation/camera/battle_camera_selector.h"
#include "presentation/config/battle_visual_config.h"
#include "presentation/hero/hero_battle_instance_view.h"
#include "presentation/loop/loop_view.h"

namespace kinfolds::loops {

using battle::HeroPtr;
using engine::Routine;
using foundation::CoroutineManager;
using Cameras = foundation::ServiceWrapper<ICameraKinfoldsService>;

namespace {

// So small that an ally must stand practically on the tile's centre: an offset of 0.01 still
// counts as not there.
constexpr float kRegroupTolerance = 0.00001f;

// Also withdraws the right to attack. The end of a regroup clears only isRegrouping, so attacking
// stays forbidden until another state allows it again.
void CallBack(HeroBattleInstanceClient& ally) {
    ally.blackboard.isRegrouping = true;
    ally.blackboard.isAttackAllowed = false;
}

// An ally that has nowhere to go holds nobody up.
bool IsInPosition(const HeroPtr& ally) {
    if (ally->isDead) return true;
    const auto transform = ClientOf(*ally).GetHeroTransform();
    const battle::TilePtr tile = FindSpawnTile(*ally);
    if (!transform || !tile) return true;
    // Only x and z are compared, so height never holds up a regroup: an offset of (0, 2, 0) has
    // length 0 and passes.
    const engine::Vector3 offset = transform->Position() - PositionOf(*tile);
    return std::hypot(offset.x, offset.z) <= kRegroupTolerance;
}

}  // namespace

// Does nothing while the loop has no view.
void ChangeBattleCamera(const LoopClientControllerBase& controller, BattleCameraTypes camera) {
    if (controller.loopView()) Cameras()->ChangeCameraTo(*controller.loopView(), camera, nullptr, nullptr, true);
}

bool LoopAllEnemiesDeadAction::OnUpdate(float /*dt*/) {
    if (!m_loopModel.AreAllEnemiesDead()) return true;
    SendEvent(LoopEvents::NoEnemies);
    return false;
}

// Leaves camera, life bars and time scale untouched when there is no killed hero or it has no
// view.
void LoopApplyKillCameraAction::OnEnter() {
    const ClientHeroPtr killed = AsClient(m_loopController.lastHeroKilled());
    if (!killed || !killed->heroView) {
        foundation::LogChannels::AI().LogInformation("Could not set kill cam cuz the last hero killed is not assigned");
        return;
    }
    // Hides the life bars of all heroes that have a view, not just the fallen one's.
    for (const HeroPtr& hero : m_loopModel.allHeroes()) {
        if (const auto& view = ClientOf(*hero).heroView) view->ShowLifeBar(false);
    }

    const auto transform = killed->GetHeroTransform();
    const bool isHeavy = killed->heroView->isHeavy;
    Cameras()->ChangeCameraTo(*m_loopController.loopView(), BattleCameraTypes::Kill, transform.get(), transform.get(),
                              isHeavy);

    const BattleVisualConfig& config = Config();
    // Equals clip seconds divided by duration. A 0.5 second clip stretched over 2 seconds gives 1
    // / (2 / 0.5) = 0.25, so 2 real seconds at that scale play just the clip.
    const float slowMotionScale = 1 / (config.killcamSlowMotionDuration / config.killcamSlowMotionClipSeconds);
    CoroutineManager::StartExternalCoroutine(isHeavy ? HoldTimeScale(slowMotionScale, config.killcamSlowMotionDuration)
                                                     : HoldTimeScale(0, config.killcamHeavyHeroZoomInDuration));
    CoroutineManager::StartExternalCoroutine(
        Shake(transform->Position(), isHeavy ? config.killcamHeavyHeroShakeDelay : config.killcamLightHeroShakeDelay));
}

// The wait must be in real time: at scale 0 the loop's clock stands still and would never reach
// the end. The controller is used again after the wait, so it and this action must still exist by
// then.
Routine LoopApplyKillCameraAction::HoldTimeScale(float scale, float realSeconds) {
    m_loopController.loopTimeManager().SetLoopTimeScale(scale);
    co_await WaitForSecondsRealtime(realSeconds);
    m_loopController.loopTimeManager().ResetLoopTimeScale(true);
}

Routine LoopApplyKillCameraAction::Shake(engine::Vector3 position, float realSecondsBefore) {
    co_await WaitForSecondsRealtime(realSecondsBefore);
    // The view is fetched after the wait, not before, since it may have gone in the meantime; then
    // there is no shake.
    if (const auto& view = m_loopController.loopView()) {
        Cameras()->ShakeCamera(*view, position, Config().killcamShakeVelocity, ImpulseType::Killcam);
    }
}

// Rearms the switch, so entering the state again waits the full delay and switches once more.
void LoopSetCameraStateAction::OnEnter() {
    m_currentCameraChangeCooldown = m_changeCameraDelaySeconds;
    m_cameraChangeDone = false;
}

bool LoopSetCameraStateAction::OnUpdate(float dt) {
    // Tested before dt is taken off, so a delay of 0 switches on the first update. With a delay of
    // 1 and a dt of 0.5 the switch comes on the third.
    if (!m_cameraChangeDone && m_currentCameraChangeCooldown <= 0) {
        m_cameraChangeDone = true;
        ChangeBattleCamera(m_loopController, m_cameraType);
    }
    m_currentCameraChangeCooldown -= dt;
    return true;
}

void LoopChangeCameraToBasicBattle::OnEnter() {
    // Must be set before the base OnEnter, which copies the delay into its countdown. It replaces
    // the 0 given to the constructor.
    m_changeCameraDelaySeconds = Config().delayBattleCameraActivation;
    m_disabledFrameDamping = false;
    LoopSetCameraStateAction::OnEnter();
}

bool LoopChangeCameraToBasicBattle::OnUpdate(float dt) {
    // The exchange comes first and sets the flag whatever the controller's type, so this is tried
    // once per entry, on the first update.
    if (!std::exchange(m_disabledFrameDamping, true) && dynamic_cast<RegularLoopControllerClient*>(&m_loopController)) {
        if (const auto selector = Cameras()->cameraSelector()) selector->DisableFrameDamping();
    }
    return LoopSetCameraStateAction::OnUpdate(dt);
}

void LoopRegroupAction::OnEnter() {
    m_loopController.battleCommander().blackboard.isRegrouping = true;
    ChangeBattleCamera(m_loopController, BattleCameraTypes::Regroup);
    for (const HeroPtr& ally : m_loopModel.GetAlliedHeroes()) {
        CallBack(ClientOf(*ally));
    }
}

bool LoopRegroupAction::OnUpdate(float /*dt*/) {
    const battle::HeroList& allies = m_loopModel.GetAlliedHeroes();
    // Again each frame, for an ally that was revived or has joined since.
    for (const HeroPtr& ally : allies) {
        // The dead are left alone here, and IsInPosition counts them as arrived, so they don't
        // delay the regroup.
        if (!ally->isDead) CallBack(ClientOf(*ally));
    }
    // all_of is true for an empty list, so without the separate test a team of none would finish
    // at once.
    if (allies.empty() || !std::ranges::all_of(allies, IsInPosition)) return true;

    SendEvent(LoopEvents::RegroupFinished);
    for (const HeroPtr& ally : allies) {
        ClientOf(*ally).blackboard.isRegrouping = false;
    }
    return false;
}

// The commander's flag lasts until the state is left, while the allies' flags are cleared as soon
// as all are in position.
void LoopRegroupAction::OnExit() {
    m_loopController.battleCommander().blackboard.isRegrouping = false;
}

void LoopStandbyAction::SetStandby(bool standby) const {
    for (const HeroPtr& hero : m_loopModel.GetHeroesInLoop(false)) {
        ClientOf(*hero).blackboard.standby = standby;
    }
}

bool MainLoopReviveAlliesAction::OnUpdate(float /*dt*/) {
    for (const HeroPtr& ally : m_loopModel.GetAlliedHeroes()) {
        // The comparison includes equality: an ally due at 100 is flagged once the model's time
        // stamp reaches 100. Only the flag is set here.
        if (ally->isDead && ally->nextReviveAt() <= m_loopModel.currentTimeStamp)
            ClientOf(*ally).blackboard.shouldRevive = true;
    }
    return true;
}

bool SecondaryLoopReviveAlliesAction::OnUpdate(float /*dt*/) {
    // One living ally is enough to hold back the revival of all the others.
    if (!m_loopModel.AreAllAlliesDead()) return true;
    for (const HeroPtr& ally : m_loopModel.GetAlliedHeroes()) {
        ClientOf(*ally).blackboard.shouldRevive = true;
    }
    return true;
}

}  // namespace kinfolds::loops
