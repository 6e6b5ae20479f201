/*
 * Turns shapes into the vertex and index lists of a mesh, and sends those to the graphics card. A
 * shape is first placed and its faces turned outwards; from that come either surface vertices with
 * flat or smoothed normals, or hull vertices whose normals are outline offsets. Both kinds of
 * append add to the end of the lists, so many shapes can share one mesh. All appending must be
 * over before the first draw, which packs the lists once.
 */
#include "engine/render/model/mesh.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/type_precision.hpp>
#include <glm/matrix.hpp>

#include "engine/render/model/shapes.h"

namespace kinfolds::engine {
namespace {

// Faces that meet at less than about 65 degrees are shaded as one curve.
constexpr float SmoothEdgeCosine = 0.42f;
// Keeps the hull from growing spikes at sharp tips.
constexpr float LongestHullPush = 1.7f;

// One vertex as the graphics card gets it. The attribute list in Mesh's constructor must match
// these members in order and component count. The joint number travels as a float, third after the
// two texture coordinates.
struct PackedVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::u8vec4 color;
    glm::vec3 uvAndJoint;
};

// Lets a mesh leave out an optional list: every vertex then gets the fallback.
template <class T>
T At(const std::vector<T>& values, std::size_t index, T fallback) {
    return index < values.size() ? values[index] : fallback;
}

// A vector too short to have a direction gives zero rather than a division by nearly nothing, so a
// degenerate face has a zero normal.
glm::vec3 Direction(glm::vec3 vector) {
    const float length = glm::length(vector);
    return length > 1e-9f ? vector / length : glm::vec3(0);
}

// A shape in its place, with its faces turned outwards whichever way they were wound or mirrored.
class PlacedShape {
public:
    PlacedShape(const Shape& shape, const glm::mat4& placement) : faces(shape.faces), m_facesAt(shape.points.size()) {
        for (const glm::vec3& point : shape.points) {
            points.emplace_back(placement * glm::vec4(point, 1));
        }
        // For a closed shape this sums to six times its signed volume, negative when the faces
        // point inwards. A single flat face encloses nothing, so there the sign of the placement's
        // determinant tells whether it was mirrored.
        float volume = 0;
        for (const std::vector<int>& face : faces) {
            volume += glm::dot(AreaVector(face), points[face[0]] - points[0]);
        }
        const bool insideOut = faces.size() == 1 ? glm::determinant(placement) < 0 : volume < 0;
        // Each face is turned before its area vector is taken, so that the stored vectors point
        // outwards. The size of m_areas is the number of the face being handled, which is why the
        // push comes last.
        for (std::vector<int>& face : faces) {
            if (insideOut) std::ranges::reverse(face);
            for (const int point : face) {
                m_facesAt[point].push_back(m_areas.size());
            }
            m_areas.push_back(AreaVector(face));
        }
    }

    glm::vec3 FaceNormal(std::size_t face) const { return Direction(m_areas[face]); }

    // Weighted by area, so that the broad sides of a bevelled box stay flat.
    glm::vec3 SmoothNormal(std::size_t face, int point) const {
        // Faces round the point join in only if they are close enough in angle to this one: at 45
        // degrees the cosine is 0.71 and they blend, at 90 it is 0 and the edge stays sharp.
        glm::vec3 sum(0);
        for (const std::size_t other : m_facesAt[point]) {
            if (glm::dot(FaceNormal(face), FaceNormal(other)) > SmoothEdgeCosine) sum += m_areas[other];
        }
        return Direction(sum);
    }

    // Gives the offset that moves each face at this point by about one unit along its own normal.
    // Two faces at right angles sum to length 1.41, agreement 0.71, so the push is 1.41 long.
    // Three at a box corner would need 1.73 and are held to 1.7. A point on no face gets zero.
    glm::vec3 HullPush(std::size_t point) const {
        std::vector<glm::vec3> normals;
        glm::vec3 sum(0);
        for (const std::size_t face : m_facesAt[point]) {
            const glm::vec3 normal = FaceNormal(face);
            // Nearly parallel faces count once; otherwise a side split into several faces would
            // drag the push towards itself.
            if (std::ranges::any_of(normals, [&](glm::vec3 seen) { return glm::dot(seen, normal) > 0.99f; })) continue;
            normals.push_back(normal);
            sum += normal;
        }
        const float agreement = glm::length(sum) / static_cast<float>(std::max<std::size_t>(normals.size(), 1));
        return Direction(sum) / std::max(agreement, 1 / LongestHullPush);
    }

    std::vector<glm::vec3> points;
    std::vector<std::vector<int>> faces;

private:
    // Points along the face normal with twice the face's area as its length. Fewer than three
    // corners give zero.
    glm::vec3 AreaVector(const std::vector<int>& face) const {
        glm::vec3 sum(0);
        for (std::size_t i = 1; i + 1 < face.size(); ++i) {
            sum += glm::cross(points[face[i]] - points[face[0]], points[face[i + 1]] - points[face[0]]);
        }
        return sum;
    }

    std::vector<glm::vec3> m_areas;
    std::vector<std::vector<std::size_t>> m_facesAt;
};

// Adds one entry to every per-vertex list, which keeps them in step, and returns the new vertex's
// index in the whole mesh.
std::uint32_t AddVertex(Mesh& mesh, glm::vec3 position, glm::vec3 normal, glm::vec2 uv, const ShapeStyle& style) {
    mesh.vertices.push_back(position);
    mesh.normals.push_back(normal);
    mesh.uv.push_back(uv);
    mesh.colors.push_back(style.color);
    mesh.joints.push_back(style.joint);
    return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
}

// Splits a convex face into triangles round its first corner, keeping the winding: corners 0, 1,
// 2, 3 become 0, 1, 2 and 0, 2, 3.
void AddFan(Mesh& mesh, const std::vector<std::uint32_t>& corners) {
    for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
        mesh.triangles.insert(mesh.triangles.end(), {corners[0], corners[i], corners[i + 1]});
    }
}

}  // namespace

Mesh::Mesh()
    : m_buffer(sizeof(PackedVertex), {{3, offsetof(PackedVertex, position)},
                                      {3, offsetof(PackedVertex, normal)},
                                      {4, offsetof(PackedVertex, color), gl::Attribute::Type::NormalizedByte},
                                      {3, offsetof(PackedVertex, uvAndJoint)}}) {}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), glm::vec3(0));
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const glm::vec3 first = vertices.at(triangles[i]);
        // Left unnormalised, so larger triangles weigh more in the vertex normals. A vertex in no
        // triangle ends with a zero normal.
        const glm::vec3 area = glm::cross(vertices.at(triangles[i + 1]) - first, vertices.at(triangles[i + 2]) - first);
        for (std::size_t corner = i; corner < i + 3; ++corner) {
            normals[triangles[corner]] += area;
        }
    }
    std::ranges::transform(normals, normals.begin(), Direction);
}

void Mesh::Draw(IndexSpan span) const {
    if (triangles.empty() || span.first >= triangles.size()) return;
    // The first draw uploads the whole mesh even when asked for a span, as later spans use the
    // same buffer.
    if (!m_buffer.IsUploaded()) {
        std::vector<PackedVertex> packed;
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            packed.push_back({vertices[i], At(normals, i, glm::vec3(0, 1, 0)),
                              glm::u8vec4(At(colors, i, glm::vec4(1)) * 255.0f + 0.5f),
                              glm::vec3(At(uv, i, glm::vec2(0)), At(joints, i, 0))});
        }
        m_buffer.Upload(packed, triangles);
    }
    // Subtracting keeps the default count, the largest there is, from overflowing: with 30 indices
    // and a start at 12, it becomes 18.
    m_buffer.Draw(span.first, std::min(span.count, triangles.size() - span.first));
}

void AppendSurface(Mesh& mesh, const Shape& shape, const ShapeStyle& style) {
    const PlacedShape placed(shape, style.placement);
    // Faces share a vertex wherever they agree on its normal.
    std::vector<std::vector<std::uint32_t>> verticesAt(placed.points.size());
    for (std::size_t face = 0; face < placed.faces.size(); ++face) {
        std::vector<std::uint32_t> corners;
        for (const int point : placed.faces[face]) {
            const glm::vec3 normal = style.faceted ? placed.FaceNormal(face) : placed.SmoothNormal(face, point);
            std::vector<std::uint32_t>& made = verticesAt[point];
            auto shared =
                std::ranges::find_if(made, [&](auto i) { return glm::dot(mesh.normals[i], normal) > 0.999f; });
            if (shared == made.end()) {
                // Taken from the point before placement, so moving or scaling a shape leaves its
                // picture alone. A point at x = -0.5, y = 0.5 gets (0, 0), the picture's top left.
                const glm::vec2 uv(0.5f + shape.points[point].x, 0.5f - shape.points[point].y);
                shared = made.insert(shared, AddVertex(mesh, placed.points[point], normal, uv, style));
            }
            corners.push_back(*shared);
        }
        AddFan(mesh, corners);
    }
}

void AppendHull(Mesh& mesh, const Shape& shape, const ShapeStyle& style) {
    const PlacedShape placed(shape, style.placement);
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    // Makes one vertex for each point, used by a face or not, so that a face's point numbers need
    // only `first` added. Sharing them also keeps the hull closed when its faces are pushed apart.
    for (std::size_t point = 0; point < placed.points.size(); ++point) {
        AddVertex(mesh, placed.points[point], placed.HullPush(point), glm::vec2(0), style);
    }
    for (const std::vector<int>& face : placed.faces) {
        std::vector<std::uint32_t> corners;
        for (const int point : face) {
            corners.push_back(first + point);
        }
        AddFan(mesh, corners);
    }
}

}  // namespace kinfolds::engine
