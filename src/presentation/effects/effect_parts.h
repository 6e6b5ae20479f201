#pragma once

#include "engine/scene/component.h"
#include "loops/fwd.h"

namespace kinfolds::engine {
class Animator;
class CanvasGroup;
class ParticleSystem;
class Text;
}  // namespace kinfolds::engine

namespace kinfolds::presentation {

class ICameraKinfoldsService;

// Spins its object about its own axes, in the time of an effect's owner.
class VFXRotator : public engine::Component {
public:
    static void Describe(engine::Fields<VFXRotator>& fields);

    engine::Ref<VFXView> vfxView;
    // Degrees a second.
    engine::Vector3 rotationSpeed{0};

private:
    void Awake() override;
    void Rotate(float deltaTime);
};

// How long the particles of the effect beside it live at each quality level.
class VFXLifetimeByQuality : public engine::Component {
public:
    static void Describe(engine::Fields<VFXLifetimeByQuality>& fields);

    float GetLifeTime() const;

private:
    float m_lifetimeHigh = 0;
    float m_lifetimeMid = 0;
    float m_lifetimeLow = 0;
};

// A portal that clips and timelines open and close.
class VFX_EnemiesPortal : public engine::Component {
public:
    static void Describe(engine::Fields<VFX_EnemiesPortal>& fields);

    void OpenPortal();
    void CloseProtal();
    void ForceInmediatePortalHide();

    engine::Ref<LoopView> loopView;

private:
    engine::Ref<engine::Animator> m_portalAnimator;
};

// An effect outside the pools: it destroys its object once none of its particle systems plays.
class VFX_Shuriken : public engine::Component {
public:
    static void Describe(engine::Fields<VFX_Shuriken>& fields);

    void Play();

private:
    void Awake() override;
    void Update() override;

    std::vector<engine::Ref<engine::ParticleSystem>> m_particleSystems;
};

// A number that rises from a point of the battlefield, fades, and destroys itself.
class BattleFlyingNumbers : public engine::Component {
public:
    static void Describe(engine::Fields<BattleFlyingNumbers>& fields);

    // It looks the same for both sides.
    void Launch(engine::Vector3 spawnPoint, float amount, bool isAlly);

private:
    void Update() override;
    engine::Routine Fly(float amount);
    void PlaceLabel() const;

    engine::Ref<engine::Text> m_numberLabel;
    engine::Ref<engine::CanvasGroup> m_canvasGroup;
    float m_fadeDuration = 1.5f;
    float m_moveDuration = 1.2f;
    float m_yMovement = 2.5f;
    std::shared_ptr<ICameraKinfoldsService> m_cameraKinfoldsService;
};

}  // namespace kinfolds::presentation
