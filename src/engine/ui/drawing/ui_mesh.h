#pragma once

#include <vector>

#include "engine/scene/color.h"
#include "engine/scene/math.h"

namespace kinfolds::engine {

// One corner of an interface triangle. Pictures, shapes and glyphs share one format, so they share draw calls too.
struct UiVertex {
    // What fills the triangle, before `color` multiplies it.
    static constexpr float Solid = 0;
    static constexpr float Picture = 1;
    static constexpr float Glyph = 2;

    Vector2 position{0};
    Color color{1, 1, 1, 1};
    Vector2 uv{0};
    Color outlineColor{0, 0, 0, 0};
    // The rounded box that cuts the fill out: this corner as seen from its centre, and half its size. No size, no box.
    Vector2 inBox{0};
    Vector2 halfSize{0};
    Vector4 radii{0};  // clockwise from the upper left
    float fill = Solid;
    float outline = 0;   // units inside a box's edge; texels outside a glyph's contour
    float softness = 0;  // units over which a box's edge fades
    float greyness = 0;
};

// A triangle list: three vertices each, in the order of drawing.
using UiMesh = std::vector<UiVertex>;

// Covers `area` with two triangles like `model`; `uv` has its origin at the top of the texture.
void AddQuad(UiMesh& mesh, const Rect& area, UiVertex model, Vector2 uvTopLeft = {0, 0},
             Vector2 uvBottomRight = {1, 1});
// The same, cut to a box with the model's radii and given smooth edges.
void AddRoundedBox(UiMesh& mesh, const Rect& area, UiVertex model, Vector2 uvTopLeft = {0, 0},
                   Vector2 uvBottomRight = {1, 1});
// The part of the mesh on the side of the line through `point` that `normal` points to.
UiMesh CutMesh(const UiMesh& mesh, Vector2 point, Vector2 normal);

}  // namespace kinfolds::engine
