/*
 * Sends pooled particles from one point to another: each frame the elapsed time decides how many
 * are spawned, and each gets a tween sequence that carries it until it lands and returns to the
 * pool. Recalculate turns the settings into the derived speeds, time windows and emission interval
 * that spawning and movement read, so it runs before anything is emitted. Particles under way are
 * kept in one list, and an effect told to destroy itself after stopping waits until that list is
 * empty. The presets are chains of setters, and the subclasses at the end replace the picture, the
 * movement and the shrinking.
 */
#include "ui/widgets/trails/particles_trail_fx.h"

#include "base/console.h"
#include "engine/assets/assets.h"
#include "engine/ui/canvas.h"
#include "engine/ui/drawing/image.h"
#include "foundation/extensions/scene_extensions.h"

namespace kinfolds::ui {

using namespace engine;
using Mode = ParticlesTrailFXEmissionMode;

namespace {

// Just the first batch: the pool gets no maximum, so it makes one more whenever Get finds no
// particle waiting.
constexpr int kParticlesMadeUpFront = 10;
// At the lowest allowed speed a particle takes exactly the total duration, give or take a rounding.
constexpr float kLandingTolerance = 0.0001f;

// One value drives both scale and alpha, so size and opacity change in step: 1 makes a particle
// grow in, 0 makes it shrink out.
void InsertScaleAndFade(const Tween& sequence, CanvasGroup& particle, float value, float start, float seconds) {
    sequence.Insert(start, Tweens::Scale(particle.GetTransform(), Vector3(value), seconds).SetEase(Ease::Linear));
    sequence.Insert(start, Tweens::Field(particle, "alpha", value, seconds).SetEase(Ease::Linear));
}

}  // namespace

// Lists the settings, events and operations; derived values and running state are left out because
// Recalculate and StartFX set them up. The strings are independent of the C++ names
// ("m_debugColorMode" binds DebugColorMode), so renaming a member does not change them. Values
// written through these pointers bypass the setters, which is one reason why StartFX recalculates.
void ParticlesTrailFX::Describe(Fields<ParticlesTrailFX>& fields) {
    fields.Optional("m_particleTemplate", &Self::m_particleTemplate);
    fields.Optional("m_targetMode", &Self::m_targetMode);
    fields.Optional("m_fromTransform", &Self::m_fromTransform);
    fields.Optional("m_toTransform", &Self::m_toTransform);
    fields.Optional("m_from", &Self::m_from);
    fields.Optional("m_to", &Self::m_to);
    fields.Optional("m_inOutDistribution", &Self::m_inOutDistribution);
    fields.Optional("m_emissionMode", &Self::m_emissionMode);
    fields.Optional("m_totalDuration", &Self::m_totalDuration);
    fields.Optional("m_emissionRate", &Self::m_emissionRate);
    fields.Optional("m_emissionAmount", &Self::m_emissionAmount);
    fields.Optional("m_moveDelta", &Self::m_moveDelta);
    fields.Optional("m_moveSpeed", &Self::m_moveSpeed);
    fields.Optional("m_amplitudeDelta", &Self::m_amplitudeDelta);
    fields.Optional("m_amplitudeRange", &Self::m_amplitudeRange);
    fields.Optional("m_followFrom", &Self::m_followFrom);
    fields.Optional("m_followTo", &Self::m_followTo);
    fields.Optional("m_autoKill", &Self::m_autoKill);
    fields.Optional("m_initialBurst", &Self::m_initialBurst);
    fields.Optional("m_moveEase", &Self::m_moveEase);
    fields.Optional("m_amplitudeEase", &Self::m_amplitudeEase);
    fields.Optional("m_rotationSpeed", &Self::m_rotationSpeed);
    fields.Optional("m_lockRotationX", &Self::m_lockRotationX);
    fields.Optional("m_lockRotationY", &Self::m_lockRotationY);
    fields.Optional("m_lockRotationZ", &Self::m_lockRotationZ);
    fields.Optional("m_debugColorMode", &Self::DebugColorMode);
    fields.Optional("m_debugColors", &Self::DebugColors);
    fields.Optional("m_debugSimulationResolution", &Self::DebugSimulationResolution);
    fields.Bindable("onStart", &Self::onStart);
    fields.Bindable("onStop", &Self::onStop);
    fields.Bindable("onPause", &Self::onPause);
    fields.Bindable("onResume", &Self::onResume);
    fields.Bindable("onFinish", &Self::onFinish);
    fields.Bindable("onKill", &Self::onKill);
    fields.Bindable("onParticleStart", &Self::onParticleStart);
    fields.Bindable("onParticleFinish", &Self::onParticleFinish);
    fields.Operation("StartFX", &Self::StartFX);
    fields.Operation("StopFX", &Self::StopFX);
    fields.Operation("PauseEmission", &Self::PauseEmission);
    fields.Operation("ResumeEmission", &Self::ResumeEmission);
    fields.Operation("KillFX", &Self::KillFX);
}

// Takes at least 0.01 seconds and a rate between 0 and MaxEmissionRate, and drops the fraction
// before adding the burst: 2.5 seconds at 3 per second with a burst of 5 gives 7 + 5 = 12. A rate
// of 0 leaves the burst alone.
int ParticlesTrailFX::CalculateEmissionAmountForTimeAndRate(float emissionTime, float rate, int initialBurst) {
    return SaturatingAdd(initialBurst,
                         FloorToInt(std::max(emissionTime, 0.01f) * std::clamp(rate, 0.0f, MaxEmissionRate)));
}

// Copies the effect with all its settings. The null passed on as particle template means that the
// copy keeps its own.
Ref<ParticlesTrailFX> ParticlesTrailFX::Instantiate(const ObjectRef& effectTemplate, Transform* parent) {
    const Ref<Self> original = effectTemplate ? effectTemplate->GetComponent<Self>() : nullptr;
    if (!original) return nullptr;
    const Ref<Self> effect = engine::Instantiate(original, parent);
    InitializeInstance(*effect, parent, nullptr);
    return effect;
}

// An empty link from the load comes out as an empty result, through the check in the other
// overload.
Ref<ParticlesTrailFX> ParticlesTrailFX::Instantiate(const std::string& resourcePath, Transform* parent) {
    return Instantiate(Assets::LoadResource<SceneObject>(resourcePath), parent);
}

// Builds an effect without a prefab. The preset comes last, and its setters recalculate. Nothing
// is emitted until StartFX is called, and without a particle template nothing is emitted even
// then.
Ref<ParticlesTrailFX> ParticlesTrailFX::CreateNewInstance(const ObjectRef& particleTemplate, Transform* parent,
                                                          ParticlesTrailFXPresetType preset) {
    const std::string name = particleTemplate ? "TrailFX_" + particleTemplate->Name() : "ParticlesTrailFX";
    const Ref<Self> effect = SceneObject::Create<RectTransform>(name, parent)->AddComponent<Self>();
    InitializeInstance(*effect, parent, particleTemplate);
    ParticlesTrailFXPresets::ApplyPreset(effect, preset);
    return effect;
}

// Shared by both ways of making an effect. It turns auto kill on whatever the copied effect had; a
// caller that wants to reuse the effect has to switch it off afterwards.
void ParticlesTrailFX::InitializeInstance(Self& effect, Transform* parent, const ObjectRef& particleTemplate) {
    effect.m_autoKill = true;
    if (parent) {
        effect.GetTransform().SetParent(parent, false);
        // The particles take their layer from this object when they are spawned, so setting it
        // here reaches them too.
        foundation::SetLayerRecursively(effect.GetSceneObject(), parent->GetSceneObject().Layer());
    }
    if (particleTemplate) effect.SetParticleTemplate(particleTemplate);
}

// Makes the pool at once, so the first particles exist before StartFX. An empty template drops the
// pool.
ParticlesTrailFX& ParticlesTrailFX::SetParticleTemplate(ObjectRef particleTemplate) {
    m_particleTemplate = std::move(particleTemplate);
    ValidatePool();
    return *this;
}

// Also restarts a running effect: the clock and the count go back to zero, while particles already
// in flight carry on.
void ParticlesTrailFX::StartFX() {
    // Runs while an idle effect is still inactive, because ReadEndsFromTransforms then reads both
    // ends, even those that are not followed.
    Recalculate();
    ValidatePool();
    m_activeTime = 0;
    m_spawnCount = 0;
    m_active = true;
    // Puts the last emission one interval back, so the next Update emits straight away. A burst
    // moves the time to now again, and the first steady particle then follows one interval later.
    m_lastEmissionTime = Time::GameTime() - m_frequency;
    // Cancels a self-destruction left over from an earlier StopFX.
    m_autoKillPending = false;
    onStart.Invoke(*this);
    for (int spawned = 0; spawned < m_initialBurst; ++spawned) {
        Spawn();
    }
}

// The object cannot go yet, since particles may still be flying; the flag leaves that to Update.
void ParticlesTrailFX::StopFX() {
    m_active = false;
    if (m_autoKill) m_autoKillPending = true;
    onStop.Invoke(*this);
}

// Unlike StopFX this does not ask for self-destruction. The active time stands still as well,
// because Update returns before adding to it.
void ParticlesTrailFX::PauseEmission() {
    m_active = false;
    onPause.Invoke(*this);
}

// As in StartFX, the next Update emits at once; the length of the pause does not count as time
// owed, which would otherwise release a crowd of particles.
void ParticlesTrailFX::ResumeEmission() {
    m_active = true;
    m_lastEmissionTime = Time::GameTime() - m_frequency;
    onResume.Invoke(*this);
}

// Can be called at any point of the effect's life, not just after StopFX.
void ParticlesTrailFX::KillFX() {
    m_autoKillPending = false;
    m_active = false;
    // The list is moved out first: finishing a sequence runs OnParticleLanded, which erases from
    // m_activeTweens and would otherwise change the list under this loop.
    for (const Flight& flight : std::exchange(m_activeTweens, {})) {
        flight.sequence.Kill(true);
    }
    // Comes after the landings and before Destroy, so listeners still find the effect with no
    // particle under way.
    onKill.Invoke(*this);
    Destroy(GetSceneObject());
}

void ParticlesTrailFX::Update() {
    // Has to precede the check of m_active, which StopFX has already cleared by the time the last
    // particle lands.
    if (m_autoKillPending && m_activeTweens.empty()) return KillFX();
    if (!m_active) return;

    m_activeTime += Time::DeltaTime();
    if (m_activeTime >= m_totalDuration) {
        // Listeners hear onFinish before onStop; a StopFX called from outside raises onStop alone.
        onFinish.Invoke(*this);
        return StopFX();
    }
    // Makes up for long frames: with an interval of 0.02 and 0.05 seconds gone by, due runs 0.05,
    // 0.03, 0.01 and two particles are spawned. It is a local count because Spawn sets
    // m_lastEmissionTime to now. An interval of 0 means no steady emission, and without that test
    // the loop would not end.
    for (double due = Time::GameTime() - m_lastEmissionTime; m_frequency > 0 && m_frequency <= due;
         due -= m_frequency) {
        Spawn();
    }
}

// Leaves the stored ends alone in Position mode and for an effect that is in no scene.
void ParticlesTrailFX::ReadEndsFromTransforms() {
    if (m_targetMode != ParticlesTrailFXTargetMode::Transform || !GetSceneObject().GetScene()) return;
    // An idle effect reads both ends afresh; a running one reads just those it follows, so the
    // other stays where it was at the start. An empty link falls back to the default ends, 0 and
    // 1.
    if (!m_active || m_followFrom) m_from = m_fromTransform ? m_fromTransform->Position() : Vector3(0);
    if (!m_active || m_followTo) m_to = m_toTransform ? m_toTransform->Position() : Vector3(1);
}

// The order matters: the distance needs the ends, the speed floor needs the distance and duration,
// the travel times need the raised speeds, and the emission needs the time windows.
void ParticlesTrailFX::Recalculate() {
    ReadEndsFromTransforms();
    m_offset = m_to - m_from;
    // The floor keeps the speeds and travel times above zero when both ends coincide. m_offset
    // keeps its true length, so the particle still ends on the target.
    m_distance = std::max(glm::length(m_offset), kMinDistance);
    m_dir = Normalized(m_offset);
    // A quarter turn clockwise in the XY plane: travelling up, (0, 1, 0), gives (1, 0, 0). A
    // positive amplitude therefore bends to the right of the travel and a negative one to the
    // left, which the curve presets rely on.
    m_perpDir = {m_dir.y, -m_dir.x, m_dir.z};
    m_scaledAmplitude = m_amplitudeRange * m_distance;

    m_totalDuration = std::max(m_totalDuration, MinTotalDuration);
    // The slowest speed that still arrives in time: 10 units in 5 seconds need 2 per second. In
    // RateAndAmount the duration is a result and cannot set the limit, so a tenth of the distance
    // per second does, which caps the travel at 10 seconds.
    m_minRequiredSpeed = m_emissionMode == Mode::RateAndAmount ? m_distance * 0.1f : m_distance / m_totalDuration;
    // The floor is written into the setting itself: with a floor of 2, {1, 3} becomes {2, 3} and
    // stays so even if a later pass finds a lower floor.
    m_moveSpeed.Set(std::max(m_moveSpeed.Min, m_minRequiredSpeed), std::max(m_moveSpeed.Max, m_minRequiredSpeed));
    // The ends swap over: the highest speed gives the shortest travel.
    m_travelTime.Set(m_distance / m_moveSpeed.Max, m_distance / m_moveSpeed.Min);
    // The latest starts for the slowest and for the fastest particle: a duration of 5 with travel
    // times of 1 to 2 gives 3 to 4.
    m_emissionTotalTime.Set(std::max(m_totalDuration - m_travelTime.Max, MinTotalDuration),
                            std::max(m_totalDuration - m_travelTime.Min, MinTotalDuration));
    // Shrinking out has to start after growing in has ended, or both would pull on the same scale
    // and alpha: {0.5, 0.5} becomes {0.5, 0.51}.
    if (m_inOutDistribution.Min >= m_inOutDistribution.Max) m_inOutDistribution.Max = m_inOutDistribution.Min + 0.01f;

    RecalculateEmission();
    m_lastRecalculationFrame = Time::FrameCount();
}

void ParticlesTrailFX::RecalculateEmission() {
    if (m_emissionMode != Mode::DurationAndRate) m_emissionAmount = std::max(m_emissionAmount, 0);
    const auto afterBurst = static_cast<float>(std::max(m_emissionAmount - m_initialBurst, 0));
    if (m_emissionMode == Mode::DurationAndAmount) {
        // The burst is part of the amount, so the rest is spread over the slowest particle's
        // window: 50 with a burst of 10 and a window of 4 seconds gives 40 / 4 = 10 per second.
        m_emissionRate = afterBurst > 0 ? afterBurst / m_emissionTotalTime.Min : 0;
    } else if (m_emissionMode == Mode::RateAndAmount) {
        m_calculatedTotalDuration = afterBurst > 0 ? m_travelTime + afterBurst * m_frequency : Range(0, 0);
        m_totalDuration = std::max(m_calculatedTotalDuration.Max, MinTotalDuration);
    }
    const auto amountIn = [this](float seconds) {
        return static_cast<float>(CalculateEmissionAmountForTimeAndRate(seconds, m_emissionRate, m_initialBurst));
    };
    // An estimate for callers; Spawn goes by the time left and does not look at it.
    m_calculatedEmissionAmount.Set(amountIn(m_emissionTotalTime.Min), amountIn(m_emissionTotalTime.Max));
    m_frequency = m_emissionRate > 0 ? 1 / m_emissionRate : 0;
}

// Can be called repeatedly, since an existing pool is kept. The first ten CreateParticle calls run
// inside the pool's constructor, before m_pool is set, so CreateParticle must not use m_pool.
void ParticlesTrailFX::ValidatePool() {
    if (!m_particleTemplate) return m_pool.reset();
    if (!m_pool)
        m_pool = std::make_unique<fx::Pool<SceneObject>>([this] { return CreateParticle(); }, kParticlesMadeUpFront);
}

// Hands out particles switched off, as they may wait in the pool for a while. A failure is logged
// and answered with an empty link, which the pool does not store and Spawn skips.
Ref<SceneObject> ParticlesTrailFX::CreateParticle() {
    try {
        const ObjectRef particle = engine::Instantiate(m_particleTemplate, &GetTransform());
        particle->SetActive(false);
        particle->SetName(m_particleTemplate->Name());
        return particle;
    } catch (const Exception& failure) {
        Console::Error(failure.what());
        return nullptr;
    }
}

// Sends one particle, or none if it would land too late or the pool has nothing to give. Just
// those really sent are counted.
void ParticlesTrailFX::Spawn() {
    // Followed ends may have moved since the last spawn. The frame number limits this to one pass
    // per frame, however many particles the frame spawns.
    if ((m_followFrom || m_followTo) && m_lastRecalculationFrame < Time::FrameCount()) Recalculate();
    const float seconds = m_distance / m_moveSpeed.GetRandom();
    // With a duration of 5 and 4 seconds gone, a trip of 0.8 seconds is sent and one of 1.2 is
    // not. The negated comparison also turns away a NaN.
    if (!(m_activeTime + seconds <= m_totalDuration + kLandingTolerance)) {
        // A refusal uses up its turn; the next try, perhaps with a faster draw, comes one interval
        // later.
        m_lastEmissionTime = Time::GameTime();
        return;
    }
    const ObjectRef particle = m_pool ? m_pool->Get() : nullptr;
    if (!particle) return;

    PrepareParticle(*particle);
    const Tween sequence = BuildSequence(particle, seconds);
    Spin(particle->GetTransform());
    m_activeTweens.push_back({particle, sequence.Play()});
    m_lastEmissionTime = Time::GameTime();
    ++m_spawnCount;
}

// Resets what the previous flight left behind, as pooled particles come back shrunk, turned and at
// the target. It must run before BuildSequence, which relies on the CanvasGroup added here.
void ParticlesTrailFX::PrepareParticle(SceneObject& particle) {
    Transform& transform = particle.GetTransform();
    transform.SetParent(&GetTransform(), false);
    // Made transparent before it is switched on, so it does not flash up at its old place.
    particle.GetOrAddComponent<CanvasGroup>()->alpha = 0;
    particle.SetActive(true);
    transform.SetPosition(m_from);
    transform.SetLocalScale(Vector3(0));
    transform.SetLocalEulerAngles(Vector3(0));
    foundation::SetLayerRecursively(particle, GetSceneObject().Layer());
}

// Lays all parts on one timeline of `seconds`, so that a single completion callback ends the
// flight and a single Kill cuts it short.
Tween ParticlesTrailFX::BuildSequence(const ObjectRef& particle, float seconds) {
    CanvasGroup& group = *particle->GetComponent<CanvasGroup>();
    const Tween sequence = Tweens::Sequence(*this);
    sequence.InsertCallback(0, [this, particle] { onParticleStart.Invoke(*this, *particle); });
    // Only there to give the sequence its length.
    sequence.Append(Tweens::Value(*this, 0.0f, 1.0f, seconds, [](float) {}));
    InsertMovement(sequence, particle->GetTransform(), seconds);
    InsertScaleAndFade(sequence, group, 1, 0, seconds * m_inOutDistribution.Min);
    InsertShrinkOut(sequence, group, seconds);
    return sequence.OnComplete([this, particle] { OnParticleLanded(particle); });
}

// The trip and the wobble are both relative moves. The wobble goes out in one half of its window
// and returns in the other, so it adds nothing to the end position, and m_from plus m_offset is
// m_to.
void ParticlesTrailFX::InsertMovement(const Tween& sequence, Transform& particle, float seconds) const {
    // A sideways push to the middle of the range plus a random scatter: amplitudes of 2 to 3.5
    // give 2.75 along m_perpDir and up to 0.75 in any direction.
    const Vector3 wobble =
        RandomPointInUnitSphere() * m_scaledAmplitude.Distance() * 0.5f + m_perpDir * m_scaledAmplitude.Center();
    sequence.Insert(seconds * m_moveDelta.Min,
                    Tweens::MoveBy(particle, m_offset, seconds * m_moveDelta.Distance()).SetEase(m_moveEase));
    sequence.Insert(seconds * m_amplitudeDelta.Min,
                    Tweens::MoveBy(particle, wobble, seconds * m_amplitudeDelta.Distance() * 0.5f)
                        .SetLoops(2, LoopType::Yoyo)
                        .SetEase(m_amplitudeEase));
}

void ParticlesTrailFX::InsertShrinkOut(const Tween& sequence, CanvasGroup& particle, float seconds) const {
    // The shrinking takes all the time that is left, so it ends with the flight: at 0.75 of 2
    // seconds it starts at 1.5 and lasts 0.5.
    const float start = seconds * m_inOutDistribution.Max;
    InsertScaleAndFade(sequence, particle, 0, start, seconds - start);
}

// Runs beside the sequence as endless tweens of its own, which OnParticleLanded has to kill.
void ParticlesTrailFX::Spin(Transform& particle) const {
    for (const auto& [axis, locked] :
         {std::pair(kRight, m_lockRotationX), std::pair(kUp, m_lockRotationY), std::pair(kForward, m_lockRotationZ)}) {
        // Each axis draws its own speed, which makes the particles tumble differently. At 540
        // degrees per second a full turn takes 360 / 540, about 0.67 seconds; speeds of 0 or less
        // are skipped before that division.
        const float degreesPerSecond = m_rotationSpeed.GetRandom();
        if (locked || degreesPerSecond <= 0) continue;
        Tweens::LocalRotateBy(particle, axis * 360.0f, 360 / degreesPerSecond)
            .SetLoops(-1)
            .SetEase(Ease::Linear)
            .Play();
    }
}

// Reached at the end of a flight and also through KillFX.
void ParticlesTrailFX::OnParticleLanded(const ObjectRef& particle) {
    // Done before the check for an empty link, so that a particle destroyed in flight does not
    // hold up self-destruction.
    std::erase_if(m_activeTweens, [&](const Flight& flight) { return flight.particle == particle; });
    if (!particle) return;
    // Listeners get the particle while it is still switched on and outside the pool.
    onParticleFinish.Invoke(*this, *particle);
    // Stops the endless spin, which would otherwise run on in the pool and add to the spin of the
    // next flight.
    Tweens::Kill(particle->GetTransform());
    if (m_pool) m_pool->Return(particle);
    particle->SetActive(false);
}

// Draws from the cube around the sphere until a point falls inside, which spreads the points
// evenly through the volume. About 52 of 100 draws hit, so it takes two tries on average.
Vector3 ParticlesTrailFX::RandomPointInUnitSphere() {
    const Range side(-1, 1);
    while (true) {
        const Vector3 point{side.GetRandom(), side.GetRandom(), side.GetRandom()};
        if (glm::dot(point, point) <= 1) return point;
    }
}

// Without a default branch, a new preset type needs its own case here or it leaves the effect
// unchanged.
void ParticlesTrailFXPresets::ApplyPreset(const Effect& effect, ParticlesTrailFXPresetType preset) {
    using enum ParticlesTrailFXPresetType;
    switch (preset) {
        case Default: return ApplyPresetDefault(effect);
        case StraightLine: return ApplyPresetStraightLine(effect);
        case CurveLeft: return ApplyPresetCurveLeft(effect);
        case CurveRight: return ApplyPresetCurveRight(effect);
        case SuspensionBurst: return ApplyPresetSuspensionBurst(effect);
        case SuspensionFlow: return ApplyPresetSuspensionFlow(effect);
        case Explosion: return ApplyPresetExplosion(effect);
    }
}

// The basis of the other presets. An amplitude range centred on 0 gives scatter without a bend.
// Speed, initial burst and target stay as they were, so a preset that depends on the burst sets it
// itself.
void ParticlesTrailFXPresets::ApplyPresetStraightLine(const Effect& effect) {
    if (!effect) return;
    effect->SetInOutDistribution({0.15f, 0.75f})
        .SetEmissionMode(Mode::DurationAndRate)
        .SetTotalDuration(5)
        .SetEmissionRate(30);
    effect->SetMoveDelta({0, 1}).SetMoveEase(Ease::InOutQuad).SetLockRotation(true, true, true);
    effect->SetAmplitudeDelta({0, 1}).SetAmplitudeRange({-0.1f, 0.1f}).SetAmplitudeEase(Ease::InOutQuad);
}

// Both amplitudes are negative, so each path bends left, by about 0.275 of the distance.
void ParticlesTrailFXPresets::ApplyPresetCurveLeft(const Effect& effect) {
    ApplyPresetStraightLine(effect);
    if (effect) effect->SetInOutDistribution({0.2f, 0.8f}).SetAmplitudeRange({-0.35f, -0.2f});
}

void ParticlesTrailFXPresets::ApplyPresetCurveRight(const Effect& effect) {
    ApplyPresetStraightLine(effect);
    if (effect) effect->SetInOutDistribution({0.2f, 0.8f}).SetAmplitudeRange({0.2f, 0.35f});
}

// A rate of 0 makes the interval 0, so the 40 of the burst are all that is sent. They drift out
// and back during the first half of their travel time and head for the target in the second.
void ParticlesTrailFXPresets::ApplyPresetSuspensionBurst(const Effect& effect) {
    if (!effect) return;
    ApplyPresetStraightLine(effect);
    effect->SetInOutDistribution({0.1f, 0.9f}).SetEmissionRate(0).SetInitialBurst(40);
    effect->SetMoveDelta({0.5f, 1}).SetMoveEase(Ease::InQuad);
    effect->SetAmplitudeDelta({0, 0.5f}).SetAmplitudeRange({-0.25f, 0.25f}).SetAmplitudeEase(Ease::OutExpo);
}

// A steady stream instead of a burst. The trip starts at a quarter of the travel time while the
// wobble runs until half, so the two overlap.
void ParticlesTrailFXPresets::ApplyPresetSuspensionFlow(const Effect& effect) {
    if (!effect) return;
    ApplyPresetStraightLine(effect);
    effect->SetInOutDistribution({0.1f, 0.9f}).SetEmissionRate(30).SetInitialBurst(0);
    effect->SetMoveDelta({0.25f, 0.95f}).SetMoveEase(Ease::InQuad);
    effect->SetAmplitudeDelta({0, 0.5f}).SetAmplitudeRange({-0.25f, 0.25f}).SetAmplitudeEase(Ease::OutQuad);
}

// The whole distance is covered in the first fifth of the travel time; shrinking starts at 0.4 and
// fills the rest.
void ParticlesTrailFXPresets::ApplyPresetExplosion(const Effect& effect) {
    if (!effect) return;
    ApplyPresetStraightLine(effect);
    effect->SetInOutDistribution({0.01f, 0.4f}).SetTotalDuration(3).SetEmissionRate(60).SetInitialBurst(0);
    effect->SetMoveDelta({0, 0.2f}).SetMoveEase(Ease::OutQuad);
    effect->SetAmplitudeDelta({0.15f, 1}).SetAmplitudeRange({-0.3f, 0.3f}).SetAmplitudeEase(Ease::OutQuart);
}

// The sprite is read when a particle starts, not when the listener is added. The particle's root
// object must carry an Image.
void CurrencyTrailFX::Awake() {
    onParticleStart.Add(this, [this](ParticlesTrailFX&, SceneObject& particle) {
        particle.GetComponent<Image>()->SetSprite(m_currencySprite);
    });
}

void ExplosionTrailFX::Describe(Fields<ExplosionTrailFX>& fields) {
    fields.Base<CurrencyTrailFX>();
    fields.Optional("m_scaleOutEase", &ExplosionTrailFX::m_scaleOutEase);
    fields.Optional("m_scaleOutValue", &ExplosionTrailFX::m_scaleOutValue);
}

// Unlike the base, the scatter is not undone by a way back. The pull is an absolute move to
// ToPos() and so does not depend on where the scatter led.
void ExplosionTrailFX::InsertMovement(const Tween& sequence, Transform& particle, float seconds) const {
    // The random delay is in seconds, not a fraction of the travel: with a MoveDelta of {0.2, 0.6}
    // and 2 seconds, the pull starts 0.4 to 0.6 seconds in and lasts 0.8.
    const float departure = seconds * MoveDelta().Min + Range(0, MoveDelayMax).GetRandom();
    const Vector3 scatter = RandomPointInUnitSphere() * AmplitudeSize + PerpDir() * ScaledAmplitude().Center();
    sequence.Insert(seconds * AmplitudeDelta().Min,
                    Tweens::MoveBy(particle, scatter, seconds * AmplitudeDelta().Distance()).SetEase(AmplitudeEase()));
    sequence.Insert(departure, Tweens::Move(particle, ToPos(), seconds * MoveDelta().Distance()).SetEase(MoveEase()));
}

// Changes the scale alone, so the particle stays opaque to the end. A final scale other than 0 is
// possible, as PrepareParticle sets it back for the next flight.
void ExplosionTrailFX::InsertShrinkOut(const Tween& sequence, CanvasGroup& particle, float seconds) const {
    const float start = seconds * InOutDistribution().Max;
    sequence.Insert(start,
                    Tweens::Scale(particle.GetTransform(), m_scaleOutValue, seconds - start).SetEase(m_scaleOutEase));
}

}  // namespace kinfolds::ui
