/*
 * Keeps the enabled virtual cameras and computes each one's view on request. UpdateState starts
 * from the object's transform and the limited field of view, and RunStages lets the object's
 * components change that state in order: body stages, extensions, aim stages, extensions. The
 * shared counter in EnabledVirtualCameras tells IsInsideAnother when its stored answer may be
 * stale, so each hook that can alter the nesting has to raise it.
 */
#include "engine/render/rig/virtual_camera.h"

#include "base/scratch_list.h"
#include "engine/render/display.h"
#include "engine/scene/engine.h"

namespace kinfolds::engine {
namespace {

struct EnabledVirtualCameras {
    std::vector<VirtualCamera*> list;
    // Counts the changes that can put a virtual camera inside another or take it out.
    std::uint64_t nestingChanges = 0;
};

EnabledVirtualCameras& Cameras() {
    return Engine::System<EnabledVirtualCameras>();
}

}  // namespace

float LimitedFieldOfView(float fieldOfView, float maxHorizontal, float aspect) {
    if (maxHorizontal <= 0) return fieldOfView;
    // Converts the horizontal limit into the vertical angle that fieldOfView uses: 90 degrees at
    // an aspect of 2 gives a tangent of 0.5, so a view of 60 is cut to about 53.1 and one of 40
    // stays.
    const float limit = std::tan(glm::radians(maxHorizontal) / 2) / aspect;
    return std::min(fieldOfView, glm::degrees(2 * std::atan(limit)));
}

float VirtualCamera::DistanceScale() const {
    const float limited = LimitedFieldOfView(fieldOfView, maxHorizontalFieldOfView, Display::Aspect());
    // Makes up for a narrowed view by distance, so the subject keeps its height on screen: 60 cut
    // to 53.1 gives about 1.15, and an uncut view gives 1.
    return std::tan(glm::radians(fieldOfView) / 2) / std::tan(glm::radians(limited) / 2);
}

void VirtualCamera::Describe(Fields<VirtualCamera>& fields) {
    fields.Optional("priority", &VirtualCamera::priority);
    fields.Optional("follow", &VirtualCamera::follow);
    fields.Optional("lookAt", &VirtualCamera::lookAt);
    fields.Optional("fieldOfView", &VirtualCamera::fieldOfView);
    fields.Optional("maxHorizontalFieldOfView", &VirtualCamera::maxHorizontalFieldOfView);
    fields.Bindable("onCameraLive", &VirtualCamera::onCameraLive);
}

const std::vector<VirtualCamera*>& VirtualCamera::Enabled() {
    return Cameras().list;
}
void VirtualCamera::OnEnable() {
    Cameras().list.push_back(this);
    ++Cameras().nestingChanges;
}
void VirtualCamera::OnDisable() {
    std::erase(Cameras().list, this);
    ++Cameras().nestingChanges;
}
void VirtualCamera::OnSwitched() {
    ++Cameras().nestingChanges;
}
void VirtualCamera::OnDestroy() {
    ++Cameras().nestingChanges;
}
void VirtualCamera::OnParentChanged() {
    ++Cameras().nestingChanges;
}

bool VirtualCamera::IsInsideAnother() const {
    const std::uint64_t changes = Cameras().nestingChanges;
    // The exchange records the current count while comparing the old one, so the walk up the
    // parents happens once per change and not on each call.
    if (std::exchange(m_nestingSeenAt, changes) != changes) {
        const Transform* parent = GetTransform().Parent();
        // The search starts at the parent so that this camera does not find itself.
        m_isInsideAnother = parent && parent->GetComponentInParent<VirtualCamera>();
    }
    return m_isInsideAnother;
}

const CameraState& VirtualCamera::UpdateState(std::optional<float> deltaTime) {
    // The position is the one that the last body stage left in the transform, which is what lets
    // damping carry on from update to update.
    m_state = {GetTransform().Position(), GetTransform().Rotation(),
               LimitedFieldOfView(fieldOfView, maxHorizontalFieldOfView, Display::Aspect())};
    RunStages(deltaTime);
    return m_state;
}

// The stages and extensions are sorted out of the object's components once for both stages.
void VirtualCamera::RunStages(std::optional<float> deltaTime) {
    ScratchList<Ref<CameraStage>> stages;
    ScratchList<Ref<CameraExtension>> extensions;
    for (const auto& component : GetSceneObject().Components()) {
        if (auto* stage = dynamic_cast<CameraStage*>(component.get())) stages->emplace_back(stage);
        if (auto* extension = dynamic_cast<CameraExtension*>(component.get())) extensions->emplace_back(extension);
    }
    for (const PipelineStage stage : {PipelineStage::Body, PipelineStage::Aim}) {
        for (const Ref<CameraStage>& each : *stages) {
            if (each->IsEnabled() && each->Stage() == stage) each->Apply(*this, m_state, deltaTime);
        }
        for (const Ref<CameraExtension>& extension : *extensions) {
            // Extensions run after both stages and are told which one. A missing time step reaches
            // them as 0, so they cannot tell a jump from a step without time.
            if (extension->IsEnabled())
                extension->PostPipelineStageCallback(*this, stage, m_state, deltaTime.value_or(0));
        }
        // The transform takes only the body's result: its rotation belongs to whoever directs the shot.
        if (stage == PipelineStage::Body) GetTransform().SetPosition(m_state.position);
    }
}

void TargetGroup::Member::Describe(Fields<Member>& fields) {
    fields.Required("target", &Member::target);
    fields.Optional("radius", &Member::radius);
}

void TargetGroup::Describe(Fields<TargetGroup>& fields) {
    fields.Optional("members", &TargetGroup::members);
}

}  // namespace kinfolds::engine
