#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace kinfolds::engine {

// A closed surface of flat convex faces, which share the points where they meet.
struct Shape {
    std::vector<glm::vec3> points;
    std::vector<std::vector<int>> faces;
};

// The primitives that models are assembled from. Each is centred on the origin and fills a box of `size`.
namespace shapes {

// `rounding` is the radius of the edges.
Shape Box(glm::vec3 size, float rounding);
Shape Ball(glm::vec3 size, int sides);
// The upper half of a ball, standing on its flat side.
Shape Dome(glm::vec3 size, int sides);
Shape Cylinder(glm::vec3 size, int sides);
Shape Cone(glm::vec3 size, int sides);
// A hoop around the y axis, as thick as it is high.
Shape Ring(glm::vec3 size, int sides);
// A polygon in x and y, which may be concave, given a depth in z.
Shape Plate(std::vector<glm::vec2> outline, float depth);
// One rectangle in x and y, seen from -z only.
Shape Panel(glm::vec2 size);

// Narrows or widens a shape so that its top is `ratio` times as wide as before.
void Taper(Shape& shape, float ratio);

}  // namespace shapes
}  // namespace kinfolds::engine
