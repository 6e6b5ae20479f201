/*
 * Builds the points and polygon faces of the primitive shapes, centred on the origin. Most shapes
 * are lists of loops, ordered from bottom to top, that Loft skins and closes. Loops run from z
 * towards x, and together with the upward order this makes the faces run clockwise seen from
 * outside; a new shape must keep to both. Plates are built from an outline instead, and Taper
 * reshapes a finished shape in place.
 */
#include "engine/render/model/shapes.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <numbers>
#include <numeric>

namespace kinfolds::engine::shapes {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;
// Edges rounder than this get a second bevel.
constexpr float FineRounding = 0.15f;

// The points around one level of a shape; a single point closes it to a tip.
using Loop = std::vector<glm::vec3>;

// Returns where the loop's points landed in the shape, as faces refer to points by index.
std::vector<int> AddLoop(Shape& shape, const Loop& loop) {
    std::vector<int> indices(loop.size());
    std::iota(indices.begin(), indices.end(), static_cast<int>(shape.points.size()));
    shape.points.insert(shape.points.end(), loop.begin(), loop.end());
    return indices;
}

// Both loops need the same number of points, unless one is a single tip. The tip is then repeated
// by the modulo and the repeat removed, which turns a four-sided face into a triangle.
void Bridge(Shape& shape, const std::vector<int>& from, const std::vector<int>& to) {
    for (std::size_t i = 0; i < std::max(from.size(), to.size()); ++i) {
        std::vector<int> face{from[(i + 1) % from.size()], from[i % from.size()], to[i % to.size()],
                              to[(i + 1) % to.size()]};
        face.erase(std::unique(face.begin(), face.end()), face.end());
        shape.faces.push_back(std::move(face));
    }
}

// Stretches a skin over the loops and closes its ends with lids, or by joining them to each other.
Shape Loft(const std::vector<Loop>& loops, bool joinEnds = false) {
    Shape shape;
    const std::vector<int> first = AddLoop(shape, loops.front());
    std::vector<int> last = first;
    for (std::size_t i = 1; i < loops.size(); ++i) {
        std::vector<int> next = AddLoop(shape, loops[i]);
        Bridge(shape, last, next);
        last = std::move(next);
    }
    if (joinEnds) {
        // Joining last to first makes a closed tube, which has no ends that need lids.
        Bridge(shape, last, first);
        return shape;
    }
    // Loop order faces down and the reversed order faces up, so the lids look outwards at the
    // bottom and the top. A tip needs no lid.
    if (first.size() > 1) shape.faces.push_back(first);
    if (last.size() > 1) shape.faces.emplace_back(last.rbegin(), last.rend());
    return shape;
}

Loop Ellipse(float width, float depth, float y, int sides) {
    Loop loop;
    for (int side = 0; side < sides; ++side) {
        // The half step turns a flat side to the front rather than an edge. With 4 sides and a
        // width of 2 the corners are at x = ±0.707, so the corners lie on the ellipse and the flat
        // sides inside it.
        const float angle = 2 * Pi * (static_cast<float>(side) + 0.5f) / static_cast<float>(sides);
        loop.emplace_back(std::sin(angle) * width / 2, y, std::cos(angle) * depth / 2);
    }
    return loop;
}

// Four arcs of `steps` segments around the corners of a rectangle.
Loop RoundedRectangle(glm::vec2 half, float radius, float y, int steps) {
    Loop loop;
    for (int corner = 0; corner < 4; ++corner) {
        // The corners are visited in the same direction as the points of an Ellipse. Each adds
        // steps + 1 points: 12 in all for 2 steps, and just the 4 corners for none.
        const glm::vec2 centre = half * glm::vec2(corner < 2 ? 1 : -1, corner == 0 || corner == 3 ? 1 : -1);
        for (int step = 0; step <= steps; ++step) {
            const float along = steps > 0 ? static_cast<float>(step) / static_cast<float>(steps) : 0;
            const float angle = Pi / 2 * (static_cast<float>(corner) + along);
            loop.emplace_back(centre.x + std::sin(angle) * radius, y, centre.y + std::cos(angle) * radius);
        }
    }
    return loop;
}

// The levels of a ball from `latitude` up to its top.
std::vector<Loop> Latitudes(glm::vec3 size, float latitude, int bands, int sides, float centreY) {
    std::vector<Loop> loops;
    for (int band = 0; band < bands; ++band) {
        // The fraction stays below 1, so the top is added once as a single point and not as a ring
        // without width.
        const float angle = glm::mix(latitude, Pi / 2, static_cast<float>(band) / static_cast<float>(bands));
        const float y = centreY + std::sin(angle) * size.y / 2;
        loops.push_back(Ellipse(size.x * std::cos(angle), size.z * std::cos(angle), y, sides));
    }
    loops.push_back({{0, centreY + size.y / 2, 0}});
    return loops;
}

// Twice the signed area of the triangle: above 0 if a, b, c run anticlockwise, 0 if they are in
// line.
float Turn(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool RunsClockwise(const std::vector<glm::vec2>& outline) {
    float area = 0;
    for (std::size_t i = 1; i + 1 < outline.size(); ++i) {
        // The fan from the first point also works for outlines with dents, where the triangles
        // that lie outside count negatively.
        area += Turn(outline[0], outline[i], outline[i + 1]);
    }
    return area < 0;
}

// Cuts an anticlockwise polygon into triangles by clipping its ears.
std::vector<std::vector<int>> Triangulate(const std::vector<glm::vec2>& outline) {
    std::vector<int> left(outline.size());
    std::iota(left.begin(), left.end(), 0);
    const auto cornerAt = [&](std::size_t i) {
        return std::vector{left[(i + left.size() - 1) % left.size()], left[i], left[(i + 1) % left.size()]};
    };
    const auto isEar = [&](const std::vector<int>& corner) {
        const glm::vec2 a = outline[corner[0]], b = outline[corner[1]], c = outline[corner[2]];
        // An ear turns anticlockwise and has no outline point inside. A point on the cut from c to
        // a also counts as inside, as the cut would run through it.
        return Turn(a, b, c) > 0 && std::ranges::none_of(outline, [&](glm::vec2 point) {
                   return Turn(a, b, point) > 0 && Turn(b, c, point) > 0 && Turn(c, a, point) >= 0 && point != a &&
                          point != c;
               });
    };
    std::vector<std::vector<int>> triangles;
    while (left.size() >= 3) {
        std::size_t ear = 0;
        // The last corner is taken without a test, so each round removes a point and the loop ends
        // even if no ear is found. An outline of n points gives n - 2 triangles.
        while (ear + 1 < left.size() && !isEar(cornerAt(ear))) {
            ++ear;
        }
        triangles.push_back(cornerAt(ear));
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(ear));
    }
    return triangles;
}

}  // namespace

Shape Box(glm::vec3 size, float rounding) {
    // The cap leaves a core of some size between the rounded edges, even on the thinnest side.
    const float radius = std::min({rounding, size.x * 0.49f, size.y * 0.49f, size.z * 0.49f});
    const glm::vec3 core = size / 2.0f - radius;
    const glm::vec2 half(core.x, core.z);
    if (radius <= 0) return Loft({RoundedRectangle(half, 0, -core.y, 0), RoundedRectangle(half, 0, core.y, 0)});

    const int steps = radius >= FineRounding ? 2 : 1;
    std::vector<Loop> loops;
    for (const float end : {-1.0f, 1.0f}) {
        for (int step = 0; step <= steps; ++step) {
            // The bottom goes from the lid out to the wall and the top from the wall in to the
            // lid. For a unit box rounded by 0.2 the loops lie at y = -0.5, -0.44, -0.3, 0.3, 0.44
            // and 0.5.
            const float angle = Pi / 2 * static_cast<float>(end < 0 ? steps - step : step) / static_cast<float>(steps);
            // The lid keeps a sliver of radius so that its corners stay apart.
            const float across = std::max(std::cos(angle), 0.02f) * radius;
            loops.push_back(RoundedRectangle(half, across, end * (core.y + std::sin(angle) * radius), steps));
        }
    }
    return Loft(loops);
}

Shape Ball(glm::vec3 size, int sides) {
    std::vector<Loop> loops = Latitudes(size, -Pi / 2, std::max(sides / 2 + 1, 2), sides, 0);
    // At the south pole the first loop has shrunk to nothing, so a single point replaces it and
    // Bridge makes clean triangles there.
    loops.front() = {{0, -size.y / 2, 0}};
    return Loft(loops);
}

Shape Dome(glm::vec3 size, int sides) {
    // Only the upper half of a ball is used, so its height is doubled and its centre lowered to
    // the base; the dome then spans the asked height around the origin.
    return Loft(Latitudes({size.x, size.y * 2, size.z}, 0, std::max((sides + 2) / 4, 2), sides, -size.y / 2));
}

Shape Cylinder(glm::vec3 size, int sides) {
    return Loft({Ellipse(size.x, size.z, -size.y / 2, sides), Ellipse(size.x, size.z, size.y / 2, sides)});
}

Shape Cone(glm::vec3 size, int sides) {
    return Loft({Ellipse(size.x, size.z, -size.y / 2, sides), {{0, size.y / 2, 0}}});
}

Shape Ring(glm::vec3 size, int sides) {
    constexpr int TubeSides = 4;
    std::vector<Loop> loops;
    for (int step = 0; step < TubeSides; ++step) {
        const float angle = 2 * Pi * static_cast<float>(step) / TubeSides;
        // Insets come off the full width: a ring 2 wide and 0.2 high has loops 2, 1.8, 1.6 and 1.8
        // wide, so the tube lies inside the given size.
        const float inset = size.y * (1 - std::cos(angle));
        loops.push_back(Ellipse(size.x - inset, size.z - inset, std::sin(angle) * size.y / 2, sides));
    }
    return Loft(loops, true);
}

Shape Plate(std::vector<glm::vec2> outline, float depth) {
    // Both Triangulate and the facing of the side walls need an anticlockwise outline.
    if (RunsClockwise(outline)) std::ranges::reverse(outline);
    const auto loopAt = [&](float z) {
        Loop loop;
        for (const glm::vec2& point : outline) {
            loop.emplace_back(point, z);
        }
        return loop;
    };
    Shape shape;
    const std::vector<int> back = AddLoop(shape, loopAt(-depth / 2));
    const std::vector<int> front = AddLoop(shape, loopAt(depth / 2));
    Bridge(shape, back, front);
    for (const std::vector<int>& triangle : Triangulate(outline)) {
        // The triangle's indices into the outline serve for the back as they are, because the back
        // loop was the first added to an empty shape. The front has to be looked up, and reversed
        // to face the other way.
        shape.faces.push_back(triangle);
        shape.faces.push_back({front[triangle[2]], front[triangle[1]], front[triangle[0]]});
    }
    return shape;
}

Shape Panel(glm::vec2 size) {
    const glm::vec2 half = size / 2.0f;
    return {{{-half.x, -half.y, 0}, {-half.x, half.y, 0}, {half.x, half.y, 0}, {half.x, -half.y, 0}}, {{0, 1, 2, 3}}};
}

void Taper(Shape& shape, float ratio) {
    const auto [bottom, top] = std::ranges::minmax(shape.points, {}, [](glm::vec3 point) { return point.y; });
    // A shape without height has no top to narrow, and the division below would be by zero.
    if (top.y <= bottom.y) return;
    for (glm::vec3& point : shape.points) {
        // Narrows x and z evenly with height: a ratio of 0.5 leaves the bottom as it is, and
        // scales by 0.75 half way up and by 0.5 at the top.
        const float scale = glm::mix(1.0f, ratio, (point.y - bottom.y) / (top.y - bottom.y));
        point *= glm::vec3(scale, 1, scale);
    }
}

}  // namespace kinfolds::engine::shapes
