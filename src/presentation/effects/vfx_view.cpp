/*
 * Runs one pooled effect from spawn to return. The pool's callbacks prepare and reset it,
 * SetOwnership ties it to the owner that sets its time scale and visibility, and Update passes
 * that scale on. Its ends meet in Despawn, whether from particles, timers, Stop or a change of the
 * hero's state. State changed during a spawn has to be undone in OnReturnToPool, because the same
 * object serves the next one.
 */
#include "presentation/effects/vfx_view.h"

#include "engine/animation/animator.h"
#include "engine/assets/fields.h"
#include "engine/render/effects/constraints.h"
#include "foundation/components/callback_relays.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "presentation/audio/audio_service.h"
#include "presentation/audio/play_audio.h"
#include "presentation/camera/camera_kinfolds_service.h"
#include "presentation/effects/effect_parts.h"
#include "presentation/effects/pool_service.h"
#include "presentation/loop/loop_view.h"
#include "presentation/optional_service.h"

namespace kinfolds::presentation {

using engine::ParticleSystem;
using engine::Ref;

void VFXView::Describe(engine::Fields<VFXView>& fields) {
    fields.Optional("m_particleSystem", &VFXView::m_particleSystem);
    fields.Optional("m_isParticleInLoop", &VFXView::m_isParticleInLoop);
    fields.Optional("m_isAudioInLoop", &VFXView::m_isAudioInLoop);
    fields.Optional("m_listenOnParticleSystemStopped", &VFXView::m_listenOnParticleSystemStopped);
    fields.Optional("m_audio", &VFXView::m_audio);
    fields.Optional("m_triggerOnStop", &VFXView::m_triggerOnStop);
    fields.Optional("m_ownedByLoop", &VFXView::ownedByLoop);
    fields.Optional("m_rotationConstraint", &VFXView::m_rotationConstraint);
    fields.Optional("m_visibilityIndependentFromOwner", &VFXView::visibilityIndependentFromOwner);
    fields.Optional("m_bloodSensitive", &VFXView::bloodSensitive);
    fields.Optional("m_hasControlledDuration", &VFXView::m_hasControlledDuration);
    fields.Optional("m_cameraShake", &VFXView::m_cameraShake);
    fields.Optional("m_cameraShakeType", &VFXView::m_cameraShakeType);
    fields.Optional("m_cameraShakeImpactVelocity", &VFXView::m_cameraShakeImpactVelocity);
    fields.Optional("m_showOnDarkScreen", &VFXView::showOnDarkScreen);
    fields.Optional("m_ignoreTimeScale", &VFXView::m_ignoreTimeScale);
    fields.Optional("m_unparentedParticleSystems", &VFXView::m_unparentedParticleSystems);
    fields.Optional("m_stopBehavior", &VFXView::m_stopBehavior);
    fields.Operation("OnParticleSystemStopped", &VFXView::OnParticleSystemStopped);
}

void VFXView::Awake() {
    m_animators = GetComponentsInChildren<engine::Animator>(true);
    m_nestedRenderers = GetComponentsInChildren<engine::Renderer>(true);
    m_vfxLifetimeByQuality = GetComponent<VFXLifetimeByQuality>();
    // The authored speeds are read once, before any scaling, because ApplyTimeScale multiplies
    // them afresh. The search also has to precede the loop below, which detaches systems from this
    // hierarchy.
    if (m_particleSystem) {
        for (const Ref<ParticleSystem>& system : GetComponentsInChildren<ParticleSystem>(true)) {
            m_baseSimulationSpeedByParticleSystem.emplace_back(system, system->simulationSpeed);
        }
    }
    for (const Ref<ParticleSystem>& system : m_unparentedParticleSystems) {
        Unparent(*system);
    }
}

// Detaches a system so that it can outlast this object's active state, and lets a constraint with
// weight 1 move it along instead of the parent.
void VFXView::Unparent(ParticleSystem& system) {
    engine::SceneObject& object = system.GetSceneObject();
    object.GetTransform().SetParent(nullptr);
    engine::KeepAcrossScenes(object);
    const auto constraint = object.GetOrAddComponent<engine::ParentConstraint>();
    constraint->sources = {{GetTransform(), 1}};
    constraint->constraintActive = true;
    object.SetActive(GetSceneObject().ActiveSelf());
}

void VFXView::OnEnable() {
    for (const Ref<ParticleSystem>& system : m_unparentedParticleSystems) {
        if (!system) continue;
        // Placed before it is activated and played, so that it does not start where the last use
        // left it.
        system->GetTransform().SetPosition(GetTransform().Position());
        system->SetObjectActive(true);
        system->GetComponent<engine::ParentConstraint>()->constraintActive = true;
        system->Play();
    }
}

void VFXView::OnDisable() {
    for (const Ref<ParticleSystem>& system : m_unparentedParticleSystems) {
        if (!system) continue;
        // Without the constraint, particles still in the air stay put when this object is moved
        // for its next use.
        system->GetComponent<engine::ParentConstraint>()->constraintActive = false;
        system->Stop(true, m_stopBehavior);
    }
}

void VFXView::OnDestroy() {
    ComponentPoolItem::OnDestroy();
    // These have no parent, so destroying this object would not take them along.
    for (const Ref<ParticleSystem>& system : m_unparentedParticleSystems) {
        if (system) engine::Destroy(system->GetSceneObject());
    }
}

// The relay is needed only when the particle system sits on another object. It is created once,
// while the subscription to it is made and removed with each spawn.
void VFXView::OnCreateFromPool() {
    // A system beside this component calls it directly.
    if (ListensToParticlesEnd() && &m_particleSystem->GetSceneObject() != &GetSceneObject())
        m_particleSystemStoppedEvent =
            m_particleSystem->GetSceneObject().GetOrAddComponent<foundation::ParticleSystemStoppedEvent>();
}

void VFXView::OnGetFromPool() {
    if (MaySoundPlay()) m_audio->OnGetFromPool();
    // The callback is switched on only between leaving and re-entering the pool, so that a stop
    // inside the pool does not ask for another return.
    if (ListensToParticlesEnd()) m_particleSystem->stopAction = engine::ParticleStopAction::Callback;
    if (m_particleSystemStoppedEvent)
        m_particleSystemStoppedEvent->onParticleSystemStopped.Add(this, &VFXView::OnParticleSystemStopped);
    if (m_vfxLifetimeByQuality && m_particleSystem)
        m_particleSystem->startLifetime = engine::Vector2(m_vfxLifetimeByQuality->GetLifeTime());
}

void VFXView::OnReturnToPool() {
    // Handles compare this number with the one they stored, so from here on those of the finished
    // spawn read as empty.
    ++m_generation;
    GetTransform().SetLocalScale(engine::Vector3(1));
    // A countdown left running would return the next spawn too early.
    StopAllRoutines();
    if (ListensToParticlesEnd()) m_particleSystem->stopAction = engine::ParticleStopAction::None;
    if (m_particleSystemStoppedEvent) m_particleSystemStoppedEvent->onParticleSystemStopped.RemoveAll(this);
    if (m_isAudioInLoop && m_audio) m_audio->Stop();
    if (MaySoundPlay()) m_audio->OnReturnToPool();
    // Brings the particle speeds back to their authored values, since Update leaves them alone for
    // an effect without an owner.
    ApplyTimeScale(1);

    // The next spawn may have no owner to set these.
    if (!isVisible) SetVisible(true);
    despawnedByOwner = true;
    // During Despawn the listeners are kept, as they are told after the return. A return by anyone
    // else drops them unheard.
    if (!m_isDespawning) onVfxDespawned.Clear();
}

void VFXView::OnDestroyFromPool() {
    if (MaySoundPlay()) m_audio->OnDestroyFromPool();
}

// A system that does not loop ends by itself and is always listened to. A looping one is listened
// to only on request, as it ends only when stopped.
bool VFXView::ListensToParticlesEnd() const {
    return m_particleSystem && (!m_particleSystem->loop || m_listenOnParticleSystemStopped);
}

// Sound needs a living owner with a loop view, a visible effect and no UI that blocks audio. The
// answer can change within one spawn.
bool VFXView::MaySoundPlay() const {
    if (!m_audio || !owner() || !isVisible || !owner()->GetLoopView()) return false;
    const auto audio = FindService<AudioService>();
    return audio && !audio->IsAnyUIBlocking();
}

// Leaves the old owner's list before the pointer changes, then ends the old subscriptions, so that
// a former hero can no longer return this effect. Null only detaches it: visibility stays as it
// was.
void VFXView::SetOwnership(IVFXOwner* newOwner) {
    if (owner()) owner()->RemoveFromOwnedList(*this);
    m_ownership.RenewLifetime();
    m_owner = newOwner;
    if (!newOwner) return;

    // owner() trusts the pointer only while this token is alive, so the two have to change
    // together.
    m_ownerToken = newOwner->Token();
    newOwner->AddToOwnedList(*this);
    UpdateRotationConstraint(newOwner->GetOwnerTransform());
    if (auto* hero = dynamic_cast<HeroBattleInstanceClient*>(newOwner); hero && m_isParticleInLoop)
        hero->onHeroStateChanged.Add(&m_ownership, Bind(this, &VFXView::OnHeroStateChanged));
    SetVisible(newOwner->IsOwnerVisible());
}

void VFXView::UpdateRotationConstraint(const Ref<engine::Transform>& source) {
    if (!m_rotationConstraint) return;
    auto& sources = m_rotationConstraint->sources;
    // Replaces the source instead of adding one: with a single source, the list still holds one
    // after each change of owner.
    if (!sources.empty()) sources.erase(sources.begin());
    sources.push_back({source, 1});
}

// The shake needs an owner, whose loop view tells the camera service where it belongs.
void VFXView::OnSpawned() {
    if (MaySoundPlay()) m_audio->OnSpawned();
    if (!m_cameraShake || !owner()) return;
    const Ref<LoopView> loopView = owner()->GetLoopView();
    const auto cameras = FindService<ICameraKinfoldsService>();
    if (loopView && cameras)
        cameras->ShakeCamera(*loopView, GetTransform().Position(), m_cameraShakeImpactVelocity, m_cameraShakeType);
}

void VFXView::Play() {
    if (!m_particleSystem) return;
    m_particleSystem->Play();
    for (const Ref<ParticleSystem>& system : m_unparentedParticleSystems) {
        if (system) system->Play();
    }
}

// With an ending to trigger, the effect returns after that ending's duration. Otherwise it waits
// for the particle callback if m_listenOnParticleSystemStopped is set, and returns at once if not.
// Without a particle system only the looping sound is stopped.
void VFXView::Stop() {
    if (m_isAudioInLoop && m_audio) m_audio->Stop();
    if (!m_particleSystem) return;
    m_particleSystem->Stop(true, m_stopBehavior);
    for (const Ref<ParticleSystem>& system : m_unparentedParticleSystems) {
        if (system) system->Stop(true, m_stopBehavior);
    }
    // Under an inactive parent no ending could play out.
    const bool isShown = GetSceneObject().ActiveInHierarchy();
    if (m_triggerOnStop && isShown) {
        m_triggerOnStop->Play();
        StartRoutine(DespawnAfter(m_triggerOnStop->duration));
    } else if (!m_listenOnParticleSystemStopped || !isShown) {
        OnParticleSystemStopped();
    }
}

void VFXView::FastForward(float seconds) {
    if (!m_particleSystem) return;
    m_particleSystem->Simulate(seconds);
    for (const Ref<ParticleSystem>& system : m_unparentedParticleSystems) {
        if (system) system->Simulate(seconds);
    }
    Play();
}

// Only rendering is switched: particles, animators and countdowns go on while hidden. The flag
// also mutes the sounds that MaySoundPlay guards.
void VFXView::SetVisible(bool visible) {
    isVisible = visible;
    for (const Ref<engine::Renderer>& renderer : m_nestedRenderers) {
        if (renderer) renderer->SetEnabled(visible);
    }
}

void VFXView::SetControlledDuration(float seconds) {
    if (!m_hasControlledDuration) return;
    controlledDuration = seconds;
    StartRoutine(DespawnAfterOwnerTime(seconds));
}

void VFXView::AddAudioComponent() {
    m_audio = GetSceneObject().AddComponent<PlayAudio>();
    m_audio->triggerEvent = PlayAudio::EventType::OnSpawned;
    m_audio->soundType = PlayAudio::SoundType::SFX;
    m_audio->audioId.clear();
    // Marks the sound as one that Stop and the return to the pool have to end.
    m_isAudioInLoop = true;
}

void VFXView::Update() {
    const float timeScale = owner() ? owner()->GetTimeScale() : 1;
    if (owner() && !m_ignoreTimeScale) {
        for (const Ref<engine::Animator>& animator : m_animators) {
            animator->speed = timeScale;
        }
        ApplyTimeScale(timeScale);
    }
    // m_ignoreTimeScale spares the animators and particles only; listeners still get scaled time.
    // A frame of 0.02 s at scale 0.5 reports 0.01.
    onVFXUpdated.Invoke(Time::DeltaTime() * timeScale);
}

// Scales from the stored base, so repeated changes do not compound: a base of 2 runs at 1 under
// scale 0.5 and at 2 again under scale 1. An unchanged scale skips the loop.
void VFXView::ApplyTimeScale(float timeScale) {
    if (std::exchange(m_lastAppliedTimeScale, timeScale) == timeScale) return;
    for (const auto& [system, baseSpeed] : m_baseSimulationSpeedByParticleSystem) {
        if (system) system->simulationSpeed = baseSpeed * timeScale;
    }
}

void VFXView::OnParticleSystemStopped() {
    Despawn();
}

void VFXView::Despawn() {
    const auto pool = FindService<IPoolService>();
    // Several ends can fall together, such as a timer and the particle callback. The second finds
    // the effect in the pool and does nothing.
    if (!pool || tracker().isInPool) return;
    m_isDespawning = true;
    pool->DespawnVFX(this);
    m_isDespawning = false;
    onVfxDespawned.Invoke(*this);
    // A listener may have caused this object to be spawned again. Then it is out of the pool, and
    // its listeners belong to the new spawn.
    if (tracker().isInPool) onVfxDespawned.Clear();
}

// At scale 0.5, 2 seconds take 4, and at scale 0 the countdown stands still. Without an owner at
// the start it ends with no return; if the owner goes midway, the rest runs unscaled.
engine::Routine VFXView::DespawnAfterOwnerTime(float seconds) {
    if (!owner()) co_return;
    while (seconds > 0) {
        co_await NextFrame();
        seconds -= Time::DeltaTime() * (owner() ? owner()->GetTimeScale() : 1);
    }
    Despawn();
}

// Applies no owner scale, unlike DespawnAfterOwnerTime.
engine::Routine VFXView::DespawnAfter(float seconds) {
    co_await WaitForSeconds(seconds);
    OnParticleSystemStopped();
}

}  // namespace kinfolds::presentation
