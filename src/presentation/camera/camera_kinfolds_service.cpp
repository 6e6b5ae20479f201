/*
 * Passes the camera requests of battles on to the BattleCameraSelector found under the camera
 * references, and projects world positions into the view. Changes and shakes are dropped for a
 * loop view in the background. Framing the heroes first projects them to find the one lowest in
 * the shot, then hands the selector one target for each framed hero. Separately,
 * CameraBlendManager keeps at most one pending blend, which the rig takes through a hook when it
 * next asks for a blend.
 */
#include "presentation/camera/camera_kinfolds_service.h"

#include "engine/render/camera/camera.h"
#include "engine/render/display.h"
#include "engine/scene/engine.h"
#include "foundation/kernel/logging/log_channels.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "loops/idle/afk_loop_controller.h"
#include "presentation/loop/loop_view.h"

namespace kinfolds::presentation {

using engine::CameraBlend;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;

namespace {

foundation::LogChannel& Log() {
    return foundation::LogChannels::Camera();
}

// Made, and so hooked into the rig, when the blend manager is first used.
struct ForcedBlend {
    ForcedBlend() { engine::CameraBrain::SetBlendOverride(CameraBlendManager::GetBlendOverrideDelegate); }

    // All the methods of CameraBlendManager reach the pending blend through here, so the first
    // call to any of them also installs the hook.
    static std::optional<CameraBlend>& Get() { return engine::Engine::System<ForcedBlend>().blend; }

    // Empty while nothing is forced; the rig's default blend then stands.
    std::optional<CameraBlend> blend;
};

}  // namespace

// The selector is looked up through the base's member because the parameter has already been moved
// from by then. The lookup may find nothing, hence the null checks before the selector is used.
CameraKinfoldsService::CameraKinfoldsService(Ref<foundation::CameraReferences> cameraReferences,
                                             std::shared_ptr<foundation::IEngineEventsService> engineEventsService)
    : CameraService(std::move(cameraReferences), std::move(engineEventsService)),
      m_cameraSelector(m_cameraReferences->GetComponentInChildren<BattleCameraSelector>()) {}

void CameraKinfoldsService::ChangeCameraTo(const LoopView& loopView, BattleCameraTypes type,
                                           Ref<engine::Transform> followTarget, Ref<engine::Transform> lookAtTarget,
                                           bool isHeavy) {
    if (loopView.IsRunInBackground() || !m_cameraSelector) return;
    Log().LogInformationFormat("[Battle] Changing camera to {0}", type);
    m_cameraSelector->ChangeCameraTo(type, loopView.loopController(), std::move(followTarget), std::move(lookAtTarget),
                                     isHeavy);
}

void CameraKinfoldsService::ShakeCamera(const LoopView& loopView, Vector3 position, Vector3 impactVelocity,
                                        ImpulseType impulseType) {
    // The cast also matches types derived from the idle controller. A null controller fails it and
    // so does not stop the shake.
    if (loopView.IsRunInBackground() || dynamic_cast<const AFKLoopControllerClient*>(loopView.loopController())) return;
    if (m_cameraSelector) m_cameraSelector->GenerateImpulse(position, impactVelocity, impulseType);
}

const HeroBattleInstanceClient* CameraKinfoldsService::LowestOnScreen(const std::vector<ClientHeroPtr>& heroes) const {
    // Starting from the first hero gives a non-empty list a result even when no height passes the
    // test below; an empty list gives null.
    const HeroBattleInstanceClient* lowest = heroes.empty() ? nullptr : heroes.front().get();
    // Heights inside the picture run from 0 to 1, so this bound lies far above them.
    float bound = 100;
    for (const ClientHeroPtr& hero : heroes) {
        const float height = GetViewportPositionInShot(hero->GetHeroTransform()->Position()).y;
        // Strictly lower, so the earlier hero wins a tie: heights 0.4, 0.2, 0.2 give the second
        // hero. Written as a negation, it also skips a height that is not a number.
        if (!(height < bound)) continue;
        bound = height;
        lowest = hero.get();
    }
    return lowest;
}

void CameraKinfoldsService::UpdateAllHeroesTargetGroup(const battle::HeroList& heroes) {
    if (!m_cameraSelector) return;
    std::vector<ClientHeroPtr> framed;
    for (const battle::HeroPtr& each : heroes) {
        if (ClientHeroPtr hero = AsClient(each); hero && hero->heroView) framed.push_back(std::move(hero));
    }
    // Must come before the search for the lowest hero, which considers whatever is left in the
    // list.
    std::erase_if(framed, [](const ClientHeroPtr& hero) {
        return hero->blackboard.isDead() || hero->isInvisible || hero->HasImmunityFlag(battle::ImmunityMode::Camera);
    });
    // Among those framed: a fallen hero lying lowest would leave every living one framed by its life bar alone, and
    // their feet free to sink under the interface below the shot.
    const HeroBattleInstanceClient* lowest = LowestOnScreen(framed);

    // The lowest hero's feet and the others' life bars bound what must be seen.
    std::vector<Ref<engine::Transform>> targets;
    // With nobody left, the selector still gets empty lists, which replace the earlier targets.
    for (const ClientHeroPtr& hero : framed) {
        targets.push_back(hero.get() == lowest ? hero->GetHeroTransform() : hero->GetHeroLifeBarAnchor());
    }
    m_cameraSelector->SetNewTargets(std::move(targets));
    m_cameraSelector->SetHeroesTransform(framed);
}

Vector2 CameraKinfoldsService::GetViewportPositionFromWorldPosition(Vector3 worldPosition) const {
    const Ref<engine::Camera> camera = sceneCamera();
    return camera ? Vector2(camera->WorldToViewportPoint(worldPosition)) : Vector2(0);
}

Vector2 CameraKinfoldsService::GetViewportPositionInShot(Vector3 worldPosition) const {
    const Ref<engine::CameraBrain> brain = engine::CameraBrain::Active();
    const Ref<engine::VirtualCamera> shot = brain ? brain->ActiveVirtualCamera() : nullptr;
    if (!shot) return GetViewportPositionFromWorldPosition(worldPosition);
    const engine::CameraState& state = shot->State();
    // Undoing the shot's rotation gives the offset along the camera's own axes, with z as the
    // depth.
    const Vector3 local = glm::inverse(state.rotation) * (worldPosition - state.position);
    const float halfHeight = std::tan(glm::radians(state.fieldOfView) / 2) * local.z;
    // A point level with the camera has no depth to divide by.
    if (halfHeight == 0) return Vector2(0);
    // Maps the edges of the view to 0 and 1, and its centre to 0.5. With a field of view of 90
    // degrees and a depth of 10, half the height is 10, so a point 5 above the axis lands at 5 /
    // 10 / 2 + 0.5 = 0.75.
    return Vector2(local) / Vector2(halfHeight * engine::Display::Aspect(), halfHeight) / 2.0f + 0.5f;
}

Vector2 CameraKinfoldsService::GetScreenPointFromWorldPosition(Vector3 worldPosition) const {
    const Ref<engine::Camera> camera = sceneCamera();
    return camera ? Vector2(camera->WorldToScreenPoint(worldPosition)) : Vector2(0);
}

void CameraBlendManager::SetNextBlend(CameraBlend blend) {
    Log().LogInformationFormat("[General] Setting next blend as [{0}]", blend.style);
    // Replaces a blend still pending, as only one is kept. The style is logged first because the
    // move may empty the argument.
    ForcedBlend::Get() = std::move(blend);
}

void CameraBlendManager::ClearNextBlend() {
    Log().LogInformation("[General] Next blend as being clear and return to default");
    ForcedBlend::Get().reset();
}

bool CameraBlendManager::IsNextBlendCut() {
    return ForcedBlend::Get().has_value();
}

CameraBlend CameraBlendManager::GetBlendOverrideDelegate(const engine::VirtualCamera& from,
                                                         const engine::VirtualCamera& to,
                                                         const CameraBlend& defaultBlend, const engine::CameraBrain&) {
    // Taking the blend and clearing it in one step makes it serve a single request; the next one
    // gets the default again unless another blend is set.
    const std::optional<CameraBlend> forced = std::exchange(ForcedBlend::Get(), std::nullopt);
    if (forced)
        Log().LogInformationFormat("[General] Overriding blend between {0} and {1}, with [{2}]", from.Name(), to.Name(),
                                   forced->style);
    return forced.value_or(defaultBlend);
}

}  // namespace kinfolds::presentation
