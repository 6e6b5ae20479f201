/*
 * Runs particle systems: a shared clock ticks the playing ones, each tick ages and moves the
 * particles, drops the dead and then emits new ones, and Draw turns what lives into quads.
 * Particles sit in two parallel arrays, motion in m_particles and size and colour in m_looks, so
 * whatever adds to, clears or compacts one must do the same to the other. Play, Stop and their
 * like set a system's flags and wake it in the clock; time then passes in Tick, or at once in
 * Simulate.
 */
#include "engine/render/effects/particle_system.h"

#include "base/console.h"
#include "base/numbers.h"
#include "base/random.h"
#include "engine/render/sprite.h"
#include "engine/scene/engine.h"

namespace kinfolds::engine {
namespace {

// For each system. Emit drops what would go beyond it, and does not owe it for later.
constexpr std::size_t MostParticles = 300;
constexpr float SimulationStep = 1.0f / 30;
// Bounds the cost of one Simulate call to about 1800 steps.
constexpr float LongestSimulation = 60;

Vector3 OnCircle(Random& random) {
    const float turn = random.Range(0.0f, glm::two_pi<float>());
    return {std::cos(turn), 0, std::sin(turn)};
}

// A direction within `degrees` of y, all equally likely.
Vector3 AroundUp(Random& random, float degrees) {
    // Equal bands of height cover equal areas of a sphere, so drawing the height, not the angle,
    // spreads directions evenly. 180 degrees gives heights from -1 to 1, the whole sphere; 90
    // gives 0 to 1, its upper half; 0 gives straight up alone.
    const float height = random.Range(std::cos(glm::radians(degrees)), 1.0f);
    // The max keeps a rounding error from putting a negative number under the root.
    return OnCircle(random) * std::sqrt(std::max(1 - height * height, 0.0f)) + kUp * height;
}

// Where a particle starts, and its direction.
Ray Launch(const ParticleSystem& system, Random& random) {
    using enum ParticleSystem::Emitter;
    if (system.emitter == Disc || system.emitter == Cone) {
        // A quarter turn about x carries y to z, so a Cone is a Disc laid on its side.
        const Quaternion axis = system.emitter == Cone ? Euler(90, 0, 0) : Euler(0, 0, 0);
        // The root spreads starts evenly over the area: a drawn 0.25 lands at half the radius,
        // which encloses a quarter of the circle.
        const Vector3 start = OnCircle(random) * system.radius * std::sqrt(random.Value());
        return {axis * start, axis * AroundUp(random, system.angle)};
    }
    // These emitters ignore `angle`. At radius 0 all particles start at one point but still fly
    // apart.
    const Vector3 outwards =
        system.emitter == Circle ? OnCircle(random) : AroundUp(random, system.emitter == Sphere ? 180 : 90);
    return {outwards * system.radius, outwards};
}

// The directions of a particle's width and height.
std::pair<Vector3, Vector3> AxesOf(ParticleSystem::Facing facing, Vector3 heading, const Transform& object,
                                   const Painter& painter) {
    using enum ParticleSystem::Facing;
    if (facing == Ground) return {object.Right(), object.Forward()};
    if (facing == Upright) return {painter.Right(), kUp};
    // What is left of the heading once its part along the view is taken away: the motion as seen
    // on screen. When that is zero, Velocity uses the same axes as Camera.
    const Vector3 along = Normalized(heading - painter.Forward() * glm::dot(heading, painter.Forward()));
    if (facing == Velocity && along != Vector3(0)) return {glm::cross(along, painter.Forward()), along};
    return {painter.Right(), painter.Up()};
}

}  // namespace

// Moves every particle system once a frame, whether or not it is shown, in the order they woke. One that is not
// playing waits apart until it is started or switched, since until then a frame would change nothing in it: an enabled
// system hears of its object's switches from OnEnable and OnDisable, and any other from OnSwitched. A system leaves
// the clock when it is destroyed, before its memory goes at the end of the frame.
class ParticleClock : public Owner {
public:
    ParticleClock() { Engine::Get().On(Phase::LateUpdate).Add(this, &ParticleClock::Tick); }

    // The number fixes the system's place in the order of ticks. Numbers only rise, so a system
    // that joins later ticks after those before it.
    void Join(ParticleSystem& system) {
        system.m_joined = true;
        system.m_wokeAs = m_woken++;
        Wake(system);
    }

    void Wake(ParticleSystem& system) {
        // Setting the flag and testing its old value together keeps a system from entering the
        // list twice.
        if (!system.m_joined || std::exchange(system.m_due, true)) return;
        // Keeps the list sorted by number, which Find's binary search relies on: 4 woken into 2
        // and 7 goes between them.
        m_due.insert(std::ranges::upper_bound(m_due, system.m_wokeAs, {}, &Due::wokeAs), {system.m_wokeAs, &system});
    }

    void Leave(ParticleSystem& system) {
        // With this cleared, a later Wake does nothing, so the pointer cannot return to the list.
        system.m_joined = false;
        if (std::exchange(system.m_due, false)) m_due.erase(Find(system.m_wokeAs));
    }

    // Apart from the game's own chance, which must not depend on what is being shown.
    Random random{1};

private:
    // The number is copied from the system so that a search need not follow the pointers.
    struct Due {
        std::uint64_t wokeAs;
        ParticleSystem* system;
    };

    // The first due at `wokeAs` or after.
    std::vector<Due>::iterator Find(std::uint64_t wokeAs) {
        return std::ranges::lower_bound(m_due, wokeAs, {}, &Due::wokeAs);
    }

    // Systems may be started, woken or destroyed by those before them, or by themselves; those that wake meanwhile
    // wait for the next frame.
    void Tick() {
        // Systems that join during this pass get this number or a higher one, which ends the loop
        // before them.
        const std::uint64_t woken = m_woken;
        for (std::uint64_t next = 0;;) {
            // Searched anew each round, because a tick may insert or erase entries and so
            // invalidate iterators. If 4 leaves while 3 ticks, Find(4) lands on the next one, say
            // 5.
            const auto due = Find(next);
            if (due == m_due.end() || due->wokeAs >= woken) return;
            next = due->wokeAs + 1;
            ParticleSystem& system = *due->system;
            Guarded([&] { system.Tick(Time::DeltaTime()); });
            // A system that left during its own tick has no entry any more; one that still plays
            // keeps its entry.
            if (!system.m_due || system.IsPlaying()) continue;
            system.m_due = false;
            // Found again, since the tick may have moved the entries.
            m_due.erase(Find(system.m_wokeAs));
        }
    }

    std::vector<Due> m_due;
    std::uint64_t m_woken = 0;
};

void ParticleSystem::Describe(Fields<ParticleSystem>& fields) {
    using Self = ParticleSystem;
    fields.Base<Renderer>();
    fields.Optional("stopAction", &Self::stopAction);
    fields.Optional("duration", &Self::duration);
    fields.Optional("loop", &Self::loop);
    fields.Optional("playOnAwake", &Self::playOnAwake);
    fields.Optional("startDelay", &Self::startDelay);
    fields.Optional("simulationSpeed", &Self::simulationSpeed);
    fields.Optional("burst", &Self::burst);
    fields.Optional("rate", &Self::rate);
    fields.Optional("emitter", &Self::emitter);
    fields.Optional("radius", &Self::radius);
    fields.Optional("angle", &Self::angle);
    fields.Optional("worldSpace", &Self::worldSpace);
    fields.Optional("startLifetime", &Self::startLifetime);
    fields.Optional("speed", &Self::speed);
    fields.Optional("velocity", &Self::velocity);
    fields.Optional("gravity", &Self::gravity);
    fields.Optional("drag", &Self::drag);
    fields.Optional("orbit", &Self::orbit);
    fields.Optional("shape", &Self::shape);
    fields.Optional("sprite", &Self::sprite);
    fields.Optional("facing", &Self::facing);
    fields.Optional("size", &Self::size);
    fields.Optional("stretch", &Self::stretch);
    fields.Optional("rotation", &Self::rotation);
    fields.Optional("spin", &Self::spin);
    fields.Optional("sizeOverLife", &Self::sizeOverLife);
    fields.Optional("alphaOverLife", &Self::alphaOverLife);
    fields.Optional("color", &Self::color);
    fields.Optional("otherColor", &Self::otherColor);
    fields.Optional("endColor", &Self::endColor);
    fields.Optional("additive", &Self::additive);
    fields.Optional("onTop", &Self::onTop);
    fields.Bindable("stopped", &Self::stopped);
    // The member Play would let a system that is still emitting run on, so Replay stands behind
    // the name.
    fields.Operation("Play", &Self::Replay);
}

void ParticleSystem::Awake() {
    // Joining also queues the system for one tick, in which FollowObjectState can start it if
    // playOnAwake is set.
    Engine::System<ParticleClock>().Join(*this);
}

void ParticleSystem::OnSwitched() {
    // Only wakes it: the next tick notices the change, and the clock parks the system again if it
    // is not playing.
    if (m_joined) Engine::System<ParticleClock>().Wake(*this);
}

void ParticleSystem::OnDestroy() {
    // A system that never joined has no entry to remove.
    if (m_joined) Engine::System<ParticleClock>().Leave(*this);
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    // Enabling the component alone restarts nothing, because the object's state is what gets
    // compared.
    FollowObjectState();
}

void ParticleSystem::OnDisable() {
    Renderer::OnDisable();
    FollowObjectState();
}

// A hidden system gets no hooks when its object is switched, so every use of it looks for such a change first.
void ParticleSystem::FollowObjectState() {
    const bool active = GetSceneObject().ActiveInHierarchy();
    // Stores the new state and leaves if it is the old one, so the reset below runs once for each
    // change seen.
    if (std::exchange(m_objectWasActive, active) == active) return;
    // Done on switching on as well as off, so a system starts without particles from before.
    m_particles.clear();
    m_looks.clear();
    m_playing = m_emitting = m_paused = false;
    if (active && playOnAwake) Restart();
}

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F action) {
    for (const Ref<ParticleSystem>& system :
         withChildren ? GetComponentsInChildren<ParticleSystem>() : std::vector{Ref<ParticleSystem>(this)}) {
        // Comes before the action so that the action meets current flags. Play on an object just
        // switched on finds playOnAwake's restart already done and does not restart it again.
        system->FollowObjectState();
        if (system->m_objectWasActive) action(*system);
        // Also needed where the action did not restart the system, as when Play resumes a paused
        // one that the clock had parked. An idle system costs one tick and is parked again.
        if (system->m_joined) Engine::System<ParticleClock>().Wake(*system);
    }
}

void ParticleSystem::Restart() {
    // The delay is counted as negative time: with 0.5 the clock starts at -0.5, and EmitFor emits
    // nothing before it reaches 0. Living particles and m_paused are left as they are, for the
    // caller to deal with.
    m_time = -startDelay;
    m_owedParticles = 0;
    m_burstDue = m_playing = m_emitting = true;
    if (m_joined) Engine::System<ParticleClock>().Wake(*this);
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& system) {
        // A paused system just goes on from where it was. One that has stopped emitting restarts,
        // and its old particles live on beside the new.
        if (!std::exchange(system.m_paused, false) && !system.m_emitting) system.Restart();
    });
}

void ParticleSystem::Replay() {
    ForSelfAndChildren(true, [](ParticleSystem& system) {
        system.m_paused = false;
        system.Restart();
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForSelfAndChildren(withChildren, [=](ParticleSystem& system) {
        // m_playing stays set, so ticks go on until the last particle has died and Finish can run
        // the stop action. After a clear, that can happen on the next tick.
        system.m_emitting = system.m_paused = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) {
            system.m_particles.clear();
            system.m_looks.clear();
        }
    });
}

// Emission goes on; only the particles alive now vanish.
void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& system) {
        system.m_particles.clear();
        system.m_looks.clear();
    });
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart) {
    ForSelfAndChildren(withChildren, [=](ParticleSystem& system) {
        // Restart alone would keep the old particles.
        if (restart) {
            system.m_particles.clear();
            system.m_looks.clear();
            system.Restart();
        }
        // Small steps keep the motion close to that of normal frames: 0.05 seconds becomes one
        // step of 1/30 and one of 1/60. Zero or less runs none. simulationSpeed is not applied
        // here, and Finish is not reached.
        for (float left = std::min(seconds, LongestSimulation); left > 0; left -= SimulationStep) {
            system.Advance(std::min(left, SimulationStep));
        }
        // Makes IsPlaying false, so the clock parks the system and the picture stands still.
        system.m_paused = true;
    });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (m_emitting || !m_particles.empty()) return true;
    // Each child is asked about itself alone, so the walk does not begin again at every child.
    return withChildren &&
           std::ranges::any_of(GetComponentsInChildren<ParticleSystem>(),
                               [](const Ref<ParticleSystem>& system) { return system->IsAlive(false); });
}

void ParticleSystem::Tick(float seconds) {
    // First, because it may start or stop the system.
    FollowObjectState();
    if (!IsPlaying()) return;
    Advance(seconds * simulationSpeed);
    // Counts the children too, so a system with nothing left of its own goes on ticking while one
    // below it lives.
    if (!IsAlive()) Finish();
}

void ParticleSystem::Finish() {
    // Cleared before the stop action, so that a listener which starts the system again is not
    // overruled.
    m_playing = false;
    if (stopAction == ParticleStopAction::Disable) SetObjectActive(false);
    if (stopAction == ParticleStopAction::Destroy) Destroy(GetSceneObject());
    if (stopAction != ParticleStopAction::Callback) return;
    InvokeOperation(GetSceneObject(), "OnParticleSystemStopped");
    stopped.Invoke();
}

void ParticleSystem::Advance(float seconds) {
    // Old particles move before new ones are emitted, so a new one is first drawn at its launch
    // point with age 0.
    if (!m_particles.empty()) {
        const Step step = StepOf(seconds);
        for (Particle& particle : m_particles) {
            Move(particle, step);
        }
        RemoveTheDead();
    }
    if (m_emitting) EmitFor(seconds);
}

// The dead leave both arrays; the living keep their order. Most steps end no life, and leave the looks untouched.
void ParticleSystem::RemoveTheDead() {
    const auto dead = [](const Particle& particle) { return particle.age >= particle.lifetime; };
    const auto firstDead = std::ranges::find_if(m_particles, dead);
    if (firstDead == m_particles.end()) return;
    // The first dead particle's place is the first to fill. With 1 and 3 dead out of 0 to 4,
    // particle 2 moves to place 1 and 4 to place 2, and both arrays shrink to three.
    std::size_t living = static_cast<std::size_t>(firstDead - m_particles.begin());
    for (std::size_t i = living + 1; i < m_particles.size(); ++i) {
        if (dead(m_particles[i])) continue;
        m_particles[living] = m_particles[i];
        m_looks[living] = m_looks[i];
        ++living;
    }
    m_particles.resize(living);
    m_looks.resize(living);
}

void ParticleSystem::EmitFor(float seconds) {
    // Leaves the delay out of the count: from -0.1, a step of 0.3 emits for 0.2 seconds.
    const float from = std::max(m_time, 0.0f);
    m_time += seconds;
    if (m_time < 0) return;
    if (std::exchange(m_burstDue, false)) Emit(burst);
    // Without loop, time beyond the duration earns nothing: at rate 10 and duration 0.2, going
    // from 0.15 to 0.25 adds 0.5. With loop, the overshoot counts here, and the next step starts
    // from the wrapped time.
    m_owedParticles += rate * ((loop ? m_time : std::min(m_time, duration)) - from);
    // The fraction is carried over: rate 10 at 60 frames a second owes about 0.17 a frame, which
    // makes one particle roughly every sixth.
    const int due = FloorToInt(m_owedParticles);
    m_owedParticles -= static_cast<float>(due);
    Emit(due);
    if (m_time < duration) return;
    // A loop keeps emitting and has its next burst on the following step; otherwise emission ends
    // here.
    m_emitting = m_burstDue = loop;
    // Keeps the overshoot, so rounds do not drift: 0.23 in a round of 0.2 leaves 0.03.
    m_time = duration > 0 ? Repeat(m_time, duration) : 0;
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    Random& random = Engine::System<ParticleClock>().random;
    const auto draw = [&](Vector2 range) { return random.Range(range.x, range.y); };
    for (int i = 0; i < count && m_particles.size() < MostParticles; ++i) {
        const Ray launch = Launch(*this, random);
        // Drawn in this order.
        Particle particle{.position = launch.origin, .velocity = launch.direction * draw(speed) + velocity};
        particle.age = 0;
        particle.lifetime = draw(startLifetime);
        const float startSize = draw(size);
        particle.rotation = draw(rotation);
        particle.spin = draw(spin);
        // The random value is drawn even without otherColor, so setting that colour does not shift
        // the numbers drawn after it.
        const Color startColor = Lerp(color, otherColor.value_or(color), random.Value());
        // Converted once, at birth, so later moves of the object do not touch the particle.
        // Otherwise it stays in object space and Draw applies the object's matrix each time.
        if (worldSpace) {
            particle.position = GetTransform().TransformPoint(particle.position);
            particle.velocity = GetTransform().TransformVector(particle.velocity);
        }
        m_particles.push_back(particle);
        m_looks.push_back({startSize, startColor});
    }
}

ParticleSystem::Step ParticleSystem::StepOf(float seconds) const {
    // Dividing by this, where drag is not negative, slows a particle but cannot reverse it,
    // however long the step.
    Step step{.seconds = seconds, .slowing = 1 + drag * seconds};
    // In object space the world's up is turned back into the object's axes, so particles fall
    // downwards however the object is turned. Move checks gravity and orbit just as this does
    // before it uses their parts.
    if (gravity != 0)
        step.fall = (worldSpace ? kUp : glm::inverse(GetTransform().Rotation()) * kUp) * gravity * seconds;
    if (orbit == 0) return step;
    step.centre = worldSpace ? GetTransform().Position() : Vector3(0);
    step.turn = AngleAxis(orbit * seconds, kUp);
    return step;
}

void ParticleSystem::Move(Particle& particle, const Step& step) const {
    particle.age += step.seconds;
    particle.rotation += particle.spin * step.seconds;
    if (gravity != 0) particle.velocity -= step.fall;
    // Speed changes before position, so the particle moves by its new velocity.
    particle.velocity /= step.slowing;
    particle.position += particle.velocity * step.seconds;
    if (orbit == 0) return;
    // Position and velocity turn by the same angle, so the particle keeps its course relative to
    // the centre.
    particle.position = step.centre + step.turn * (particle.position - step.centre);
    particle.velocity = step.turn * particle.velocity;
}

Color ParticleSystem::ColorOf(const Particle& particle, const ParticleLook& look) const {
    const float life = InverseLerp(0, particle.lifetime, particle.age);
    const Color shown = endColor ? Lerp(look.color, *endColor, life) : look.color;
    // Without keys the factor stays at 1 until two thirds of the life are over, then falls: at 0.9
    // it is 0.3.
    return shown.WithAlpha(shown.a * Clamp01(alphaOverLife.IsEmpty() ? (1 - life) * 3 : alphaOverLife.Evaluate(life)));
}

void ParticleSystem::Draw(Painter& painter) {
    if (m_particles.empty()) return;
    const Matrix4 space = worldSpace ? Matrix4(1) : GetTransform().LocalToWorld();
    // Only the x scale sizes the quads, even in world space; abs keeps a mirrored object from
    // flipping them.
    const float scale = std::abs(GetTransform().LossyScale().x);
    painter.SetQuadsTestDepth(!onTop);
    for (std::size_t i = 0; i < m_particles.size(); ++i) {
        const Particle& particle = m_particles[i];
        const ParticleLook& look = m_looks[i];
        const float life = InverseLerp(0, particle.lifetime, particle.age);
        const float half = look.size * scale * (sizeOverLife.IsEmpty() ? 1 : sizeOverLife.Evaluate(life)) / 2;
        // The 0 keeps the object's position out of the velocity.
        const auto [right, up] = AxesOf(facing, space * Vector4(particle.velocity, 0), GetTransform(), painter);
        const float sine = std::sin(glm::radians(particle.rotation));
        const float cosine = std::cos(glm::radians(particle.rotation));
        // Turns both axes within their plane: at 90 degrees x points along up and y against right.
        const Vector3 x = (right * cosine + up * sine) * half;
        const Vector3 y = (up * cosine - right * sine) * half * stretch;
        Vector3 centre = space * Vector4(particle.position, 1);
        // Raises the quad by half its height, so its lower edge passes through the particle's
        // position.
        if (facing == Facing::Upright) centre += y;
        // A little nearer than it is, so that the ground does not cut a straight edge into it.
        if (facing == Facing::Camera) centre += Normalized(painter.Eye() - centre) * half * 2.0f;
        const Vector4 paint = Premultiplied(ColorOf(particle, look).ToVector(), additive);
        // The corners run clockwise from the top left, with x to the right and y up.
        painter.AddQuad(
            {{{centre - x + y, paint}, {centre + x + y, paint}, {centre + x - y, paint}, {centre - x - y, paint}}},
            shape, sprite ? sprite->texture.get() : nullptr);
    }
}

}  // namespace kinfolds::engine
