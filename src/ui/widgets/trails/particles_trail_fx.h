/*
 * Declares a component that emits particles along a trail, with chainable setters, getters for its
 * derived values and events for its life cycle, plus presets and two specialised trails. Some
 * setters recalculate the derived values at once, while the rest just store. An effect needs a
 * particle template and a call to StartFX; from then on Update takes it through emission, finish
 * and stop and, with auto kill on, to its own destruction. Subclasses shape a flight by overriding
 * InsertMovement and InsertShrinkOut, which read the derived values through the getters.
 */
#pragma once

#include "engine/animation/tween.h"
#include "engine/scene/component.h"
#include "ui/utils/range.h"
#include "ui/widgets/trails/particle_pool.h"

namespace kinfolds::engine {
// Declared here without their headers, since references and a shared_ptr member do not need the
// full types.
class CanvasGroup;
class Sprite;
}  // namespace kinfolds::engine

namespace kinfolds::ui {

// Position uses the two points as set; Transform overwrites them with the positions of the linked
// transforms.
enum class ParticlesTrailFXTargetMode { Position, Transform };
// Which two quantities are given; the third follows.
enum class ParticlesTrailFXEmissionMode { DurationAndRate, DurationAndAmount, RateAndAmount };
enum class ParticlesTrailFXDebugColorMode { Amplitude, Position, Duration, InOut };
// Each value has its case in ParticlesTrailFXPresets::ApplyPreset.
enum class ParticlesTrailFXPresetType {
    Default,
    StraightLine,
    CurveLeft,
    CurveRight,
    SuspensionBurst,
    SuspensionFlow,
    Explosion
};

// Sends a stream of small interface objects from one point of the world to another. Each grows in, travels with a
// sideways wobble and shrinks out; one that could not land within the total duration is not sent. The ranges named
// "delta" and the in/out distribution are fractions of a particle's travel time.
class ParticlesTrailFX : public engine::Component {
public:
    using Self = ParticlesTrailFX;
    using TrailFXEvent = Event<ParticlesTrailFX&>;
    using ParticleEvent = Event<ParticlesTrailFX&, engine::SceneObject&>;
    using ObjectRef = engine::Ref<engine::SceneObject>;

    // In particles per second. The amount estimate counts a higher rate as this one.
    static constexpr float MaxEmissionRate = 100;
    // Also the least length of the emission window. Both serve as divisors, for the speed floor
    // and the emission rate, so they must stay above zero.
    static constexpr float MinTotalDuration = 0.1f;

    static void Describe(engine::Fields<ParticlesTrailFX>& fields);
    // Gives the particles to expect from a steady rate over that many seconds, burst included.
    static int CalculateEmissionAmountForTimeAndRate(float emissionTime, float rate, int initialBurst);
    // These make effects that destroy themselves. The first two are empty for a template without an effect.
    static engine::Ref<Self> Instantiate(const ObjectRef& effectTemplate, engine::Transform* parent);
    static engine::Ref<Self> Instantiate(const std::string& resourcePath, engine::Transform* parent);
    // The particle template may be empty and set later with SetParticleTemplate.
    static engine::Ref<Self> CreateNewInstance(const ObjectRef& particleTemplate, engine::Transform* parent,
                                               ParticlesTrailFXPresetType preset);
    // Either pointer may be null: without a parent the effect keeps its place and layer, and
    // without a template it keeps the one it has.
    static void InitializeInstance(Self& effect, engine::Transform* parent, const ObjectRef& particleTemplate);

    // Calling it again starts the time over and cancels a pending self-destruction.
    virtual void StartFX();
    // Particles in flight go on.
    virtual void StopFX();
    // Particles in flight go on here too, and the effect stays alive until it is resumed, stopped
    // or killed.
    virtual void PauseEmission();
    // Continues with the active time where the pause left it, so a pause does not shorten the
    // emission.
    virtual void ResumeEmission();
    // Lands every particle at once and destroys the effect's object.
    virtual void KillFX();
    // Setters and followed ends call this often, also in the middle of a run. An override has to
    // keep the base's work, since Spawn divides by the speeds it sets.
    virtual void Recalculate();
    // Called from within Recalculate, once the travel times and emission windows are up to date.
    virtual void RecalculateEmission();
    virtual void ValidatePool();
    // Can be called directly for a single extra particle; it is still refused if it could not land
    // in time.
    virtual void Spawn();

    const ObjectRef& ParticleTemplate() const { return m_particleTemplate; }
    ParticlesTrailFXTargetMode TargetMode() const { return m_targetMode; }
    engine::Ref<engine::Transform> FromTransform() const { return m_fromTransform; }
    engine::Ref<engine::Transform> ToTransform() const { return m_toTransform; }
    // The ends as last read, which may lag behind the transforms: a running effect reads them just
    // for the ends it follows.
    engine::Vector3 FromPos() const { return m_from; }
    engine::Vector3 ToPos() const { return m_to; }
    Range InOutDistribution() const { return m_inOutDistribution; }
    ParticlesTrailFXEmissionMode EmissionMode() const { return m_emissionMode; }
    float TotalDuration() const { return m_totalDuration; }
    float EmissionRate() const { return m_emissionRate; }
    int EmissionAmount() const { return m_emissionAmount; }
    Range MoveDelta() const { return m_moveDelta; }
    Range MoveSpeed() const { return m_moveSpeed; }
    Range AmplitudeDelta() const { return m_amplitudeDelta; }
    Range AmplitudeRange() const { return m_amplitudeRange; }
    bool FollowFrom() const { return m_followFrom; }
    bool FollowTo() const { return m_followTo; }
    bool AutoKill() const { return m_autoKill; }
    int InitialBurst() const { return m_initialBurst; }
    engine::Ease MoveEase() const { return m_moveEase; }
    engine::Ease AmplitudeEase() const { return m_amplitudeEase; }
    Range RotationSpeed() const { return m_rotationSpeed; }
    bool LockRotationX() const { return m_lockRotationX; }
    bool LockRotationY() const { return m_lockRotationY; }
    bool LockRotationZ() const { return m_lockRotationZ; }
    // Trips per second rather than units: speeds of 5 to 10 over a distance of 10 give 0.5 to 1.
    // The floor avoids a division by zero before the first Recalculate, while m_distance is still
    // 0.
    Range MoveSpeedRelativeToDistance() const { return m_moveSpeed / std::max(m_distance, kMinDistance); }

    // These recalculate, which may raise the speed and the duration.
    Self& SetTargetMode(ParticlesTrailFXTargetMode value) { return Change(m_targetMode, value); }
    Self& SetFromTransform(engine::Ref<engine::Transform> value) { return Change(m_fromTransform, value); }
    Self& SetToTransform(engine::Ref<engine::Transform> value) { return Change(m_toTransform, value); }
    Self& SetFromPos(engine::Vector3 value) { return Change(m_from, value); }
    Self& SetToPos(engine::Vector3 value) { return Change(m_to, value); }
    Self& SetInOutDistribution(Range value) { return Change(m_inOutDistribution, value); }
    Self& SetEmissionMode(ParticlesTrailFXEmissionMode value) { return Change(m_emissionMode, value); }
    Self& SetTotalDuration(float value) { return Change(m_totalDuration, value); }
    Self& SetEmissionRate(float value) { return Change(m_emissionRate, value); }
    Self& SetEmissionAmount(int value) { return Change(m_emissionAmount, value); }
    Self& SetMoveDelta(Range value) { return Change(m_moveDelta, value); }
    Self& SetMoveSpeed(Range value) { return Change(m_moveSpeed, value); }
    Self& SetAmplitudeDelta(Range value) { return Change(m_amplitudeDelta, value); }
    Self& SetAmplitudeRange(Range value) { return Change(m_amplitudeRange, value); }
    // Uses the distance of this moment, so set the ends first: {0.5, 1} at a distance of 10 stores
    // speeds of 5 to 10, and they do not change with the distance afterwards.
    Self& SetMoveSpeedRelativeToDistance(Range value) { return SetMoveSpeed(value * m_distance); }

    Self& SetParticleTemplate(ObjectRef particleTemplate);
    // This and the setters below store without recalculating, because their values are read
    // directly when a particle is spawned, when it is built or when the effect stops.
    Self& SetFollowFrom(bool value) { return Store(m_followFrom, value); }
    Self& SetFollowTo(bool value) { return Store(m_followTo, value); }
    Self& SetAutoKill(bool value) { return Store(m_autoKill, value); }
    // The derived rate and amount take the burst in at the next Recalculate, at the latest in
    // StartFX.
    Self& SetInitialBurst(int value) { return Store(m_initialBurst, value); }
    Self& SetMoveEase(engine::Ease value) { return Store(m_moveEase, value); }
    Self& SetAmplitudeEase(engine::Ease value) { return Store(m_amplitudeEase, value); }
    Self& SetRotationSpeed(Range value) { return Store(m_rotationSpeed, value); }
    Self& SetLockRotationX(bool value) { return Store(m_lockRotationX, value); }
    Self& SetLockRotationY(bool value) { return Store(m_lockRotationY, value); }
    Self& SetLockRotationZ(bool value) { return Store(m_lockRotationZ, value); }
    Self& SetLockRotation(bool x, bool y, bool z) {
        return SetLockRotationX(x).SetLockRotationY(y).SetLockRotationZ(z);
    }

    // Null without a particle template.
    const fx::Pool<engine::SceneObject>* Pool() const { return m_pool.get(); }
    // False during a pause and after a stop, even while particles are still flying.
    bool IsActive() const { return m_active; }
    float ActiveTime() const { return m_activeTime; }
    float Frequency() const { return m_frequency; }
    engine::Vector3 Offset() const { return m_offset; }
    float Distance() const { return m_distance; }
    engine::Vector3 Dir() const { return m_dir; }
    engine::Vector3 PerpDir() const { return m_perpDir; }
    Range ScaledAmplitude() const { return m_scaledAmplitude; }
    float MinRequiredSpeed() const { return m_minRequiredSpeed; }
    Range TravelTime() const { return m_travelTime; }
    Range EmissionTotalTime() const { return m_emissionTotalTime; }
    // Updated in RateAndAmount mode only; in the other modes it keeps its last value.
    Range CalculatedTotalDuration() const { return m_calculatedTotalDuration; }
    Range CalculatedEmissionAmount() const { return m_calculatedEmissionAmount; }
    // Counted since the last StartFX, with the burst and without the particles that were refused.
    int SpawnCount() const { return m_spawnCount; }

    // Bind the listeners to their owners.
    Self& AddOnStartListener(TrailFXEvent::Callback listener) { return Listen(onStart, std::move(listener)); }
    Self& AddOnStopListener(TrailFXEvent::Callback listener) { return Listen(onStop, std::move(listener)); }
    Self& AddOnPauseListener(TrailFXEvent::Callback listener) { return Listen(onPause, std::move(listener)); }
    Self& AddOnResumeListener(TrailFXEvent::Callback listener) { return Listen(onResume, std::move(listener)); }
    Self& AddOnFinishListener(TrailFXEvent::Callback listener) { return Listen(onFinish, std::move(listener)); }
    Self& AddOnKillListener(TrailFXEvent::Callback listener) { return Listen(onKill, std::move(listener)); }
    Self& AddOnParticleStartListener(ParticleEvent::Callback listener) {
        return Listen(onParticleStart, std::move(listener));
    }
    Self& AddOnParticleFinishListener(ParticleEvent::Callback listener) {
        return Listen(onParticleFinish, std::move(listener));
    }

    TrailFXEvent onStart;
    TrailFXEvent onStop;
    TrailFXEvent onPause;
    TrailFXEvent onResume;
    // Raised when the total duration has run out, directly before onStop.
    TrailFXEvent onFinish;
    // The last event; the object is destroyed right after it.
    TrailFXEvent onKill;
    // Raised by the particle's sequence at its time 0, when the particle is already placed and
    // switched on.
    ParticleEvent onParticleStart;
    // Raised for particles cut short by KillFX as well.
    ParticleEvent onParticleFinish;

    // For a preview in an editor; the game does not read them.
    ParticlesTrailFXDebugColorMode DebugColorMode = ParticlesTrailFXDebugColorMode::Amplitude;
    std::vector<engine::Color> DebugColors{{0, 1, 0, 0.25f}, {0, 0, 1, 0.25f}, {1, 0, 0, 0.25f}};
    int DebugSimulationResolution = 50;

protected:
    static engine::Vector3 RandomPointInUnitSphere();

    // Makes the first particles ahead of time, so that StartFX need not create them in the frame
    // in which they are to appear.
    void Start() override { ValidatePool(); }
    void Update() override;
    // The two parts of a particle's sequence that subclasses replace; `seconds` is its travel time.
    virtual void InsertMovement(const engine::Tween& sequence, engine::Transform& particle, float seconds) const;
    virtual void InsertShrinkOut(const engine::Tween& sequence, engine::CanvasGroup& particle, float seconds) const;

private:
    // Joins a particle to its sequence: landing looks the entry up by particle, and KillFX ends it
    // by sequence.
    struct Flight {
        ObjectRef particle;
        engine::Tween sequence;
    };

    // Stands in for the distance when the ends are closer than this, which keeps divisors above
    // zero.
    static constexpr float kMinDistance = 0.1f;

    template <class T>
    Self& Store(T& setting, const T& value) {
        setting = value;
        return *this;
    }
    // Recalculates on each call, so a chain sees the settings one by one and their order counts.
    // At a distance of 10, a duration of 0.5 raises the speed to at least 20, even if the next
    // call brings the ends closer.
    template <class T>
    Self& Change(T& setting, const T& value) {
        Store(setting, value).Recalculate();
        return *this;
    }
    // Adds the listener without an owner, whereas CurrencyTrailFX::Awake names itself as the owner
    // of its own.
    template <class E>
    Self& Listen(E& event, typename E::Callback listener) {
        event.AddUnowned(std::move(listener));
        return *this;
    }

    void ReadEndsFromTransforms();
    ObjectRef CreateParticle();
    void PrepareParticle(engine::SceneObject& particle);
    engine::Tween BuildSequence(const ObjectRef& particle, float seconds);
    void Spin(engine::Transform& particle) const;
    void OnParticleLanded(const ObjectRef& particle);

    // While it is empty there is no pool, and Spawn sends nothing.
    ObjectRef m_particleTemplate;
    ParticlesTrailFXTargetMode m_targetMode = ParticlesTrailFXTargetMode::Position;
    engine::Ref<engine::Transform> m_fromTransform;
    engine::Ref<engine::Transform> m_toTransform;
    // In Transform mode the stored ends are overwritten with what the transforms give.
    engine::Vector3 m_from{0};
    engine::Vector3 m_to{1};
    // Whether an active effect keeps reading that transform.
    bool m_followFrom = false;
    bool m_followTo = false;
    bool m_autoKill = false;
    // Where growing in ends and shrinking out starts.
    Range m_inOutDistribution{0.25f, 0.75f};
    ParticlesTrailFXEmissionMode m_emissionMode = ParticlesTrailFXEmissionMode::DurationAndRate;
    // With the last particle's travel.
    float m_totalDuration = 5;
    // Per second. In DurationAndAmount mode it is a result and gets overwritten.
    float m_emissionRate = 30;
    // Includes the initial burst. DurationAndRate does not use it.
    int m_emissionAmount = 0;
    int m_initialBurst = 0;
    Range m_moveDelta{0, 1};
    // In units per second; each particle draws its own. Recalculate raises both ends to
    // m_minRequiredSpeed.
    Range m_moveSpeed{5, 10};
    engine::Ease m_moveEase = engine::Ease::InOutQuad;
    Range m_amplitudeDelta{0, 1};
    // As a fraction of the distance.
    Range m_amplitudeRange{-0.15f, 0.15f};
    engine::Ease m_amplitudeEase = engine::Ease::InOutQuad;
    // In degrees per second, drawn separately for each axis that is not locked.
    Range m_rotationSpeed{360, 540};
    bool m_lockRotationX = false;
    bool m_lockRotationY = false;
    bool m_lockRotationZ = false;

    // Its creating function holds a pointer to this effect, so the pool must not outlive it; sole
    // ownership here sees to that.
    std::unique_ptr<fx::Pool<engine::SceneObject>> m_pool;
    // One entry for each particle under way. Self-destruction waits for it to be empty.
    std::vector<Flight> m_activeTweens;
    bool m_active = false;
    // Counts active frames only, in contrast to m_lastEmissionTime, which is a point in game time.
    float m_activeTime = 0;
    // A double, because game time grows: after nine hours or so a float moves in steps of about
    // 0.004 seconds, too coarse for short intervals.
    double m_lastEmissionTime = 0;
    // Set by StopFX, carried out by Update and cleared by StartFX or KillFX.
    bool m_autoKillPending = false;
    // Below any frame number, so a following effect recalculates at its first spawn.
    int m_lastRecalculationFrame = -1;
    // The seconds between two emissions.
    float m_frequency = 0;
    engine::Vector3 m_offset{1, 0, 0};
    // At least kMinDistance once Recalculate has run, and 0 until then.
    float m_distance = 0;
    engine::Vector3 m_dir{1, 0, 0};
    engine::Vector3 m_perpDir{0, 1, 0};
    // The amplitude range times the distance, in world units: 0.2 to 0.35 over 10 units gives 2 to
    // 3.5.
    Range m_scaledAmplitude;
    float m_minRequiredSpeed = 1;
    // Min belongs to the fastest particle, Max to the slowest.
    Range m_travelTime;
    // The window in which a particle can start and still land in time.
    Range m_emissionTotalTime;
    Range m_calculatedTotalDuration{1, 1};
    Range m_calculatedEmissionAmount{1, 1};
    int m_spawnCount = 0;
};

// Ready-made settings. Each starts from the straight line, and does nothing for an empty link.
struct ParticlesTrailFXPresets {
    using Effect = engine::Ref<ParticlesTrailFX>;

    static void ApplyPreset(const Effect& effect, ParticlesTrailFXPresetType preset);
    // The same with the arguments the other way round.
    static void ApplyPreset(ParticlesTrailFXPresetType preset, const Effect& effect) { ApplyPreset(effect, preset); }
    static void ApplyPresetDefault(const Effect& effect) { ApplyPresetStraightLine(effect); }
    static void ApplyPresetStraightLine(const Effect& effect);
    static void ApplyPresetCurveLeft(const Effect& effect);
    static void ApplyPresetCurveRight(const Effect& effect);
    static void ApplyPresetSuspensionBurst(const Effect& effect);
    static void ApplyPresetSuspensionFlow(const Effect& effect);
    static void ApplyPresetExplosion(const Effect& effect);
};

// A trail whose particles show one picture.
class CurrencyTrailFX : public ParticlesTrailFX {
public:
    // For the particles that start from now on.
    void SetSprite(std::shared_ptr<engine::Sprite> sprite) { m_currencySprite = std::move(sprite); }

private:
    // Hooks the sprite change onto onParticleStart, so pooled particles are given the current
    // picture on each flight.
    void Awake() override;

    // Set from code; it is not among the described fields.
    std::shared_ptr<engine::Sprite> m_currencySprite;
};

// Throws its pictures outward around the start, then pulls them onto the end.
class ExplosionTrailFX : public CurrencyTrailFX {
public:
    // In seconds. It spreads the departures so that particles thrown together do not leave
    // together.
    static constexpr float MoveDelayMax = 0.2f;
    // The radius of the scatter in world units; unlike the base's wobble it does not grow with the
    // distance.
    static constexpr float AmplitudeSize = 1.25f;

    static void Describe(engine::Fields<ExplosionTrailFX>& fields);

private:
    void InsertMovement(const engine::Tween& sequence, engine::Transform& particle, float seconds) const override;
    void InsertShrinkOut(const engine::Tween& sequence, engine::CanvasGroup& particle, float seconds) const override;

    engine::Ease m_scaleOutEase = engine::Ease::Linear;
    // The scale at the end of the flight; 0 makes the particle vanish, and a value above 1 makes
    // it swell instead.
    engine::Vector3 m_scaleOutValue{0};
};

}  // namespace kinfolds::ui
