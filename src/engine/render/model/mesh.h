#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "engine/render/gl/gl.h"
#include "engine/render/model/index_span.h"

namespace kinfolds::engine {

// Triangles, clockwise as seen from outside. The lists after `triangles` are either empty or hold one entry for
// each vertex. A mesh is sent to the graphics card when first drawn and must not change afterwards.
class Mesh {
public:
    Mesh();

    void RecalculateNormals();
    void Draw(IndexSpan span = {}) const;

    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> triangles;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uv;
    // Alpha is how far the vertex is shaded by the light; at 0 it glows.
    std::vector<glm::vec4> colors;
    // Which of the matrices it is drawn with moves the vertex.
    std::vector<int> joints;

private:
    mutable gl::TriangleBuffer m_buffer;
};

struct Shape;

// How one shape goes into a mesh.
struct ShapeStyle {
    glm::mat4 placement{1};
    glm::vec4 color{1};
    int joint = 0;
    // Keeps every edge sharp, where the gentle ones would otherwise be shaded as curves.
    bool faceted = false;
};

void AppendSurface(Mesh& mesh, const Shape& shape, const ShapeStyle& style);
// The same shape with normals that, scaled by a width, push every face out by about that width.
void AppendHull(Mesh& mesh, const Shape& shape, const ShapeStyle& style);

}  // namespace kinfolds::engine
