/*
 * Draws lines and trails as strips of quads that face the camera. A line builds its points from
 * its positions on each draw, with optional flickering kinks, while a trail gathers marks in
 * LateUpdate and turns their ages into points. Both hand the points to DrawStrip, where `along`,
 * from 0 to 1, blends the start width and colour into the end ones.
 */
#include "engine/render/effects/lines.h"

#include "base/numbers.h"
#include "base/random.h"

namespace kinfolds::engine {
namespace {

constexpr float CoreShare = 0.35f;
constexpr float KinkLength = 0.45f;
constexpr int MostKinks = 64;
constexpr double FlickersPerSecond = 20;
constexpr float ShortestTrailStep = 0.05f;

}  // namespace

void StripRenderer::Describe(Fields<StripRenderer>& fields) {
    fields.Base<Renderer>();
    fields.Shorthand("width", [](StripRenderer& strip, const Node& width) {
        strip.startWidth = strip.endWidth = width.As<float>();
    });
    fields.Shorthand("color", [](StripRenderer& strip, const Node& color) {
        strip.startColor = strip.endColor = color.As<Color>();
    });
    fields.Optional("startWidth", &StripRenderer::startWidth);
    fields.Optional("endWidth", &StripRenderer::endWidth);
    fields.Optional("startColor", &StripRenderer::startColor);
    fields.Optional("endColor", &StripRenderer::endColor);
    fields.Optional("coreColor", &StripRenderer::coreColor);
    fields.Optional("shape", &StripRenderer::shape);
    fields.Optional("additive", &StripRenderer::additive);
}

// Fewer than two points draw nothing, since each quad spans a pair of neighbours.
void StripRenderer::DrawStrip(Painter& painter, const std::vector<Point>& points) const {
    const auto halfWidthAt = [&](std::size_t i) {
        // Runs from the previous point to the next, or along the one segment at an end.
        // Neighbouring quads thus share their corners, and bends show no gaps.
        const Vector3 heading =
            points[std::min(i + 1, points.size() - 1)].position - points[i > 0 ? i - 1 : 0].position;
        return Normalized(glm::cross(painter.Forward(), heading)) * Lerp(startWidth, endWidth, points[i].along) / 2.0f;
    };
    const auto drawLayer = [&](float share, Color from, Color to) {
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const auto corner = [&](std::size_t at, float side) {
                return EffectCorner{points[at].position + halfWidthAt(at) * share * side,
                                    Premultiplied(Lerp(from, to, points[at].along).ToVector(), additive)};
            };
            // The top edge of the shape runs along the segment, so each segment shows the shape
            // anew.
            painter.AddQuad({corner(i, 1), corner(i + 1, 1), corner(i + 1, -1), corner(i, -1)}, shape);
        }
    };
    // Set for every strip, as whatever used the painter before may have turned it off.
    painter.SetQuadsTestDepth(true);
    drawLayer(1, startColor * ShownTint(), endColor * ShownTint());
    // Comes second to lie over the body. Its alpha is scaled by that of each end, so 0.8 over a
    // start of 0.5 gives 0.4.
    if (coreColor.a > 0)
        drawLayer(CoreShare, coreColor.WithAlpha(coreColor.a * startColor.a),
                  coreColor.WithAlpha(coreColor.a * endColor.a));
}

void LineRenderer::Describe(Fields<LineRenderer>& fields) {
    fields.Base<StripRenderer>();
    fields.Optional("positions", &LineRenderer::positions);
    fields.Optional("useWorldSpace", &LineRenderer::useWorldSpace);
    fields.Optional("jaggedness", &LineRenderer::jaggedness);
}

void LineRenderer::Draw(Painter& painter) {
    // Also keeps the division by `positions.size() - 1` below from being one by zero.
    if (positions.size() < 2) return;
    const auto worldAt = [&](std::size_t i) {
        return useWorldSpace ? positions[i] : GetTransform().TransformPoint(positions[i]);
    };
    // The seed follows game time in steps, so draws within one step show the same kinks, whichever
    // camera asks. The id sets lines apart from each other.
    Random flicker(ToInt<std::uint64_t>(Time::GameTime() * FlickersPerSecond) + InstanceId());
    std::vector<Point> points{{worldAt(0), 0}};
    for (std::size_t i = 1; i < positions.size(); ++i) {
        const Vector3 from = worldAt(i - 1);
        const Vector3 to = worldAt(i);
        const Vector3 side = Normalized(glm::cross(painter.Forward(), to - from)) * jaggedness;
        // A length of 2 gives 2 / 0.45, rounded up to 5 pieces. At least one piece is kept, so
        // that the end point is added.
        const int kinks =
            jaggedness > 0 ? std::clamp(CeilToInt(glm::distance(from, to) / KinkLength), 1, MostKinks) : 1;
        for (int kink = 1; kink <= kinks; ++kink) {
            const float share = static_cast<float>(kink) / static_cast<float>(kinks);
            // The last piece gets no shift, so the line still passes through each given position.
            // Halfway along the second of two segments, `along` is (1 + 0.5) / 2 = 0.75.
            points.push_back({Lerp(from, to, share) + side * (kink < kinks ? flicker.Range(-1.0f, 1.0f) : 0),
                              (static_cast<float>(i - 1) + share) / static_cast<float>(positions.size() - 1)});
        }
    }
    DrawStrip(painter, points);
}

void TrailRenderer::Describe(Fields<TrailRenderer>& fields) {
    fields.Base<StripRenderer>();
    fields.Optional("time", &TrailRenderer::time);
    fields.Optional("emitting", &TrailRenderer::emitting);
}

void TrailRenderer::LateUpdate() {
    const Vector3 position = GetTransform().Position();
    // New marks go to the front, so the oldest is at the back and the loop can stop at the first
    // one young enough.
    while (!m_marks.empty() && Time::GameTime() - m_marks.back().madeAt > time) {
        m_marks.pop_back();
    }
    if (emitting && (m_marks.empty() || glm::distance(position, m_marks.front().position) > ShortestTrailStep)) {
        m_marks.push_front({position, Time::GameTime()});
    }
}

void TrailRenderer::OnDisable() {
    Renderer::OnDisable();
    // Otherwise a trail enabled again elsewhere would stretch from its old place to the new one.
    Clear();
}

void TrailRenderer::Draw(Painter& painter) {
    std::vector<Point> points;
    for (const Mark& mark : m_marks) {
        // Age becomes the place along the strip: with a time of 0.5, a mark 0.2 old sits at 0.4.
        points.push_back({mark.position, InverseLerp(0, time, static_cast<float>(Time::GameTime() - mark.madeAt))});
    }
    DrawStrip(painter, points);
}

}  // namespace kinfolds::engine
