#pragma once

#include <deque>

#include "engine/render/drawing/painter.h"
#include "engine/render/renderer.h"

namespace kinfolds::engine {

// A ribbon that faces the camera and changes width and colour from its start to its end.
class StripRenderer : public Renderer {
public:
    static void Describe(Fields<StripRenderer>& fields);

    int Queue() const override { return EffectQueue; }

    float startWidth = 0.2f;
    float endWidth = 0.2f;
    Color startColor;
    Color endColor;
    // A thinner ribbon drawn along its middle, unless it is clear.
    Color coreColor = Color::Clear();
    // Beam has soft edges and Ribbon hard ones.
    EffectShape shape = EffectShape::Beam;
    float additive = 0;

protected:
    struct Point {
        Vector3 position;
        // From 0 at the start to 1 at the end.
        float along;
    };

    void DrawStrip(Painter& painter, const std::vector<Point>& points) const;
};

// A ribbon through given points, such as a laser's beam.
class LineRenderer : public StripRenderer {
public:
    static void Describe(Fields<LineRenderer>& fields);

    void SetPosition(int index, Vector3 position) { positions.at(index) = position; }
    Vector3 GetPosition(int index) const { return positions.at(index); }
    void Draw(Painter& painter) override;

    std::vector<Vector3> positions{Vector3(0), Vector3(0)};
    bool useWorldSpace = true;
    // How far it flickers from side to side, as lightning does.
    float jaggedness = 0;
};

// A ribbon along the way that its object has lately come.
class TrailRenderer : public StripRenderer {
public:
    static void Describe(Fields<TrailRenderer>& fields);

    TrailRenderer() { endWidth = 0; }

    void Clear() { m_marks.clear(); }
    void Draw(Painter& painter) override;

    // Seconds that the trail lasts.
    float time = 0.3f;
    bool emitting = true;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Mark {
        Vector3 position;
        double madeAt;
    };

    // The newest comes first.
    std::deque<Mark> m_marks;
};

}  // namespace kinfolds::engine
