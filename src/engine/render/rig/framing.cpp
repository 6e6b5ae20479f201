/*
 * Works out where a virtual camera stands and which way it faces to keep a target in view. Each
 * Apply finds a goal from the target's centre, then closes part of the gap according to a damping.
 * FramingTransposer moves the camera in the body stage, with FindSubject as the step that the
 * group version replaces; GroupFramingComposer turns it in the aim stage, when the body's position
 * is settled.
 */
#include "engine/render/rig/framing.h"

#include "engine/render/display.h"
#include "engine/render/geometry.h"

namespace kinfolds::engine {
namespace {

// The share of a gap that closes in this step, so that a hundredth is left after `damping` seconds.
float Closing(float damping, std::optional<float> deltaTime) {
    // The result does not depend on the frame rate: with a damping of 1, one step of a second
    // leaves 0.01 of the gap, and two of half a second leave 0.1 * 0.1.
    return damping > 0 && deltaTime ? 1 - std::pow(0.01f, *deltaTime / damping) : 1;
}

// Half the width and height of the view, one unit in front of the camera.
Vector2 HalfView(const CameraState& state) {
    return Vector2(Display::Aspect(), 1) * std::tan(glm::radians(state.fieldOfView) / 2);
}

std::vector<TargetGroup::Member> MembersOf(const Transform& target) {
    const Ref<TargetGroup> group = target.GetComponent<TargetGroup>();
    std::vector<TargetGroup::Member> members = group ? group->members : std::vector<TargetGroup::Member>();
    std::erase_if(members, [](const TargetGroup::Member& member) { return !member.target; });
    return members;
}

// The middle of the box around a group's members as the camera is turned, or else the target's own position.
Vector3 CentreOf(const Transform& target, Quaternion rotation) {
    std::optional<Bounds> box;
    for (const auto& [member, radius] : MembersOf(target)) {
        // Measured along the camera's axes: members at x 0 with radius 1 and x 10 with radius 3
        // span -1 to 13, so the middle is 6, not 5.
        const Vector3 seen = glm::inverse(rotation) * member->Position();
        const Bounds own{seen - radius, seen + radius};
        if (!box) box = own;
        box->Encapsulate(own);
    }
    return box ? rotation * box->Center() : target.Position();
}

}  // namespace

void FramingTransposer::Describe(Fields<FramingTransposer>& fields) {
    fields.Optional("m_TrackedObjectOffset", &FramingTransposer::m_TrackedObjectOffset);
    fields.Optional("m_ScreenX", &FramingTransposer::m_ScreenX);
    fields.Optional("m_ScreenY", &FramingTransposer::m_ScreenY);
    fields.Optional("m_CameraDistance", &FramingTransposer::m_CameraDistance);
    fields.Optional("m_XDamping", &FramingTransposer::m_XDamping);
    fields.Optional("m_YDamping", &FramingTransposer::m_YDamping);
    fields.Optional("m_ZDamping", &FramingTransposer::m_ZDamping);
}

FramingTransposer::Subject FramingTransposer::FindSubject(const Transform& target, const CameraState& state,
                                                          float distanceScale) const {
    return {CentreOf(target, state.rotation), m_CameraDistance * distanceScale};
}

void FramingTransposer::Apply(const VirtualCamera& camera, CameraState& state, std::optional<float> deltaTime) {
    if (!camera.follow) return;
    const auto [centre, distance] = FindSubject(*camera.follow, state, camera.DistanceScale());
    // Turns screen fractions into offsets from the middle: 0.75 across becomes half of the
    // half-width to the right. The y is flipped because the screen counts down from its top.
    const Vector2 onScreen = Vector2(m_ScreenX * 2 - 1, 1 - m_ScreenY * 2) * HalfView(state);
    const Vector3 goal = centre + m_TrackedObjectOffset - state.rotation * Vector3(onScreen, 1) * distance;
    const Vector3 closing(Closing(m_XDamping, deltaTime), Closing(m_YDamping, deltaTime),
                          Closing(m_ZDamping, deltaTime));
    // The gap is turned into the camera's axes so that the three dampings act on sideways, height
    // and depth, then turned back.
    state.position += state.rotation * (glm::inverse(state.rotation) * (goal - state.position) * closing);
}

void GroupFramingTransposer::Describe(Fields<GroupFramingTransposer>& fields) {
    fields.Base<FramingTransposer>();
    fields.Optional("m_GroupFramingSize", &GroupFramingTransposer::m_GroupFramingSize);
    fields.Optional("m_MinimumDistance", &GroupFramingTransposer::m_MinimumDistance);
    fields.Optional("m_MaximumDistance", &GroupFramingTransposer::m_MaximumDistance);
}

FramingTransposer::Subject GroupFramingTransposer::FindSubject(const Transform& target, const CameraState& state,
                                                               float distanceScale) const {
    const std::vector<TargetGroup::Member> members = MembersOf(target);
    if (members.empty()) return FramingTransposer::FindSubject(target, state, distanceScale);
    const Vector3 centre = CentreOf(target, state.rotation);
    float distance = m_MinimumDistance * distanceScale;
    for (const auto& [member, radius] : members) {
        const Vector3 seen = glm::inverse(state.rotation) * (member->Position() - centre);
        // The distance at which the member's edge just meets the allowed share of the view. With a
        // half view of 1 and a share of 0.85, a member 4 to the side with radius 0.25 needs 4.25 /
        // 0.85 = 5, or 3 if it lies 2 deeper than the centre.
        const Vector2 needed = (glm::abs(Vector2(seen)) + radius) / (HalfView(state) * m_GroupFramingSize) - seen.z;
        distance = std::max({distance, needed.x, needed.y});
    }
    // The maximum wins over what the members need, and unlike the minimum it is not scaled.
    return {centre, std::min(distance, m_MaximumDistance)};
}

void GroupFramingComposer::Describe(Fields<GroupFramingComposer>& fields) {
    fields.Optional("m_TrackedObjectOffset", &GroupFramingComposer::m_TrackedObjectOffset);
    fields.Optional("m_ScreenY", &GroupFramingComposer::m_ScreenY);
    fields.Optional("m_FrameDamping", &GroupFramingComposer::m_FrameDamping);
    fields.Optional("m_MinimumDistance", &GroupFramingComposer::m_MinimumDistance);
}

void GroupFramingComposer::Apply(const VirtualCamera& camera, CameraState& state, std::optional<float> deltaTime) {
    if (!camera.lookAt) return;
    const float closing = Closing(m_FrameDamping, deltaTime);
    const Vector3 goal = CentreOf(*camera.lookAt, state.rotation) + m_TrackedObjectOffset;
    m_aim = Lerp(m_aim.value_or(goal), goal, closing);
    const Vector3 way = *m_aim - state.position;
    // Remembered apart from the position: the transform does not receive the aim stage's result,
    // so the step back is applied anew in each update.
    m_retreat = Lerp(m_retreat, std::max(m_MinimumDistance - glm::length(way), 0.0f), closing);
    state.position -= Normalized(way) * m_retreat;
    // Tips the view so that the aimed point sits at m_ScreenY: 0.5 adds nothing, and 0.25 with a
    // field of view of 60 adds about 16 degrees.
    state.rotation = LookRotation(way) * Euler(glm::degrees(std::atan((1 - m_ScreenY * 2) * HalfView(state).y)), 0, 0);
}

}  // namespace kinfolds::engine
