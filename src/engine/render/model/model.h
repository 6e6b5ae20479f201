#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/render/geometry.h"
#include "engine/render/model/mesh.h"

namespace kinfolds::engine {

// A ".model" file: coloured primitives, each fixed to a joint if the model has a skeleton (docs/assets.md).
// The file is checked when it is loaded; the meshes are put together when first asked for.
class Model : public Asset {
public:
    struct Joint {
        std::string name;
        // An earlier joint, or -1.
        int parent = -1;
        Vector3 position{0};
    };

    // A close-up has rounder curves than ten figures in a battle can afford.
    enum class Detail { Battle, CloseUp };

    // A part's shape at each detail. The close-up's rounder shape is made when it is first asked for: most figures are
    // only seen in battle, and their portraits are kept as pictures.
    class PartShape {
    public:
        PartShape(std::shared_ptr<const Shape> battle, std::function<std::shared_ptr<const Shape>()> makeCloseUp);
        const Shape& At(Detail detail) const;

    private:
        std::shared_ptr<const Shape> m_battle;
        mutable std::function<std::shared_ptr<const Shape>()> m_makeCloseUp;
        mutable std::shared_ptr<const Shape> m_closeUp;
    };

    struct Piece {
        std::shared_ptr<const PartShape> shape;
        ShapeStyle style;
        bool outlined = true;
    };

    static std::shared_ptr<Asset> Load(const std::string& address, const Path& file);

    const Mesh& Surface(Detail detail = Detail::Battle) const;
    // The pieces that have an outline, for Painter::DrawOutline.
    const Mesh& Hull(Detail detail = Detail::Battle) const;
    // The runs of the surface and of the hull that draw pieces `begin` up to `end`.
    IndexSpan SurfaceSpan(std::size_t begin, std::size_t end, Detail detail = Detail::Battle) const;
    IndexSpan HullSpan(std::size_t begin, std::size_t end, Detail detail = Detail::Battle) const;
    // The matrix of each joint in the model's own space; one identity for a model without a skeleton.
    const std::vector<Matrix4>& RestPose() const;
    Bounds RestBounds() const;

    std::vector<Joint> joints;
    std::vector<Piece> pieces;
    // For a model laid around a circle, whose pieces then run along it: the angle of each piece's place from the
    // model's forward, in radians and rising order. Empty for other models.
    std::vector<float> rimAngles;
    // The height on a figure that is in the middle of its portrait, and the height that the portrait covers.
    float portraitCentre = 1.35f;
    float portraitSpan = 1.65f;

private:
    mutable std::array<std::unique_ptr<Mesh>, 2> m_surfaces;
    mutable std::array<std::unique_ptr<Mesh>, 2> m_hulls;
    // Where each piece's triangles start in the surface and in the hull, with the end of the list last.
    mutable std::array<std::vector<std::size_t>, 2> m_surfaceStarts;
    mutable std::array<std::vector<std::size_t>, 2> m_hullStarts;
    mutable std::optional<Bounds> m_bounds;
    mutable std::vector<Matrix4> m_restPose;
};

}  // namespace kinfolds::engine
