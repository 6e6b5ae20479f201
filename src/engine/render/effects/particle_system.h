#pragma once

#include "engine/render/drawing/painter.h"
#include "engine/render/renderer.h"
#include "engine/scene/animation_curve.h"

namespace kinfolds::engine {

class Sprite;

enum class ParticleStopBehavior { StopEmittingAndClear, StopEmitting };
// What happens once a system and all those below it have stopped and their last particle has died.
enum class ParticleStopAction { None, Disable, Destroy, Callback };

// Emits, moves and draws small shapes. It keeps time for as long as its object is active; disabling the component,
// as for any renderer, only hides it. A Vector2 setting is a range to draw from for each particle, and can be
// written as one number.
class ParticleSystem : public Renderer {
public:
    // Where particles start and which way they go. Sphere and Hemisphere send them outwards, Circle outwards along
    // the ground from its edge, Disc and Cone from inside a circle along y and z, within `angle` of it.
    enum class Emitter { Sphere, Hemisphere, Circle, Disc, Cone };
    // Camera faces the viewer, Ground lies flat, Upright stands on its lower edge, Velocity points where it goes.
    enum class Facing { Camera, Ground, Upright, Velocity };

    static void Describe(Fields<ParticleSystem>& fields);

    // Starts from the beginning unless it is already emitting or was left by Simulate.
    void Play(bool withChildren = true);
    // Starts from the beginning in any case, with its children. Templates and clips call this as "Play".
    void Replay();
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Runs that much time at once and leaves the system paused until Play.
    void Simulate(float seconds, bool withChildren = true, bool restart = true);

    // Emitting, or waiting for its particles to die.
    bool IsPlaying() const { return m_playing && !m_paused; }
    bool IsAlive(bool withChildren = true) const;
    int ParticleCount() const { return static_cast<int>(m_particles.size()); }

    int Queue() const override { return EffectQueue; }
    void Draw(Painter& painter) override;

    // Raised at the end when the stop action is Callback, which also calls the operation "OnParticleSystemStopped" of
    // the components beside it.
    Event<> stopped;
    ParticleStopAction stopAction = ParticleStopAction::None;

    bool playOnAwake = true;
    float startDelay = 0;
    // Particles at the start of each round.
    int burst = 0;

    Emitter emitter = Emitter::Sphere;
    float radius = 0;
    float angle = 0;
    Vector2 startLifetime{0.5f};
    Vector2 speed{0};
    // Added to each particle's own, in the object's space.
    Vector3 velocity{0};

private:
    // What a frame's move of a particle reads and writes, packed; how the particle looks is kept apart, in the same
    // place of `m_looks`.
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age;
        float lifetime;
        float rotation;
        float spin;
    };
    struct ParticleLook {
        float size;
        Color color;
    };

    // What every frame reads of a playing system, on one cache line: its state, then the settings of its clock and of
    // its particles' motion.
    alignas(64) std::vector<Particle> m_particles;
    float m_time = 0;
    float m_owedParticles = 0;
    bool m_burstDue = true;
    bool m_emitting = false;
    bool m_playing = false;
    bool m_paused = false;
    bool m_objectWasActive = false;

public:
    bool loop = false;
    // Particles stay behind when the object moves.
    bool worldSpace = false;
    float duration = 0.2f;
    float simulationSpeed = 1;
    // Particles each second, beside the burst.
    float rate = 0;
    float gravity = 0;
    // How fast a particle loses its speed: at 5 most of it is gone in a third of a second.
    float drag = 0;
    // Degrees a second around the object's y axis.
    float orbit = 0;

private:
    std::vector<ParticleLook> m_looks;

public:
    EffectShape shape = EffectShape::Glow;
    // Replaces the shape, at the price of a draw call.
    std::shared_ptr<Sprite> sprite;
    Facing facing = Facing::Camera;
    Vector2 size{0.3f};
    // Height over width.
    float stretch = 1;
    Vector2 rotation{0};
    Vector2 spin{0};
    AnimationCurve sizeOverLife;
    // Without keys a particle fades over the last third of its life.
    AnimationCurve alphaOverLife;
    Color color;
    // Each particle starts between `color` and this.
    std::optional<Color> otherColor;
    std::optional<Color> endColor;
    // From 0, painted over what is behind, to 1, added to it as light.
    float additive = 0;
    // Shows in front of figures that it would be inside of.
    bool onTop = false;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnSwitched() override;
    void OnDestroy() override;

private:
    friend class ParticleClock;

    // What a step does alike to every particle.
    struct Step {
        float seconds;
        float slowing;
        Vector3 fall;
        Vector3 centre;
        Quaternion turn;
    };

    template <class F>
    void ForSelfAndChildren(bool withChildren, F action);
    void Restart();
    void FollowObjectState();
    void Tick(float seconds);
    void Advance(float seconds);
    Step StepOf(float seconds) const;
    void RemoveTheDead();
    void EmitFor(float seconds);
    void Emit(int count);
    void Move(Particle& particle, const Step& step) const;
    void Finish();
    Color ColorOf(const Particle& particle, const ParticleLook& look) const;

    // Its place among the systems in the order they woke, and whether the clock moves it.
    std::uint64_t m_wokeAs = 0;
    bool m_joined = false;
    bool m_due = false;
};

}  // namespace kinfolds::engine
