/*
 * Small components that sit on effect objects: a spinner, a lifetime per quality level, the
 * enemies' portal, a one-shot particle effect and the flying damage numbers. They don't depend on
 * each other. Each registers its fields in Describe, and some add operations there that clips and
 * timelines start by name. The one-shot effect and the flying numbers destroy their own objects
 * when done, while the others leave that to whoever owns the effect.
 */
#include "presentation/effects/effect_parts.h"

#include "base/format.h"
#include "engine/animation/animator.h"
#include "engine/animation/tween.h"
#include "engine/assets/fields.h"
#include "engine/render/camera/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text/text.h"
#include "foundation/constants.h"
#include "presentation/camera/camera_kinfolds_service.h"
#include "presentation/effects/vfx_view.h"

namespace kinfolds::presentation {

namespace Portal = foundation::Constants::Animator::EnemyPortal;

void VFXRotator::Describe(engine::Fields<VFXRotator>& fields) {
    fields.Required("vfxView", &VFXRotator::vfxView);
    fields.Optional("rotationSpeed", &VFXRotator::rotationSpeed);
}

void VFXRotator::Awake() {
    // The spin follows the view's update event and not an Update of its own, so it runs on the
    // delta time that the view hands out.
    vfxView->onVFXUpdated.Add(this, &VFXRotator::Rotate);
}

void VFXRotator::Rotate(float deltaTime) {
    // Multiplying on the right turns the object about its own axes rather than its parent's.
    // Normalizing keeps rounding errors from building up over many frames.
    GetTransform().SetLocalRotation(
        glm::normalize(GetTransform().LocalRotation() * engine::Euler(rotationSpeed * deltaTime)));
}

void VFXLifetimeByQuality::Describe(engine::Fields<VFXLifetimeByQuality>& fields) {
    fields.Required("m_lifetimeHigh", &VFXLifetimeByQuality::m_lifetimeHigh);
    fields.Required("m_lifetimeMid", &VFXLifetimeByQuality::m_lifetimeMid);
    fields.Required("m_lifetimeLow", &VFXLifetimeByQuality::m_lifetimeLow);
}

// Level 1 gives the middle lifetime and 2 the high one. Level 0, and any level added above 2,
// falls back to the low one.
float VFXLifetimeByQuality::GetLifeTime() const {
    switch (engine::GraphicsSettings::Get().qualityLevel) {
        case 1: return m_lifetimeMid;
        case 2: return m_lifetimeHigh;
        default: return m_lifetimeLow;
    }
}

void VFX_EnemiesPortal::Describe(engine::Fields<VFX_EnemiesPortal>& fields) {
    fields.Required("m_portalAnimator", &VFX_EnemiesPortal::m_portalAnimator);
    fields.Operation("OpenPortal", &VFX_EnemiesPortal::OpenPortal);
    // The registered texts are what assets refer to, so their spelling has to stay as it is.
    fields.Operation("CloseProtal", &VFX_EnemiesPortal::CloseProtal);
    fields.Operation("ForceInmediatePortalHide", &VFX_EnemiesPortal::ForceInmediatePortalHide);
}

void VFX_EnemiesPortal::OpenPortal() {
    // Cleared before the state is played, or the flag left by CloseProtal could close the portal
    // again at once. Playing from time 0 restarts the opening even if it is already under way.
    m_portalAnimator->SetBool(Portal::ClosePortalBoolId, false);
    m_portalAnimator->Play(Portal::PortalOpenAnimState, 0, 0);
}

void VFX_EnemiesPortal::CloseProtal() {
    m_portalAnimator->SetBool(Portal::ClosePortalBoolId, true);
}

void VFX_EnemiesPortal::ForceInmediatePortalHide() {
    // Normalized time 1 is the end of the closing state, so the portal is gone without the closing
    // being seen. If it is already unseen, nothing is replayed.
    if (!m_portalAnimator->GetCurrentStateInfo(0).IsName(Portal::UnseenAnimState))
        m_portalAnimator->Play(Portal::PortalCloseAnimState, 0, 1);
    m_portalAnimator->SetBool(Portal::ClosePortalBoolId, false);
}

void VFX_Shuriken::Describe(engine::Fields<VFX_Shuriken>& fields) {
    fields.Operation("Play", &VFX_Shuriken::Play);
}

void VFX_Shuriken::Awake() {
    // Gathered once, so particle systems added to the object later are neither played nor waited
    // for.
    m_particleSystems = GetComponentsInChildren<engine::ParticleSystem>();
}

void VFX_Shuriken::Play() {
    for (const auto& system : m_particleSystems) {
        system->Play();
    }
}

void VFX_Shuriken::Update() {
    // Systems that have been destroyed count as finished, and an empty list ends the object on its
    // first update.
    if (std::ranges::none_of(m_particleSystems, [](const auto& system) { return system && system->IsPlaying(); }))
        engine::Destroy(GetSceneObject());
}

void BattleFlyingNumbers::Describe(engine::Fields<BattleFlyingNumbers>& fields) {
    fields.Required("m_numberLabel", &BattleFlyingNumbers::m_numberLabel);
    fields.Required("m_canvasGroup", &BattleFlyingNumbers::m_canvasGroup);
    fields.Optional("m_fadeDuration", &BattleFlyingNumbers::m_fadeDuration);
    fields.Optional("m_moveDuration", &BattleFlyingNumbers::m_moveDuration);
    fields.Optional("m_yMovement", &BattleFlyingNumbers::m_yMovement);
}

// The position is set before Fly starts, because the flight's end is worked out from it. Update is
// called at once so that the number is in place before its first frame is drawn.
void BattleFlyingNumbers::Launch(engine::Vector3 spawnPoint, float amount, bool) {
    m_cameraKinfoldsService = foundation::ServiceLocator::Instance().Get<ICameraKinfoldsService>();
    GetTransform().SetPosition(spawnPoint);
    StartRoutine(Fly(amount));
    Update();
}

engine::Routine BattleFlyingNumbers::Fly(float amount) {
    using engine::Tweens;
    m_numberLabel->SetText(ToText(amount));
    // Both tweens start at 0, so the longer one decides when the object goes. With the default
    // values it rises 2.5 units in 1.2 seconds, then fades on the spot until 1.5.
    const engine::Tween flight =
        Tweens::Sequence(*this)
            .Insert(0,
                    Tweens::Move(GetTransform(), GetTransform().Position() + engine::kUp * m_yMovement, m_moveDuration))
            .Insert(0, Tweens::Field(*m_canvasGroup, "alpha", 0.0f, m_fadeDuration))
            .Play();
    co_await WaitWhile([flight] { return flight.IsPlaying(); });
    engine::Destroy(GetSceneObject());
}

void BattleFlyingNumbers::Update() {
    // Null until Launch has fetched the service, so an earlier Update does nothing.
    const auto camera = m_cameraKinfoldsService ? m_cameraKinfoldsService->sceneCamera() : nullptr;
    if (!camera) return;
    GetTransform().SetRotation(engine::LookRotation(GetTransform().Position() - camera->GetTransform().Position()));
    PlaceLabel();
}

// A canvas always covers the display, so the label is moved on it to where this object is seen.
void BattleFlyingNumbers::PlaceLabel() const {
    const engine::Vector2 seen =
        m_cameraKinfoldsService->GetViewportPositionFromWorldPosition(GetTransform().Position());
    m_canvasGroup->GetTransform().SetRotation(engine::Euler(0, 0, 0));
    // Equal anchors pin the label to a single point, given as a fraction of the canvas: (0.5, 0.5)
    // is the middle at any resolution.
    m_numberLabel->GetRectTransform().SetAnchors(seen, seen);
}

}  // namespace kinfolds::presentation
