/*
 * Turns meshes and effect quads into GL draws for one point of view. Meshes are drawn at once,
 * with a surface program picked by the features of the look or with the outline program. Quads
 * collect in a list that goes out when the texture or depth test changes, before a mesh is drawn,
 * or on Flush, so that everything lands in the order of the calls. The programs, the quad indices
 * and the shape picture are static and shared by all painters.
 */
#include "engine/render/drawing/painter.h"

#include <glm/matrix.hpp>
#include <memory>

#include "base/files.h"
#include "base/format.h"
#include "engine/render/drawing/drawing_programs.h"
#include "engine/render/gl/texture.h"
#include "engine/render/model/mesh.h"

namespace kinfolds::engine {
namespace {

// What is left of the colours of a model without a picture. A figure that flashes many times a second stays itself.
constexpr float WashedOutColors = 0.5f;

// Columns and rows of the shape picture; their product has to cover every EffectShape, now 24.
const glm::ivec2 ShapeGrid{8, 3};
// From the upper left of whoever is looking, so that a figure reads well from every side.
const glm::vec3 ViewLight{-0.52f, 0.46f, -0.72f};

// The z of `uvAndJoint` picks the joint and also shifts `local`, so that the blotches differ from
// joint to joint. The alpha of `paint` is how strongly shading applies: the vertex colour's alpha,
// scaled by `ownColorsAndLit`. With own colours at 0.5 a vertex red of 0.2 becomes 0.6 before the
// tint. Surfaces leave `push` unset, and a GL uniform starts at 0.
constexpr const char* MeshVertexShader = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec4 color;
layout(location = 3) in vec3 uvAndJoint;
uniform mat4 joints[MAX_JOINTS];
uniform mat4 viewProjection;
uniform vec3 light;
uniform float push;
uniform vec4 tint;
uniform vec2 ownColorsAndLit;
uniform vec4 uprightEye;
uniform vec4 uprightAxis;
out vec4 paint;
out float facing;
out vec2 uv;
out vec3 local;
// Moves a point across, in proportion to its height above the ground, onto the plane through the eye and the
// picture's upright that holds the point's foot; what rises straight from the ground then runs straight up the
// picture. A weight of 0 leaves every point where it is.
vec3 StoodUpright(vec3 world) {
    vec3 across = cross(vec3(world.x, uprightAxis.w, world.z) - uprightEye.xyz, uprightAxis.xyz);
    float flatLength = max(length(across.xz), 1e-4);
    float lean = clamp(-across.y / flatLength, -0.6, 0.6);
    world.xz += uprightEye.w * (world.y - uprightAxis.w) * lean * across.xz / flatLength;
    return world;
}
void main() {
    mat4 joint = joints[int(uvAndJoint.z)];
    vec4 world = joint * vec4(position + normal * push, 1.0);
    gl_Position = viewProjection * vec4(StoodUpright(world.xyz), 1.0);
#ifndef OUTLINE
    paint = mix(vec4(1.0, 1.0, 1.0, 0.0), color, ownColorsAndLit.x) * vec4(tint.rgb, ownColorsAndLit.y);
    facing = dot(normalize(mat3(joint) * normal), light);
    uv = uvAndJoint.xy;
    local = position + uvAndJoint.z;
#endif
}
)";

constexpr const char* OutlineFragmentShader = R"(
uniform vec4 tint;
out vec4 result;
void main() { result = tint; }
)";

// Three flat bands: a cool shadow, the colour itself and a highlight.
constexpr const char* SurfaceFragmentShader = R"(
in vec4 paint;
in float facing;
in vec2 uv;
in vec3 local;
uniform vec2 opacityAndCover;
uniform vec2 healthAndSolidity;
uniform sampler2D picture;
out vec4 result;
float Blotches(vec3 p) {
    vec3 wave = abs(fract(p + 0.6 * abs(fract(p.yzx * 0.77) - 0.5)) - 0.5);
    return dot(wave, vec3(0.6667));
}
void main() {
    vec3 color = paint.rgb;
#ifdef WORN
    color *= Blotches(local * 2.3) > 0.55 + 0.4 * healthAndSolidity.x ? vec3(0.72, 0.58, 0.62) : vec3(1.0);
#endif
    vec3 shaded = color * mix(vec3(0.72, 0.7, 0.85), vec3(0.93 + 0.08 * facing), clamp(facing * 20.0 - 2.0, 0.0, 1.0));
    shaded += (1.0 - shaded) * 0.15 * clamp(facing * 40.0 - 37.0, 0.0, 1.0);
    color = mix(color, shaded, paint.a);
#ifdef DISSOLVING
    float left = healthAndSolidity.y - Blotches(local * 3.1);
    if (left < 0.0) discard;
    if (left < 0.07) color = vec3(1.0, 0.76, 0.2);
#endif
    result = vec4(color * opacityAndCover.x, opacityAndCover.y);
#ifdef TEXTURED
    result *= texture(picture, uv);
#endif
}
)";

constexpr const char* QuadVertexShader = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 coordinate;
layout(location = 2) in vec4 color;
uniform mat4 viewProjection;
out vec2 uv;
out vec4 paint;
void main() {
    gl_Position = viewProjection * vec4(position, 1.0);
    uv = coordinate;
    paint = color;
}
)";

// The blend takes this product as premultiplied, so the picture's texels have to be premultiplied
// like the corner colours.
constexpr const char* QuadFragmentShader = R"(
in vec2 uv;
in vec4 paint;
uniform sampler2D picture;
out vec4 result;
void main() { result = texture(picture, uv) * paint; }
)";

// Software drawing pays for every branch of a shader, so each mix of features is a program of its own. A mix is a
// set of these bits, so that choosing the program for a draw builds no text and looks nothing up by name.
enum SurfaceFeature : unsigned { Worn = 1, Dissolving = 2, Textured = 4, SurfaceFeatureMixes = 8 };

// Full values leave their feature out. The blotch pattern runs from 0 to 1: health 0.5 scuffs
// where it passes 0.55 + 0.4 * 0.5 = 0.75, and solidity 0.4 cuts holes where it passes 0.4, with a
// bright rim from 0.33 up to there.
unsigned FeaturesOf(const SurfaceLook& look) {
    return (look.health < 1 ? Worn : 0) | (look.solidity < 1 ? Dissolving : 0) | (look.texture ? Textured : 0);
}

// Takes the size of the shader's joint array from MaxJoints, so that the two cannot drift apart.
std::string MeshShaderHead(std::string_view defines) {
    return Format("#define MAX_JOINTS {0}\n{1}", Painter::MaxJoints, defines);
}

ProgramSources SurfaceSources(unsigned features) {
    std::string defines;
    if (features & Worn) defines += "#define WORN\n";
    if (features & Dissolving) defines += "#define DISSOLVING\n";
    if (features & Textured) defines += "#define TEXTURED\n";
    const std::string head = MeshShaderHead(defines);
    return {head + MeshVertexShader, head + SurfaceFragmentShader};
}

ProgramSources OutlineSources() {
    const std::string head = MeshShaderHead("#define OUTLINE\n");
    return {head + MeshVertexShader, head + OutlineFragmentShader};
}

ProgramSources QuadSources() {
    return {QuadVertexShader, QuadFragmentShader};
}

// Links a mix the first time it is drawn and keeps it. The program comes back in use, ready for
// its uniforms; `features` must be below SurfaceFeatureMixes, or `at` throws.
gl::Program& SurfaceProgram(unsigned features) {
    static std::array<std::unique_ptr<gl::Program>, SurfaceFeatureMixes> programs;
    std::unique_ptr<gl::Program>& program = programs.at(features);
    if (!program) {
        ProgramSources sources = SurfaceSources(features);
        program = std::make_unique<gl::Program>(std::move(sources.vertex), std::move(sources.fragment));
    }
    program->Use();
    return *program;
}

gl::Program& OutlineProgram() {
    static gl::Program program(OutlineSources().vertex, OutlineSources().fragment);
    program.Use();
    return program;
}

// Quads always take the same two triangles, so one list serves every flush, grown as the most quads need.
std::span<const std::uint32_t> QuadIndices(std::size_t quads) {
    static std::vector<std::uint32_t> indices;
    // Six indices stand for four corners, so 12 indices in the list mean that the next quad starts
    // at vertex 8 and adds 8, 9, 10, 8, 10, 11.
    for (auto first = static_cast<std::uint32_t>(indices.size() / 6 * 4); indices.size() < quads * 6; first += 4) {
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    // Points into the static list, so it holds only until a later call grows it.
    return std::span(indices).first(quads * 6);
}

Texture& ShapePicture() {
    static Texture picture(ShareFolder() / "rendered/Engine/effect_shapes.png");
    return picture;
}

}  // namespace

// Has to build the same sources as the functions that link them: the eight surface mixes, then the
// outline and the quads, ten in all.
std::vector<ProgramSources> PainterPrograms() {
    std::vector<ProgramSources> programs;
    for (unsigned features = 0; features < SurfaceFeatureMixes; ++features) {
        programs.push_back(SurfaceSources(features));
    }
    programs.push_back(OutlineSources());
    programs.push_back(QuadSources());
    return programs;
}

// (1, 0.5, 0, 0.5) becomes (0.5, 0.25, 0, 0.5). With `additive` 1 the alpha turns 0 instead, so
// the light is added and nothing behind it is dimmed.
glm::vec4 Premultiplied(glm::vec4 color, float additive) {
    return {glm::vec3(color) * color.a, color.a * (1 - additive)};
}

// The inverted view matrix holds the eye's right, up and forward directions and its position as
// columns, in world space.
Painter::Painter(const RenderView& view) : m_view(view), m_eye(glm::inverse(view.view)) {}

void Painter::DrawSurface(const Mesh& mesh, std::span<const glm::mat4> joints, const SurfaceLook& look,
                          IndexSpan span) {
    // Quads added earlier must land before this mesh. Flush also binds a picture of its own, so
    // the look's texture is bound after it.
    Flush();
    if (look.texture) look.texture->Bind();
    // A veil of light shows its far side too, and hides nothing that is drawn later.
    const bool twoSided = look.blended && !look.lit;
    gl::SetState(look.blended ? gl::Blend::Premultiplied : gl::Blend::Off,
                 twoSided ? gl::Depth::Test : gl::Depth::TestAndWrite, twoSided ? gl::Cull::Off : gl::Cull::Back);
    gl::Program& program = SurfaceProgram(FeaturesOf(look));
    // The tint's alpha counts only for blended looks.
    const float opacity = look.blended ? look.tint.a : 1;
    program.Set("joints", joints);
    program.Set("viewProjection", m_view.ViewProjection());
    // Normals are compared with the light in world space, so the light is turned along with the
    // eye.
    program.Set("light", glm::mat3(m_eye) * ViewLight);
    program.Set("tint", look.tint);
    program.Set("ownColorsAndLit", glm::vec2(look.ownColors ? 1 : WashedOutColors, look.lit));
    // Opacity is applied after shading, which works on the straight colour. At 0.5 this is (0.5,
    // 0.5) for a painted surface and (0.5, 0) for an additive one.
    program.Set("opacityAndCover", glm::vec2(opacity, look.additive ? 0 : opacity));
    program.Set("healthAndSolidity", glm::vec2(look.health, look.solidity));
    SetUprightUniforms(program);
    mesh.Draw(span);
}

void Painter::DrawOutline(const Mesh& hull, std::span<const glm::mat4> joints, glm::vec4 color, float width,
                          IndexSpan span) {
    if (width <= 0 || color.a <= 0) return;
    Flush();
    gl::SetState(color.a < 1 ? gl::Blend::Premultiplied : gl::Blend::Off, gl::Depth::TestAndWrite, gl::Cull::Front);
    gl::Program& program = OutlineProgram();
    program.Set("joints", joints);
    program.Set("viewProjection", m_view.ViewProjection());
    // Added to the position before the joint matrix, so a joint scaled by 2 doubles the width of
    // the line.
    program.Set("push", width);
    // The outline shader writes the tint as it is, so it is premultiplied here.
    program.Set("tint", Premultiplied(color));
    SetUprightUniforms(program);
    hull.Draw(span);
}

void Painter::StandUpright(std::optional<float> groundHeight) {
    m_uprightGround = groundHeight;
}

// The w of the eye switches the effect and the w of the axis is the ground height. Both are set
// for every mesh, as a program keeps its uniforms from the draw before.
void Painter::SetUprightUniforms(gl::Program& program) const {
    program.Set("uprightEye", glm::vec4(Eye(), m_uprightGround ? 1 : 0));
    program.Set("uprightAxis", glm::vec4(Up(), m_uprightGround.value_or(0)));
}

void Painter::AddQuad(const std::array<EffectCorner, 4>& corners, EffectShape shape, Texture* texture) {
    // Flush draws with `m_quadTexture`, so it has to run before the member changes.
    if (texture != m_quadTexture) Flush();
    m_quadTexture = texture;
    // Beam is 16, which gives column 0 of row 2. Its inset of 0.45 then cuts u from 0.45 / 8 to
    // 0.55 / 8, and v from 2 / 3 to 1.
    const int index = static_cast<int>(shape);
    const glm::vec2 cell(index % ShapeGrid.x, index / ShapeGrid.x);
    // Strips repeat along their length, so they are cut from the middle of their cell, where nothing bleeds in.
    const float inset = shape == EffectShape::Beam || shape == EffectShape::Ribbon ? 0.45f : 0;
    const std::array<glm::vec2, 4> offsets{{{inset, 0}, {1 - inset, 0}, {1 - inset, 1}, {inset, 1}}};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const glm::vec2 uv = texture ? offsets[i] : (cell + offsets[i]) / glm::vec2(ShapeGrid);
        // Out of range values would not fit a byte. Adding 0.5 rounds: 0.5 becomes 128.
        const glm::vec4 color = glm::clamp(corners[i].premultiplied, 0.0f, 1.0f);
        m_quads->push_back({corners[i].position, uv, glm::u8vec4(color * 255.0f + 0.5f)});
    }
}

void Painter::SetQuadsTestDepth(bool test) {
    // One draw call has one depth state, so waiting quads go out under the old one.
    if (test != m_quadsTestDepth) Flush();
    m_quadsTestDepth = test;
}

void Painter::Flush() {
    if (m_quads->empty()) return;
    static gl::Program program(QuadSources().vertex, QuadSources().fragment);
    static gl::TriangleBuffer buffer(sizeof(QuadVertex),
                                     {{3, offsetof(QuadVertex, position)},
                                      {2, offsetof(QuadVertex, uv)},
                                      {4, offsetof(QuadVertex, color), gl::Attribute::Type::NormalizedByte}});
    (m_quadTexture ? *m_quadTexture : ShapePicture()).Bind();
    // Quads do not write depth, so among themselves the order in which they were added decides
    // what is on top.
    gl::SetState(gl::Blend::Premultiplied, m_quadsTestDepth ? gl::Depth::Test : gl::Depth::Off, gl::Cull::Off);
    program.Use();
    program.Set("viewProjection", m_view.ViewProjection());
    buffer.Upload(*m_quads, QuadIndices(m_quads->size() / 4));
    buffer.Draw();
    // Without this the next flush would draw the same quads again.
    m_quads->clear();
}

}  // namespace kinfolds::engine
