#pragma once

#include <optional>

#include "engine/scene/math.h"

namespace kinfolds::engine {

struct Ray {
    Vector3 origin{0};
    Vector3 direction = kForward;

    Vector3 PointAt(float distance) const { return origin + direction * distance; }
    // Where it meets level ground of that height; nothing when it points away from it.
    std::optional<Vector3> HitGround(float height = 0) const;
};

// A box whose sides follow the axes.
struct Bounds {
    Vector3 min{0};
    Vector3 max{0};

    Vector3 Center() const { return (min + max) / 2.0f; }
    Vector3 Size() const { return max - min; }
    void Encapsulate(const Bounds& other) { *this = {glm::min(min, other.min), glm::max(max, other.max)}; }
    // The smallest such box around this one once it has been moved, turned and scaled.
    Bounds Transformed(const Matrix4& matrix) const;
    // How far along the ray it is entered.
    std::optional<float> Intersect(const Ray& ray) const;
};

}  // namespace kinfolds::engine
