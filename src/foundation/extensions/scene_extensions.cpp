/*
 * Walks and edits the engine's transform trees, maps points and rectangles between spaces, tints
 * colours and draws wireframes out of debug lines. The recursive functions handle a node before
 * its descendants. Both public destroy functions go through one helper and differ only in the
 * index of the first child to go.
 */
#include "foundation/extensions/scene_extensions.h"

#include "foundation/kernel/logging/debug.h"

namespace kinfolds::foundation {

using engine::Color;
using engine::Ref;
using engine::Transform;
using engine::Vector3;
using engine::Vector4;

namespace {

// Works on a copy of the child list, because destroying a child may change the list being walked.
// With `first` 1 and three children it destroys index 2, then 1, and keeps 0. A null transform is
// ignored.
void DestroyChildrenFrom(const Ref<Transform>& transform, int first, bool immediate) {
    if (!transform) return;
    const std::vector<Ref<Transform>> children(transform->Children().begin(), transform->Children().end());
    // The signed size lets an empty list start at -1, so the loop ends at once.
    for (auto i = std::ssize(children) - 1; i >= first; --i) {
        if (!children[i]) continue;
        engine::SceneObject& child = children[i]->GetSceneObject();
        immediate ? engine::DestroyImmediate(child) : engine::Destroy(child);
    }
}

float Brightness(Color color) {
    return std::max({color.r, color.g, color.b});
}

}  // namespace

// The starting transform itself is not tested. Null means that no descendant has the name.
Ref<Transform> FindRecursive(const Transform& transform, std::string_view childName) {
    for (Transform* child : transform.Children()) {
        if (child->Name() == childName) return child;
        if (const auto found = FindRecursive(*child, childName)) return found;
    }
    return nullptr;
}

void ToggleActive(engine::SceneObject& object) {
    object.SetActive(!object.ActiveSelf());
}

void SetLayerRecursively(engine::SceneObject& object, int layer) {
    object.SetLayer(layer);
    for (const Transform* child : object.GetTransform().Children()) {
        SetLayerRecursively(child->GetSceneObject(), layer);
    }
}

Color Tint(Color color, Color tint) {
    // Scaling all channels alike keeps hue and saturation. Black has neither, so it tints like a grey.
    const Color unit = Brightness(tint) > 0 ? Color::FromVector(tint.ToVector() / Brightness(tint)) : Color::White();
    // A tint of (0.5, 0.25, 0) becomes the unit (1, 0.5, 0); a colour of brightness 0.8 then gives
    // (0.8, 0.4, 0). Alpha is set last, so the scaling cannot affect it.
    return (unit * Brightness(color)).WithAlpha(color.a);
}

Vector3 TransformPoint(const Transform& source, Vector3 point, const Transform* target) {
    const Vector3 world = source.TransformPoint(point);
    return target ? target->InverseTransformPoint(world) : world;
}

engine::Rect TransformRect(const Transform& source, engine::Rect rect, const Transform* target) {
    return engine::Rect::FromCorners(TransformPoint(source, {rect.min, 0}, target),
                                     TransformPoint(source, {rect.Max(), 0}, target));
}

void DestroyAllChildren(const Ref<Transform>& transform, bool immediate) {
    DestroyChildrenFrom(transform, 0, immediate);
}

void DestroyAllChildrenExceptFirstOne(const Ref<Transform>& transform, bool immediate) {
    DestroyChildrenFrom(transform, 1, immediate);
}

// Each level gets the same local scale, so the effect multiplies downwards: with 2, a grandchild
// ends up 8 times as large.
void SetScaleRecursively(Transform& transform, Vector3 scale) {
    transform.SetLocalScale(scale);
    for (Transform* child : transform.Children()) {
        SetScaleRecursively(*child, scale);
    }
}

void DebugDrawingUtils::DrawBounds(Vector3 center, Vector3 size) {
    // The bits of a corner's number are its three axes; an edge joins corners that differ in one bit.
    const auto corner = [&](int bits) {
        // Corner 5 is binary 101, so it lies at +x, -y, +z, half of `size` from the centre on each
        // axis.
        return center + size * (Vector3(bits & 1, bits >> 1 & 1, bits >> 2 & 1) - 0.5f);
    };
    for (int from = 0; from < 8; ++from) {
        for (const int axis : {1, 2, 4}) {
            // Drawing only from the corner whose bit is clear gives each of the 12 edges once, not
            // twice.
            if (!(from & axis)) Debug::DrawLine(corner(from), corner(from | axis));
        }
    }
}

void DebugDrawingUtils::DrawSphere(Vector4 position, float radius, Color color) {
    constexpr int kPoints = 16;
    static const std::vector<Vector4> s_sphere = MakeUnitSphere(kPoints);
    for (int i = 0; i < 3 * kPoints; ++i) {
        // Steps to the next point within the same circle: 14 leads to 15, 15 back to 0, and 31
        // back to 16.
        const int next = i - i % kPoints + (i + 1) % kPoints;
        Debug::DrawLine(position + s_sphere[i] * radius, position + s_sphere[next] * radius, color.ToVector());
    }
}

std::vector<Vector4> DebugDrawingUtils::MakeUnitSphere(int len) {
    // The circles lie one after another, `len` points each, and DrawSphere relies on that layout.
    // A negative length gives an empty list.
    std::vector<Vector4> points(3 * static_cast<size_t>(std::max(len, 0)));
    for (int i = 0; i < len; ++i) {
        // The angle stops one step short of a full turn, so no point repeats: 4 points stand at 0,
        // 90, 180 and 270 degrees.
        const float angle = static_cast<float>(i) / static_cast<float>(len) * 6.2831855f;
        const float cos = std::cos(angle);
        const float sin = std::sin(angle);
        points[i] = {cos, sin, 0, 1};
        points[len + i] = {0, cos, sin, 1};
        points[2 * len + i] = {sin, 0, cos, 1};
    }
    return points;
}

}  // namespace kinfolds::foundation
