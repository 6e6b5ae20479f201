#pragma once

#include <cstddef>
#include <limits>
#include <span>

#include "engine/render/renderer.h"

namespace kinfolds::engine {

class Model;

// Draws a model, in its rest pose, at its object. Assets/Engine/Shapes holds plain ones that fill a unit box.
class MeshRenderer : public Renderer {
public:
    static void Describe(Fields<MeshRenderer>& fields);

    Bounds WorldBounds() const override;
    int Queue() const override;
    void Draw(Painter& painter) override;

    std::shared_ptr<Model> model;
    // Multiplies the material's tint; clips can animate it.
    Color color;
    // Stands upright in the picture from the ground at its object, however steeply the camera looks down on it, as
    // scenery at the sides of a wide view should; figures keep their true shape.
    bool upright = false;
    // In degrees; when above 0, the model is drawn only while its middle stands within this angle round from the way
    // the camera looks, seen from the object: scenery placed around the middle of an arena is then left out where it
    // would stand between the camera and the middle.
    float reach = 0;
    // Drawn only while the picture holds all of it: a moon cut in half by the edge of the picture reads as a mistake.
    bool whole = false;

protected:
    // Fills `pose` with the world matrix of each of the model's joints.
    virtual void Pose(std::vector<Matrix4>& pose) const;
    // Draws the model's pieces `begin` up to `end`, by default all of them.
    void DrawPosed(Painter& painter, std::span<const Matrix4> pose, bool outlined, std::size_t begin = 0,
                   std::size_t end = std::numeric_limits<std::size_t>::max()) const;

private:
    void DrawOutline(Painter& painter, std::span<const Matrix4> pose, std::size_t begin, std::size_t end) const;
    bool IsShownTo(const Painter& painter) const;
};

// Draws a model with a skeleton in one piece, each part following the object below this one that has its joint's
// name. On creation it moves those objects to the model's proportions, so one template serves every figure.
class FigureRenderer : public MeshRenderer {
protected:
    void Awake() override;
    void Pose(std::vector<Matrix4>& pose) const override;

private:
    std::vector<Ref<Transform>> m_joints;
};

// A dark patch on the ground under its object, which shrinks as the object rises and fades with its figure.
class GroundShadow : public Renderer {
public:
    static void Describe(Fields<GroundShadow>& fields);

    int Queue() const override { return ShadowQueue; }
    void Draw(Painter& painter) override;

    Ref<Renderer> figure;
    float radius = 0.72f;
    Color color{0.05f, 0.06f, 0.14f, 0.36f};
};

}  // namespace kinfolds::engine
