#pragma once

#include <memory>

#include "engine/scene/color.h"
#include "engine/scene/component.h"

// Small operations on the engine's objects. A colour's WithAlpha and an image's SetAlpha are the
// engine's own methods.
namespace kinfolds::foundation {

// The first descendant of that name, depth first: each child before its own descendants.
engine::Ref<engine::Transform> FindRecursive(const engine::Transform& transform, std::string_view childName);

void ToggleActive(engine::SceneObject& object);
void SetLayerRecursively(engine::SceneObject& object, int layer);

template <class T>
engine::Ref<T> ForceGetComponent(engine::SceneObject& object) {
    return object.GetOrAddComponent<T>();
}
template <class T>
engine::Ref<T> ForceGetComponent(const engine::Component& component) {
    return ForceGetComponent<T>(component.GetSceneObject());
}

// The hue and saturation of `tint` at the brightness and opacity of `color`.
engine::Color Tint(engine::Color color, engine::Color tint);

// From the source's space into the target's, or into the world's without a target.
engine::Vector3 TransformPoint(const engine::Transform& source, engine::Vector3 point, const engine::Transform* target);
engine::Rect TransformRect(const engine::Transform& source, engine::Rect rect, const engine::Transform* target);

void DestroyAllChildren(const engine::Ref<engine::Transform>& transform, bool immediate = false);
void DestroyAllChildrenExceptFirstOne(const engine::Ref<engine::Transform>& transform, bool immediate = false);
void SetScaleRecursively(engine::Transform& transform, engine::Vector3 scale);

// Outlines for development tools. They show only where one has connected Debug's line drawing.
namespace DebugDrawingUtils {
void DrawBounds(engine::Vector3 center, engine::Vector3 size);
void DrawSphere(engine::Vector4 position, float radius, engine::Color color);
// Three unit circles of `len` points each, in the XY, YZ and ZX planes.
std::vector<engine::Vector4> MakeUnitSphere(int len);
}  // namespace DebugDrawingUtils

namespace InputUtils {
// Whether the pointer, which also stands for a finger, is over an interface element.
bool IsPointerOverSceneObject();
}  // namespace InputUtils

}  // namespace kinfolds::foundation
