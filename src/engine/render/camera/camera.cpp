#include "engine/render/camera/camera.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtx/transform.hpp>

#include "engine/render/display.h"
#include "engine/scene/engine.h"
#include "engine/scene/names.h"

namespace kinfolds::engine {
namespace {

struct EnabledCameras {
    std::vector<Camera*> list;
};

}  // namespace

void Camera::Describe(Fields<Camera>& fields) {
    fields.Optional("orthographic", &Camera::orthographic);
    fields.Optional("orthographicSize", &Camera::orthographicSize);
    fields.Optional("fieldOfView", &Camera::fieldOfView);
    fields.Optional("nearClipPlane", &Camera::nearClipPlane);
    fields.Optional("farClipPlane", &Camera::farClipPlane);
    fields.Optional("depth", &Camera::depth);
    fields.Optional("backgroundColor", &Camera::backgroundColor);
    fields.Optional("cullingMask", &Camera::cullingMask);
    fields.Shorthand("layers", [](Camera& camera, const Node& layers) {
        camera.cullingMask = 0;
        for (const Node& layer : layers.Items()) {
            camera.cullingMask |= LayerMaskOf(layer.Text());
        }
    });
}

void Camera::OnEnable() {
    Engine::System<EnabledCameras>().list.push_back(this);
}
void Camera::OnDisable() {
    std::erase(Engine::System<EnabledCameras>().list, this);
}

std::vector<Camera*> Camera::Enabled() {
    std::vector<Camera*> cameras = Engine::System<EnabledCameras>().list;
    std::ranges::stable_sort(cameras, {}, &Camera::depth);
    return cameras;
}

Vector2 Camera::HalfViewAt(float distance) const {
    const float height = orthographic ? orthographicSize : std::tan(glm::radians(fieldOfView) / 2) * distance;
    return {height * Display::Aspect(), height};
}

RenderView Camera::View() const {
    const Vector2 half = HalfViewAt(nearClipPlane);
    const auto project = orthographic ? glm::orthoLH_NO<float> : glm::frustumLH_NO<float>;
    return {this, glm::mat4_cast(glm::inverse(GetTransform().Rotation())) * glm::translate(-GetTransform().Position()),
            project(-half.x, half.x, -half.y, half.y, nearClipPlane, farClipPlane), Display::Size()};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 local = glm::inverse(GetTransform().Rotation()) * (world - GetTransform().Position());
    const Vector2 half = HalfViewAt(local.z);
    return half.y == 0 ? Vector3(0) : Vector3(Vector2(local) / half / 2.0f + 0.5f, local.z);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Vector3 local((Vector2(viewport) * 2.0f - 1.0f) * HalfViewAt(viewport.z), viewport.z);
    return GetTransform().Position() + GetTransform().Rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) {
    return screen / Vector3(Display::Size(), 1);
}
Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) {
    return viewport * Vector3(Display::Size(), 1);
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    const Vector3 origin = ScreenToWorldPoint({screen, nearClipPlane});
    return {origin, Normalized(ScreenToWorldPoint({screen, nearClipPlane + 10}) - origin)};
}

void BoxCollider::Describe(Fields<BoxCollider>& fields) {
    fields.Optional("center", &BoxCollider::center);
    fields.Optional("size", &BoxCollider::size);
}

Ref<BoxCollider> PickCollider(const Ray& ray, int layerMask) {
    Ref<BoxCollider> nearest;
    float nearestDistance = std::numeric_limits<float>::max();
    for (const Ref<BoxCollider>& collider : FindObjectsOfType<BoxCollider>()) {
        if (!collider->IsEnabled() || !(layerMask >> collider->GetSceneObject().Layer() & 1)) continue;
        const Transform& transform = collider->GetTransform();
        const Bounds box{collider->center - collider->size / 2.0f, collider->center + collider->size / 2.0f};
        const auto distance = box.Intersect(
            {transform.InverseTransformPoint(ray.origin), transform.InverseTransformVector(ray.direction)});
        if (!distance || *distance >= nearestDistance) continue;
        nearest = collider;
        nearestDistance = *distance;
    }
    return nearest;
}

}  // namespace kinfolds::engine
