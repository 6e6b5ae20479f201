#pragma once

#include <utility>

#include "engine/render/model/mesh_renderer.h"

namespace kinfolds::engine {

// Fills whatever nothing else covers with a gradient down the display.
class Sky : public Renderer {
public:
    static void Describe(Fields<Sky>& fields);

    int Queue() const override { return SkyQueue; }
    void Draw(Painter& painter) override;

    Color top;
    Color middle;
    Color horizon;
};

// A disc paved with pointy hexagons, one of them centred on its object, inside a plain rim that runs all round it. On
// the camera's own side the rim runs on, so a distant camera never sees where it ends, and the corners of a wide view
// show the paving as a round floor in the harbour's water or the foundry's metal rather than ending in a straight cut.
class HexGround : public Renderer {
public:
    static void Describe(Fields<HexGround>& fields);

    int Queue() const override { return GroundQueue; }
    void Draw(Painter& painter) override;

    float tileRadius = 1;
    float pavedRadius = 13;
    float radius = 17;
    // Each tile takes a shade between these two.
    Color tile;
    Color otherTile;
    Color joint;
    Color rim;
    // What the paving fades towards in the distance, as far as its alpha says.
    Color haze = Color::Clear();
};

// Scenery all around its object, from a model of one quarter of the circle. What lies towards the camera's own side
// is left out, piece by piece, so it never stands between the camera and the middle. It stands upright in the picture:
// the camera looks down on the rim, so its stalls and houses would otherwise lean out at the sides of a wide view.
class Backdrop : public MeshRenderer {
public:
    Backdrop() { upright = true; }

    void Draw(Painter& painter) override;

private:
    // The run of the model's pieces, which lie in order along the circle, that a quarter placed so shows to the view.
    std::pair<std::size_t, std::size_t> PiecesInView(Vector3 view, const Matrix4& placement) const;
};

}  // namespace kinfolds::engine
