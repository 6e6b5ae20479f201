/*
 * Appends pairs of triangles for interface rectangles to a mesh, and cuts a mesh along a line.
 * Plain and rounded quads share one corner routine and differ there in the margin, while rounded
 * boxes also carry their half size and limited radii in the vertices. Cutting builds a new
 * triangle list and leaves its input as it was.
 */
#include "engine/ui/drawing/ui_mesh.h"

#include <algorithm>
#include <array>

namespace kinfolds::engine {
namespace {

// Room around a box for the pixels that its smooth edge only partly covers.
constexpr float kFringe = 2;

void AddCorners(UiMesh& mesh, const Rect& area, float margin, UiVertex vertex, Vector2 uvTopLeft,
                Vector2 uvBottomRight) {
    // An empty area adds nothing, which also keeps the division by `half` below away from zero.
    if (area.size.x <= 0 || area.size.y <= 0) return;
    const Vector2 half = area.size / 2.0f;
    const Vector2 centre = area.min + half;
    for (const Vector2& side : std::array<Vector2, 6>{{{-1, -1}, {-1, 1}, {1, 1}, {1, 1}, {1, -1}, {-1, -1}}}) {
        // With a margin the corners lie outside the box and uv runs past its range: half a width
        // of 10 with a margin of 2 gives 0.5 + 1.2 * 0.5 = 1.1. The box itself thus keeps the
        // whole picture. The y factor is negative because position grows upwards and uv downwards.
        vertex.inBox = side * (half + margin);
        vertex.position = centre + vertex.inBox;
        vertex.uv = glm::mix(uvTopLeft, uvBottomRight, 0.5f + vertex.inBox / half * Vector2(0.5f, -0.5f));
        mesh.push_back(vertex);
    }
}

// Fields that are not mixed here, such as radii and fill, come from `from`, so both corners should
// belong to one shape.
UiVertex Between(UiVertex from, const UiVertex& to, float share) {
    from.position = glm::mix(from.position, to.position, share);
    from.color = LerpUnclamped(from.color, to.color, share);
    from.uv = glm::mix(from.uv, to.uv, share);
    from.inBox = glm::mix(from.inBox, to.inBox, share);
    return from;
}

}  // namespace

void AddQuad(UiMesh& mesh, const Rect& area, UiVertex model, Vector2 uvTopLeft, Vector2 uvBottomRight) {
    AddCorners(mesh, area, 0, model, uvTopLeft, uvBottomRight);
}

void AddRoundedBox(UiMesh& mesh, const Rect& area, UiVertex model, Vector2 uvTopLeft, Vector2 uvBottomRight) {
    model.halfSize = area.size / 2.0f;
    // A box of 40 by 10 with radii of 8 gets radii of 5, so that opposite corners never overlap.
    model.radii = glm::max(glm::min(model.radii, std::min(model.halfSize.x, model.halfSize.y)), 0.0f);
    AddCorners(mesh, area, kFringe + model.softness, model, uvTopLeft, uvBottomRight);
}

UiMesh CutMesh(const UiMesh& mesh, Vector2 point, Vector2 normal) {
    UiMesh kept;
    for (std::size_t first = 0; first + 2 < mesh.size(); first += 3) {
        UiMesh polygon;
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const UiVertex& from = mesh[first + corner];
            const UiVertex& to = mesh[first + (corner + 1) % 3];
            const float fromSide = glm::dot(from.position - point, normal);
            const float toSide = glm::dot(to.position - point, normal);
            if (fromSide >= 0) polygon.push_back(from);
            // The signs differ here, so the divisor is not zero. Distances of 3 and -1 put the new
            // corner at 3 / 4 of the way.
            if ((fromSide >= 0) != (toSide >= 0)) polygon.push_back(Between(from, to, fromSide / (fromSide - toSide)));
        }
        // Cutting leaves no corners, three or four. The fan turns four into triangles 0 1 2 and 0
        // 2 3, which keep the winding.
        for (std::size_t i = 2; i < polygon.size(); ++i) {
            kept.insert(kept.end(), {polygon[0], polygon[i - 1], polygon[i]});
        }
    }
    return kept;
}

}  // namespace kinfolds::engine
