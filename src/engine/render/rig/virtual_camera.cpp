#include "engine/render/rig/virtual_camera.h"

#include "engine/render/display.h"
#include "engine/scene/engine.h"

namespace kinfolds::engine {
namespace {

struct EnabledVirtualCameras {
    std::vector<VirtualCamera*> list;
};

}  // namespace

float LimitedFieldOfView(float fieldOfView, float maxHorizontal, float aspect) {
    if (maxHorizontal <= 0) return fieldOfView;
    const float limit = std::tan(glm::radians(maxHorizontal) / 2) / aspect;
    return std::min(fieldOfView, glm::degrees(2 * std::atan(limit)));
}

float VirtualCamera::DistanceScale() const {
    const float limited = LimitedFieldOfView(fieldOfView, maxHorizontalFieldOfView, Display::Aspect());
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
    return Engine::System<EnabledVirtualCameras>().list;
}
void VirtualCamera::OnEnable() {
    Engine::System<EnabledVirtualCameras>().list.push_back(this);
}
void VirtualCamera::OnDisable() {
    std::erase(Engine::System<EnabledVirtualCameras>().list, this);
}

const CameraState& VirtualCamera::UpdateState(std::optional<float> deltaTime) {
    m_state = {GetTransform().Position(), GetTransform().Rotation(),
               LimitedFieldOfView(fieldOfView, maxHorizontalFieldOfView, Display::Aspect())};
    RunStage(PipelineStage::Body, deltaTime);
    // The transform takes only the body's result: its rotation belongs to whoever directs the shot.
    GetTransform().SetPosition(m_state.position);
    RunStage(PipelineStage::Aim, deltaTime);
    return m_state;
}

void VirtualCamera::RunStage(PipelineStage stage, std::optional<float> deltaTime) {
    for (const Ref<CameraStage>& each : GetComponents<CameraStage>()) {
        if (each->IsEnabled() && each->Stage() == stage) each->Apply(*this, m_state, deltaTime);
    }
    for (const Ref<CameraExtension>& extension : GetComponents<CameraExtension>()) {
        if (extension->IsEnabled()) extension->PostPipelineStageCallback(*this, stage, m_state, deltaTime.value_or(0));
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
