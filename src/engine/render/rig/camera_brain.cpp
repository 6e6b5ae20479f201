/*
 * Moves the scene's camera to the shot of the leading virtual camera, blending between shots and
 * adding shake. In LateUpdate, Tick passes the time step to Advance, which picks the top camera,
 * starts or ends a blend, updates the cameras involved, mixes their states and writes the result
 * to the transform and the Camera beside it. The engine-wide RigState holds the brains, the blend
 * override and the impulses, so an ImpulseSource only adds to a list that ShakeAt reads for every
 * brain.
 */
#include "engine/render/rig/camera_brain.h"

#include <optional>
#include <utility>

#include "engine/render/camera/camera.h"
#include "engine/scene/engine.h"

namespace kinfolds::engine {
namespace {

struct Impulse {
    Vector3 position;
    Vector3 swing;
    float duration;
    float frequency;
    float radius;
    double startedAt;

    float Age() const { return static_cast<float>(Time::UnscaledTime() - startedAt); }
    bool IsOver() const { return Age() >= duration; }
};

struct RigState {
    std::vector<Ref<CameraBrain>> brains;
    CameraBrain::BlendOverride blendOverride;
    std::vector<Impulse> impulses;
};

RigState& Rig() {
    return Engine::System<RigState>();
}

Vector3 ShakeAt(Vector3 listener) {
    // Removing finished impulses first keeps the division below from meeting a zero duration,
    // since an impulse without length is over as soon as it starts.
    std::erase_if(Rig().impulses, std::mem_fn(&Impulse::IsOver));
    Vector3 shake(0);
    for (const Impulse& impulse : Rig().impulses) {
        // The fade is squared below: halfway through, left is 0.5 and a quarter of the swing
        // remains. With a radius of 30, a listener 60 away gets half the shake and one 10 away all
        // of it.
        const float left = 1 - impulse.Age() / impulse.duration;
        const float nearness = impulse.radius / std::max(glm::distance(listener, impulse.position), impulse.radius);
        shake +=
            impulse.swing * std::cos(impulse.Age() * impulse.frequency * glm::two_pi<float>()) * left * left * nearness;
    }
    return shake;
}

// Of those with the highest priority, the one enabled last. One that another camera chooses among does not compete.
VirtualCamera* TopCamera() {
    VirtualCamera* top = nullptr;
    for (VirtualCamera* camera : VirtualCamera::Enabled()) {
        if (camera->IsInsideAnother()) continue;
        // The >= lets a later camera win a tie, and one with no live camera to offer is passed
        // over whatever its priority.
        if (camera->LiveCamera() && (!top || camera->priority >= top->priority)) top = camera;
    }
    return top ? top->LiveCamera() : nullptr;
}

// How far ahead each of two cameras looks at the point where their lines of sight come closest, when they look at
// much the same point in front of both.
std::optional<std::pair<float, float>> CommonAim(const CameraState& from, const CameraState& to) {
    const Vector3 ahead = from.rotation * Vector3(0, 0, 1);
    const Vector3 otherAhead = to.rotation * Vector3(0, 0, 1);
    const Vector3 apart = from.position - to.position;
    const float facing = glm::dot(ahead, otherAhead);
    const float skew = 1 - facing * facing;
    // skew is the squared sine of the angle between the two directions, so lines within about 1.8
    // degrees of parallel count as having no common point.
    if (skew < 1e-3f) return std::nullopt;
    const float own = (facing * glm::dot(otherAhead, apart) - glm::dot(ahead, apart)) / skew;
    const float other = (glm::dot(otherAhead, apart) - facing * glm::dot(ahead, apart)) / skew;
    if (own <= 0 || other <= 0) return std::nullopt;
    const float miss = glm::distance(from.position + ahead * own, to.position + otherAhead * other);
    // The lines may miss each other by a quarter of the shorter distance: aims of 8 and 12 allow a
    // gap of 2.
    if (miss > 0.25f * std::min(own, other)) return std::nullopt;
    return std::pair{own, other};
}

CameraState Mix(const CameraState& from, const CameraState& to, float weight) {
    // By angles, which keeps the horizon level all the way.
    const Vector3 start = ToEuler(from.rotation);
    const Vector3 end = ToEuler(to.rotation);
    const Vector3 turn(DeltaAngle(start.x, end.x), DeltaAngle(start.y, end.y), DeltaAngle(start.z, end.z));
    const Quaternion rotation = Euler(start + turn * weight);
    const float fieldOfView = Lerp(from.fieldOfView, to.fieldOfView, weight);
    // Two cameras that look at one subject from two sides swing round it, at their own distances, rather than cutting
    // across towards it: what both keep in frame stays in frame on the way.
    if (const auto aim = CommonAim(from, to)) {
        const Vector3 subject = Lerp(from.position + from.rotation * Vector3(0, 0, aim->first),
                                     to.position + to.rotation * Vector3(0, 0, aim->second), weight);
        const float distance = Lerp(aim->first, aim->second, weight);
        // Stepping back along the mixed direction keeps the subject in the centre of the view;
        // distances of 10 and 20 give 15 at half weight.
        return {subject - rotation * Vector3(0, 0, distance), rotation, fieldOfView};
    }
    return {Lerp(from.position, to.position, weight), rotation, fieldOfView};
}

}  // namespace

void CameraBlend::Describe(Fields<CameraBlend>& fields) {
    fields.Optional("style", &CameraBlend::style);
    fields.Optional("time", &CameraBlend::time);
    fields.Optional("customCurve", &CameraBlend::customCurve);
    fields.Optional("from", &CameraBlend::from);
    fields.Optional("to", &CameraBlend::to);
}

float CameraBlend::WeightAt(float elapsed) const {
    // A blend without length is complete at once, which also avoids a division by zero.
    const float t = Duration() > 0 ? Clamp01(elapsed / Duration()) : 1;
    switch (style) {
        case Style::EaseInOut: return glm::smoothstep(0.0f, 1.0f, t);
        case Style::EaseIn: return t * t;
        case Style::EaseOut: return t * (2 - t);
        // Clamped so that a curve that overshoots cannot carry the view past either shot.
        case Style::Custom: return Clamp01(customCurve.Evaluate(t));
        default: return t;
    }
}

void CameraBrain::Describe(Fields<CameraBrain>& fields) {
    fields.Optional("defaultBlend", &CameraBrain::defaultBlend);
    fields.Optional("customBlends", &CameraBrain::customBlends);
    fields.Optional("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
}

Ref<CameraBrain> CameraBrain::Active() {
    return Rig().brains.empty() ? nullptr : Rig().brains.front();
}
void CameraBrain::SetBlendOverride(BlendOverride choose) {
    Rig().blendOverride = std::move(choose);
}

void CameraBrain::OnEnable() {
    Rig().brains.emplace_back(this);
    Engine::Get().On(Phase::LateUpdate).Add(this, &CameraBrain::Tick);
}

void CameraBrain::OnDisable() {
    std::erase(Rig().brains, this);
    Engine::Get().On(Phase::LateUpdate).Remove(this, &CameraBrain::Tick);
    m_blend.reset();
}

bool CameraBrain::IsLive(const VirtualCamera& camera) const {
    return m_active == &camera || (m_blend && m_blend->outgoing == &camera);
}

void CameraBrain::Tick() {
    Advance(ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

void CameraBrain::Advance(float deltaTime) {
    VirtualCamera* top = TopCamera();
    // When no camera can be chosen, the last active one stays in charge.
    if (top && m_active != top) SwitchTo(*top);
    // The elapsed time is added inside this test. A cut, with its duration of 0, therefore ends in
    // the same step that began it and is never mixed.
    if (m_blend && (!m_active || (m_blend->elapsed += deltaTime) >= m_blend->definition.Duration())) m_blend.reset();
    if (m_active) {
        m_state = m_active->UpdateState(deltaTime);
        if (m_blend) {
            // The camera being left keeps updating during the blend; without one, the start stays
            // as SwitchTo recorded it.
            if (m_blend->outgoing) m_blend->from = m_blend->outgoing->UpdateState(deltaTime);
            m_state = Mix(m_blend->from, m_state, m_blend->definition.WeightAt(m_blend->elapsed));
        }
        // The shake goes into the transform but not into m_state, so a blend that starts from
        // m_state carries no shake along.
        GetTransform().SetPosition(m_state.position + m_state.rotation * ShakeAt(m_state.position));
        GetTransform().SetRotation(m_state.rotation);
        if (const Ref<Camera> camera = GetComponent<Camera>()) camera->fieldOfView = m_state.fieldOfView;
    }
    cameraUpdated.InvokeGuarded(*this);
}

void CameraBrain::SwitchTo(VirtualCamera& camera) {
    const Ref<VirtualCamera> previous = std::exchange(m_active, camera);
    // Interrupting a blend starts the next from the last mixed view, so the picture does not jump
    // to the full shot of the camera being left.
    if (previous) m_blend = RunningBlend{BlendBetween(*previous, camera), m_blend ? nullptr : previous, m_state};
    camera.onCameraLive.InvokeGuarded();
    // Without a time step, damped stages go straight to their goal instead of drifting in from
    // where this camera last stood.
    camera.UpdateState(std::nullopt);
}

CameraBlend CameraBrain::BlendBetween(const VirtualCamera& from, const VirtualCamera& to) const {
    // Entries are tried in order, so one with both names empty hides all that follow it.
    const auto custom = std::ranges::find_if(customBlends, [&](const CameraBlend& blend) {
        return (blend.from.empty() || blend.from == from.Name()) && (blend.to.empty() || blend.to == to.Name());
    });
    const CameraBlend& blend = custom == customBlends.end() ? defaultBlend : *custom;
    return Rig().blendOverride ? Rig().blendOverride(from, to, blend, *this) : blend;
}

void ImpulseSource::Describe(Fields<ImpulseSource>& fields) {
    fields.Optional("defaultVelocity", &ImpulseSource::defaultVelocity);
    fields.Optional("amplitude", &ImpulseSource::amplitude);
    fields.Optional("duration", &ImpulseSource::duration);
    fields.Optional("frequency", &ImpulseSource::frequency);
    fields.Optional("radius", &ImpulseSource::radius);
}

void ImpulseSource::GenerateImpulseAt(Vector3 position, Vector3 velocity) const {
    const Vector3 swing = (velocity == Vector3(0) ? defaultVelocity : velocity) * amplitude;
    // Cleared here as well, so that finished impulses do not pile up while no brain is calling
    // ShakeAt.
    std::erase_if(Rig().impulses, std::mem_fn(&Impulse::IsOver));
    Rig().impulses.push_back({position, swing, duration, frequency, radius, Time::UnscaledTime()});
}

}  // namespace kinfolds::engine
