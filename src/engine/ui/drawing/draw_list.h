#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/ui/drawing/ui_mesh.h"

namespace kinfolds::engine {

class Material;
class Texture;

// The part of the display that masks leave open, in pixels.
struct ClipArea {
    Vector2 min{0};
    Vector2 max{0};
    float radius = 0;

    bool operator==(const ClipArea&) const = default;
};

// What canvas groups, masks and controls above a graphic do to it.
struct DrawState {
    ClipArea clip;
    float alpha = 1;
    float brightness = 1;
    float greyness = 0;
};

// The triangles of one canvas in drawing order, in as few batches as that order allows. Shapes and text go into any
// batch; only a second picture, another clip or another material starts a new one.
class DrawList {
public:
    struct Batch {
        std::size_t first = 0;
        std::size_t count = 0;
        std::shared_ptr<Texture> picture;
        std::shared_ptr<const Material> material;
        ClipArea clip;
    };

    void Add(const UiMesh& mesh, const Matrix4& toPixels, const DrawState& state, std::shared_ptr<Texture> picture,
             std::shared_ptr<const Material> material);
    // Draws everything on a target of the given size and empties the list. Only this needs a GL context.
    void Flush(Vector2 targetSize);
    void Clear();

    const std::vector<Batch>& Batches() const { return m_batches; }
    const UiMesh& Vertices() const { return m_vertices; }

private:
    UiMesh m_vertices;
    std::vector<Batch> m_batches;
};

}  // namespace kinfolds::engine
