#pragma once

#include <array>
#include <glm/gtc/type_precision.hpp>
#include <glm/mat4x4.hpp>
#include <optional>
#include <span>
#include <vector>

#include "base/scratch_list.h"
#include "engine/render/camera/overlay.h"
#include "engine/render/model/index_span.h"

namespace kinfolds::engine {

class Mesh;
class Texture;
namespace gl {
class Program;
}

inline const glm::vec4 OutlineInk{0.051f, 0.063f, 0.141f, 1};

// How the surface of a mesh is coloured.
struct SurfaceLook {
    glm::vec4 tint{1};
    // Without its own colours the mesh shows the tint alone.
    bool ownColors = true;
    bool lit = true;
    bool blended = false;
    bool additive = false;
    Texture* texture = nullptr;
    // From 1 down to 0, as scuffs spread over the surface.
    float health = 1;
    // From 1 or more down to 0, as holes eat the surface away.
    float solidity = 1;
};

// The cells of the picture that all particles, lines, trails and shadows are cut from, in its reading order.
enum class EffectShape {
    Glow,
    Disc,
    Ring,
    Shock,
    Star,
    Burst,
    Spark,
    Diamond,
    Square,
    Puff,
    Flame,
    Drop,
    Slash,
    Plus,
    Bolt,
    Hexagon,
    Beam,
    Ribbon,
    Shadow,
    Bubble,
    Arrow,
    Sleep,
    Splat,
    Swirl,
};

// Straight alpha in, premultiplied out; `additive` is the share that is added as light instead of painted over.
glm::vec4 Premultiplied(glm::vec4 color, float additive = 0);

struct EffectCorner {
    glm::vec3 position;
    glm::vec4 premultiplied;
};

// Draws meshes and effects from one point of view. Effect quads that follow one another go out in one draw call.
class Painter {
public:
    static constexpr std::size_t MaxJoints = 20;

    explicit Painter(const RenderView& view);

    const RenderView& View() const { return m_view; }
    glm::vec3 Eye() const { return m_eye[3]; }
    glm::vec3 Right() const { return m_eye[0]; }
    glm::vec3 Up() const { return m_eye[1]; }
    glm::vec3 Forward() const { return m_eye[2]; }

    // `joints` holds the world matrix of each joint that the mesh names; `span` is the part of the mesh drawn.
    void DrawSurface(const Mesh& mesh, std::span<const glm::mat4> joints, const SurfaceLook& look, IndexSpan span = {});
    // The inside of a hull pushed out by `width`, which shows as a line around the surface.
    void DrawOutline(const Mesh& hull, std::span<const glm::mat4> joints, glm::vec4 color, float width,
                     IndexSpan span = {});
    // Corners run clockwise from the top left of the shape. A texture replaces the shape.
    void AddQuad(const std::array<EffectCorner, 4>& corners, EffectShape shape, Texture* texture = nullptr);
    // While a ground height is given, meshes drawn stand upright in the picture, however steeply the eye looks down:
    // each point moves across in proportion to its height above that ground, so that what rises straight from it runs
    // straight up the picture rather than leaning out towards the sides. For scenery, which is seen at the edges of a
    // wide view; figures keep their true shape.
    void StandUpright(std::optional<float> groundHeight);
    // Whether quads are hidden by what stands in front of them.
    void SetQuadsTestDepth(bool test);
    // Draws the quads added so far. Needed before drawing by other means, and at the end.
    void Flush();

private:
    struct QuadVertex {
        glm::vec3 position;
        glm::vec2 uv;
        glm::u8vec4 color;
    };

    void SetUprightUniforms(gl::Program& program) const;

    RenderView m_view;
    glm::mat4 m_eye;
    std::optional<float> m_uprightGround;
    // Painters come and go with every camera of every frame, and their quads with them.
    ScratchList<QuadVertex> m_quads;
    Texture* m_quadTexture = nullptr;
    bool m_quadsTestDepth = true;
};

}  // namespace kinfolds::engine
