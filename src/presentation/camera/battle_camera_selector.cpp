/*
 * Maps a requested camera type and the kind of loop controller to a state of the camera animator,
 * and plays it. Idle loops draw from a rotating index shared by the shot choice, the damping
 * handlers and the reported camera number. Kill shots have their follow and look-at targets set
 * before the state is played. The same component also sends camera impulses, passes on framing
 * targets and picks a hero for the idle camera from weakly held references.
 */
#include "presentation/camera/battle_camera_selector.h"

#include "base/random.h"
#include "engine/animation/animator.h"
#include "engine/assets/fields.h"
#include "engine/render/rig/camera_brain.h"
#include "foundation/constants.h"
#include "foundation/kernel/logging/log_channels.h"
#include "loops/controllers/regular_loop_controller.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "loops/idle/afk_loop_controller.h"
#include "presentation/camera/group_framing.h"

namespace kinfolds::presentation {

using engine::Ref;
namespace Shot = foundation::Constants::Animator::BattleCamera;

namespace {

// The order must match the handlers array in NextAfkCamera, since one index picks from both.
constexpr std::array kAfkCameras{Shot::BattleBlendAFK1, Shot::BattleBlendAFK2, Shot::BattleBlendAFK3};
constexpr int kAfkCameraCount = kAfkCameras.size();

// Sets the targets and hands the state back, so that ChangeCameraTo can aim the camera and choose
// its state in one expression.
int AimKillCamera(engine::VirtualCamera& camera, int state, Ref<engine::Transform> follow,
                  Ref<engine::Transform> lookAt) {
    camera.follow = std::move(follow);
    camera.lookAt = std::move(lookAt);
    return state;
}

}  // namespace

void BattleCameraSelector::Describe(engine::Fields<BattleCameraSelector>& fields) {
    fields.Required("m_dynamicTargetGroup", &BattleCameraSelector::m_dynamicTargetGroup);
    fields.Required("m_cameraStateController", &BattleCameraSelector::m_cameraStateController);
    fields.Required("m_genericImpulseSource", &BattleCameraSelector::m_genericImpulseSource);
    fields.Required("m_recoilImpulseSource", &BattleCameraSelector::m_recoilImpulseSource);
    fields.Required("m_killcamImpulseSource", &BattleCameraSelector::m_killcamImpulseSource);
    fields.Required("m_landingImpulseSource", &BattleCameraSelector::m_landingImpulseSource);
    fields.Required("m_virtualCameraKillCam", &BattleCameraSelector::m_virtualCameraKillCam);
    fields.Required("m_virtualCameraKillCamFast", &BattleCameraSelector::m_virtualCameraKillCamFast);
    fields.Required("m_frameDampingHandlerAfk1", &BattleCameraSelector::m_frameDampingHandlerAfk1);
    fields.Required("m_frameDampingHandlerAfk2", &BattleCameraSelector::m_frameDampingHandlerAfk2);
    fields.Required("m_frameDampingHandlerAfk3", &BattleCameraSelector::m_frameDampingHandlerAfk3);
    fields.Required("m_frameDampingHandlerRegular", &BattleCameraSelector::m_frameDampingHandlerRegular);
}

void BattleCameraSelector::ChangeCameraTo(BattleCameraTypes newCameraType,
                                          const LoopClientControllerBase* loopController,
                                          Ref<engine::Transform> followTarget, Ref<engine::Transform> lookAtTarget,
                                          bool isHeavy) {
    // A dynamic_cast of a null pointer gives null, so without a controller both flags are false
    // and the general shots are used.
    const bool isRegular = dynamic_cast<const RegularLoopControllerClient*>(loopController) != nullptr;
    const bool isIdle = dynamic_cast<const AFKLoopControllerClient*>(loopController) != nullptr;
    int state = Shot::None;
    switch (newCameraType) {
        case BattleCameraTypes::Regroup: state = isRegular ? Shot::RegroupRegular : Shot::Regroup; break;
        case BattleCameraTypes::Prebattle: state = isRegular ? Shot::PrebattleRegular : Shot::Prebattle; break;
        case BattleCameraTypes::Blend:
            // m_isAfkCamera still holds the value from the previous call here. Damping is
            // therefore switched off for a moment only when the last change did not come from an
            // idle loop; between idle shots it stays on.
            state = isIdle ? NextAfkCamera(!m_isAfkCamera) : isRegular ? Shot::BattleBlendRegular : Shot::BattleBlend;
            break;
        case BattleCameraTypes::Kill:
            // Heavy and light kills have separate virtual cameras, and only the one about to be
            // shown gets the new targets.
            state = isHeavy
                        ? AimKillCamera(*m_virtualCameraKillCam, Shot::KillHeavyHero, followTarget, lookAtTarget)
                        : AimKillCamera(*m_virtualCameraKillCamFast, Shot::KillLightHero, followTarget, lookAtTarget);
            break;
        // Takes the next idle shot whatever the controller is, and leaves damping on.
        case BattleCameraTypes::Afk: state = NextAfkCamera(false); break;
        case BattleCameraTypes::None: break;
        default:
            // An unlisted type is only logged. The state stays Shot::None, which is then played
            // just as for BattleCameraTypes::None.
            foundation::LogChannels::Camera().LogInformationFormat(
                "[Battle] Camera {0} does not have a state in the animator", newCameraType);
    }
    m_cameraStateController->Play(state);
    // Must come after the switch, because the Blend case needs the old value. It records whether
    // the calling loop is idle, not which state was chosen.
    m_isAfkCamera = isIdle;
}

int BattleCameraSelector::NextAfkCamera(bool withoutDamping) {
    // The index starts at -1 and is raised before use, so the first shot is 0. It is not wrapped
    // itself, only its remainder is: an index of 3 gives shot 0 again, and 4 gives shot 1.
    const int shot = ++m_afkCamerasIndex % kAfkCameraCount;
    const std::array handlers{m_frameDampingHandlerAfk1, m_frameDampingHandlerAfk2, m_frameDampingHandlerAfk3};
    if (withoutDamping) handlers[shot]->TemporarilyDisableFrameDamping();
    return kAfkCameras[shot];
}

void BattleCameraSelector::GenerateImpulse(engine::Vector3 position, engine::Vector3 impactVelocity,
                                           ImpulseType impulseType) const {
    switch (impulseType) {
        case ImpulseType::Recoil: return m_recoilImpulseSource->GenerateImpulseAt(position, impactVelocity);
        case ImpulseType::Killcam: return m_killcamImpulseSource->GenerateImpulseAt(position, impactVelocity);
        case ImpulseType::Landing: return m_landingImpulseSource->GenerateImpulseAt(position, impactVelocity);
        // Any type without a source of its own uses the generic one.
        default: return m_genericImpulseSource->GenerateImpulseAt(position, impactVelocity);
    }
}

void BattleCameraSelector::SetNewTargets(std::vector<Ref<engine::Transform>> targets) {
    m_dynamicTargetGroup->targetsTransforms = std::move(targets);
}

void BattleCameraSelector::DisableFrameDamping() {
    m_frameDampingHandlerRegular->TemporarilyDisableFrameDamping();
}

int BattleCameraSelector::GetAfkCameraIndex() const {
    // Adding the count before the remainder keeps the result positive at the starting index: -1
    // becomes 2, so 3 is returned. After the first shot the index is 0 and the result is 1; an
    // index of 4 gives 2.
    return 1 + (m_afkCamerasIndex + kAfkCameraCount) % kAfkCameraCount;
}

void BattleCameraSelector::DecreaseCameraIndex() {
    m_afkCamerasIndex = std::clamp(m_afkCamerasIndex - 1, 0, kAfkCameraCount - 1);
}

ClientHeroPtr BattleCameraSelector::GetRandomHeroPosition() {
    // Expired heroes go first, so that the draw covers only living ones and the pointers locked
    // below can be used without a null test.
    std::erase_if(m_heroes, [](const auto& hero) { return hero.expired(); });
    if (m_heroes.empty()) return nullptr;
    const int drawn = Random::Shared().Range(0, Count(m_heroes));
    ClientHeroPtr hero = m_heroes[drawn].lock();
    // A repeat is avoided by stepping to the neighbour instead of drawing again, and the remainder
    // wraps at the end: with three heroes, a repeated draw of 2 becomes 0. With a single hero the
    // step leads back to the same one, so it is returned again.
    if (hero->battleId == m_prevAfkTargetId) hero = m_heroes[(drawn + 1) % Count(m_heroes)].lock();
    m_prevAfkTargetId = hero->battleId;
    return hero;
}

}  // namespace kinfolds::presentation
