/*
 * Finds where rays meet ground and boxes, and fits boxes around transformed ones; distances are
 * multiples of the ray's direction, so they are lengths only if it has length 1.
 */
#include "engine/render/geometry.h"

namespace kinfolds::engine {

std::optional<Vector3> Ray::HitGround(float height) const {
    // A level ray counts as a miss, even at that very height.
    if (direction.y == 0) return std::nullopt;
    const float distance = (height - origin.y) / direction.y;
    return distance >= 0 ? std::optional(PointAt(distance)) : std::nullopt;
}

Bounds Bounds::Transformed(const Matrix4& matrix) const {
    const Vector3 centre = matrix * Vector4(Center(), 1);
    Vector3 reach(0);
    for (int axis = 0; axis < 3; ++axis) {
        // Adds what each half side contributes: a square of side 2 turned by 45 degrees reaches
        // 0.71 + 0.71 = 1.41 each way.
        reach += glm::abs(Vector3(matrix[axis])) * Size()[axis] / 2.0f;
    }
    return {centre - reach, centre + reach};
}

std::optional<float> Bounds::Intersect(const Ray& ray) const {
    // Starting at 0 makes a ray from inside return 0 and a box behind it a miss.
    float enter = 0;
    float leave = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        if (ray.direction[axis] == 0) {
            // A ray parallel to these two sides must already lie between them.
            if (ray.origin[axis] < min[axis] || ray.origin[axis] > max[axis]) return std::nullopt;
            continue;
        }
        const float first = (min[axis] - ray.origin[axis]) / ray.direction[axis];
        const float second = (max[axis] - ray.origin[axis]) / ray.direction[axis];
        enter = std::max(enter, std::min(first, second));
        leave = std::min(leave, std::max(first, second));
    }
    return enter <= leave ? std::optional(enter) : std::nullopt;
}

}  // namespace kinfolds::engine
