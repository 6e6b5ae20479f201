#pragma once

#include "base/event.h"
#include "engine/assets/assets.h"
#include "engine/render/effects/particle_system.h"
#include "foundation/pools/pool_item.h"
#include "foundation/services/service_locator.h"
#include "presentation/effects/vfx_owner.h"

namespace kinfolds::engine {
class Animator;
class RotationConstraint;
}  // namespace kinfolds::engine

namespace kinfolds::foundation {
class ParticleSystemStoppedEvent;
}

namespace kinfolds::presentation {

class AudioService;
class ICameraKinfoldsService;
class IPoolService;
class PlayAudio;
class VFXLifetimeByQuality;

// The root of a pooled effect. It runs in its owner's time, shows when its owner does, and returns itself to its pool
// when its particles end. To keep one, keep the VFXHandle that the pool gave.
class VFXView : public foundation::ComponentPoolItem {
public:
    static void Describe(engine::Fields<VFXView>& fields);

    void Initialize(engine::AssetReference address) { addressReference = std::move(address); }
    // Counts its returns to the pool.
    int generation() const { return m_generation; }

    // Null for none, and once the owner has ended.
    IVFXOwner* owner() const { return m_ownerToken.IsAlive() ? m_owner : nullptr; }
    void SetOwnership(IVFXOwner* newOwner);
    void UpdateRotationConstraint(const engine::Ref<engine::Transform>& source);

    // Plays its sound and shakes the camera.
    void OnSpawned();
    void Play();
    // It returns to its pool at once, unless it has an ending to show.
    void Stop();
    void FastForward(float seconds);
    void SetVisible(bool visible);
    // In the owner's time. Ignored unless the effect has a controlled duration.
    void SetControlledDuration(float seconds);
    void AddAudioComponent();
    void OnParticleSystemStopped();

    // Spawned for a hero, it belongs to the loop.
    bool ownedByLoop = false;
    bool visibilityIndependentFromOwner = false;
    // Not spawned while blood is switched off.
    bool bloodSensitive = false;
    bool showOnDarkScreen = true;

    engine::AssetReference addressReference;
    bool isVisible = true;
    // Cleared, for one spawn, by whoever returns the effect in its owner's place.
    bool despawnedByOwner = true;
    float controlledDuration = 0;

    // After it has returned itself. Listeners hear of one spawn only.
    Event<VFXView&> onVfxDespawned;
    // With the frame's length in the owner's time.
    Event<float> onVFXUpdated;

private:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    bool selfDestroyOnPoolClear() const override { return false; }
    void OnCreateFromPool() override;
    void OnDestroyFromPool() override;
    void OnGetFromPool() override;
    void OnReturnToPool() override;

    void Unparent(engine::ParticleSystem& system);
    bool ListensToParticlesEnd() const;
    bool MaySoundPlay() const;
    void ApplyTimeScale(float timeScale);
    void OnHeroStateChanged() { Despawn(); }
    void Despawn();
    engine::Routine DespawnAfterOwnerTime(float seconds);
    engine::Routine DespawnAfter(float seconds);

    engine::Ref<engine::ParticleSystem> m_particleSystem;
    // It ends when its hero's state changes.
    bool m_isParticleInLoop = false;
    bool m_isAudioInLoop = false;
    // Stop waits for the last particle.
    bool m_listenOnParticleSystemStopped = false;
    engine::Ref<PlayAudio> m_audio;
    engine::Ref<engine::ParticleSystem> m_triggerOnStop;
    engine::Ref<engine::RotationConstraint> m_rotationConstraint;
    bool m_hasControlledDuration = false;
    bool m_cameraShake = false;
    ImpulseType m_cameraShakeType = ImpulseType::Generic;
    engine::Vector3 m_cameraShakeImpactVelocity{0};
    bool m_ignoreTimeScale = false;
    // They follow the effect, and can finish after it has gone.
    std::vector<engine::Ref<engine::ParticleSystem>> m_unparentedParticleSystems;
    engine::ParticleStopBehavior m_stopBehavior = engine::ParticleStopBehavior::StopEmitting;

    IVFXOwner* m_owner = nullptr;
    LifetimeToken m_ownerToken;
    // Ends the subscriptions made for the present owner.
    Owner m_ownership;
    int m_generation = 0;
    bool m_isDespawning = false;
    std::vector<engine::Ref<engine::Renderer>> m_nestedRenderers;
    engine::Ref<foundation::ParticleSystemStoppedEvent> m_particleSystemStoppedEvent;
    std::vector<std::pair<engine::Ref<engine::ParticleSystem>, float>> m_baseSimulationSpeedByParticleSystem;
    float m_lastAppliedTimeScale = 1;
    std::vector<engine::Ref<engine::Animator>> m_animators;
    engine::Ref<VFXLifetimeByQuality> m_vfxLifetimeByQuality;
};

// One spawn of an effect. It reads as empty once the effect has gone back to its pool, so it never reaches an effect
// that someone else has taken since.
class VFXHandle {
public:
    VFXHandle() = default;
    VFXHandle(std::nullptr_t) {}
    VFXHandle(VFXView& effect) : m_effect(effect), m_generation(effect.generation()) {}

    operator engine::Ref<VFXView>() const { return Current(); }
    explicit operator bool() const { return get() != nullptr; }
    VFXView* get() const { return m_effect && m_effect->generation() == m_generation ? m_effect.get() : nullptr; }
    VFXView* operator->() const { return Current().operator->(); }
    VFXView& operator*() const { return *Current(); }

private:
    engine::Ref<VFXView> Current() const { return get(); }

    engine::Ref<VFXView> m_effect;
    int m_generation = 0;
};

}  // namespace kinfolds::presentation
