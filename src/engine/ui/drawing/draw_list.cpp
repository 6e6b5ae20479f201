/*
 * Gathers the triangles of a canvas on the processor and draws them in few calls. Add moves the
 * vertices to pixels, applies the state from above and either extends the last batch or opens a
 * new one. Flush uploads all vertices once, draws the batches in order and empties the list. Plain
 * shapes, pictures and glyphs share one shader that chooses by a number in the vertex, which is
 * what lets them share a batch.
 */
#include "engine/ui/drawing/draw_list.h"

#include <cstdint>
#include <numeric>

#include "engine/render/drawing/drawing_programs.h"
#include "engine/render/gl/gl.h"
#include "engine/render/gl/texture.h"
#include "engine/render/material.h"
#include "engine/ui/text/font.h"
#include "engine/ui/text/glyph_atlas.h"

namespace kinfolds::engine {
namespace {

// Positions arrive in pixels and are scaled to the range from -1 to 1: x = 50 on a target 200 wide
// becomes -0.5. The flat outputs are not interpolated, so the vertices of a triangle must agree on
// box size, radii and style. The texture and box coordinates travel in one vector, so that a
// single derivative serves both.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_outlineColor;
layout(location = 4) in vec4 a_box;
layout(location = 5) in vec4 a_radii;
layout(location = 6) in vec4 a_style;
uniform vec2 u_targetSize;
out vec4 v_color;
out vec4 v_outlineColor;
out vec4 v_place;
flat out vec2 v_halfSize;
flat out vec4 v_radii;
flat out vec4 v_style;
void main() {
    v_color = a_color;
    v_outlineColor = a_outlineColor;
    v_place = vec4(a_uv, a_box.xy);
    v_halfSize = a_box.zw;
    v_radii = a_radii;
    v_style = a_style;
    gl_Position = vec4(a_position / u_targetSize * 2.0 - 1.0, 0.0, 1.0);
})";

// Colours are premultiplied from the first step, so coverage scales all four channels. Style x
// chooses the source: above 1.5 a glyph, above 0.5 the picture, otherwise the plain colour. Style
// y is the outline's width for a box but thickens the strokes of a glyph; z softens the box's edge
// and w greys. A half size of zero skips the box. Edges are smoothed over a pixel: a distance of 0
// gives half coverage, half a pixel outside gives none. Recolouring follows greying, and the clip
// comes last.
constexpr const char* kFragmentShader = R"(
in vec4 v_color;
in vec4 v_outlineColor;
in vec4 v_place;
flat in vec2 v_halfSize;
flat in vec4 v_radii;
flat in vec4 v_style;
uniform sampler2D u_picture;
uniform sampler2D u_glyphs;
uniform vec2 u_field;  // the atlas's size and the range of its distances, in texels
uniform float u_glyphRows;  // how much taller the atlas is than the texture that holds its rows in use
uniform vec4 u_clip;   // centre and half size
uniform float u_clipRadius;
out vec4 o_color;

const vec3 Luma = vec3(0.299, 0.587, 0.114);

float BoxDistance(vec2 point, vec2 halfSize, float radius) {
    vec2 q = abs(point) - halfSize + radius;
    return min(max(q.x, q.y), 0.0) + length(max(q, 0.0)) - radius;
}

#ifdef RECOLOUR
uniform sampler2D u_ramp;
uniform vec4 u_multiply;
uniform vec4 u_add;
uniform vec4 u_levels;    // alpha, brightness, saturation, contrast
uniform vec2 u_switches;  // ramp, late multiply

vec4 Recolour(vec4 color) {
    vec3 rgb = color.rgb / max(color.a, 0.0001);
    if (u_switches.y < 0.5) rgb *= u_multiply.rgb;
    if (u_switches.x > 0.5) rgb = texture(u_ramp, vec2(dot(rgb, Luma), 0.5)).rgb;
    rgb = mix(vec3(dot(rgb, Luma)), rgb, 1.0 + u_levels.z);
    rgb = (rgb - 0.5) * (1.0 + u_levels.w) + 0.5 + u_levels.y;
    if (u_switches.y > 0.5) rgb *= u_multiply.rgb;
    return vec4(clamp(rgb + u_add.rgb, 0.0, 1.0), 1.0) * color.a * u_multiply.a * u_levels.x;
}
#endif

void main() {
    vec4 slope = dFdx(v_place);
    vec4 color = vec4(v_color.rgb * v_color.a, v_color.a);
    if (v_style.x > 1.5) {
        float inside = (textureLod(u_glyphs, v_place.xy * vec2(1.0, u_glyphRows), 0.0).r - 0.502) * u_field.y;
        color *= clamp((inside + v_style.y) / (length(slope.xy) * u_field.x) + 0.5, 0.0, 1.0);
    } else if (v_style.x > 0.5) {
        color *= texture(u_picture, v_place.xy, -0.5);
    }
    if (v_halfSize.x > 0.0) {
        vec2 side = v_place.z < 0.0 ? v_radii.xw : v_radii.yz;
        float outside = BoxDistance(v_place.zw, v_halfSize, v_place.w > 0.0 ? side.x : side.y);
        float pixel = length(slope.zw);
        if (v_style.y > 0.0) {
            vec4 outline = vec4(v_outlineColor.rgb * v_outlineColor.a, v_outlineColor.a);
            color = mix(color, outline, clamp((outside + v_style.y) / pixel + 0.5, 0.0, 1.0));
        }
        color *= clamp(0.5 - outside / (pixel + v_style.z), 0.0, 1.0);
    }
    float luma = dot(color.rgb, Luma);
    color.rgb = mix(color.rgb, luma * (1.0 - 0.3 * sin(3.14159 * luma)) * vec3(0.92, 0.96, 1.26), v_style.w);
#ifdef RECOLOUR
    color = Recolour(color);
#endif
    o_color = color * clamp(0.5 - BoxDistance(gl_FragCoord.xy - u_clip.xy, u_clip.zw, u_clipRadius), 0.0, 1.0);
})";

ProgramSources PlainSources() {
    return {kVertexShader, kFragmentShader};
}

// The define must stand before the shared text, where it switches on the recolouring parts.
ProgramSources RecolouringSources() {
    return {kVertexShader, std::string("#define RECOLOUR\n") + kFragmentShader};
}

// What drawing keeps on the graphics card from frame to frame.
struct Resources {
    gl::Program plain{PlainSources().vertex, PlainSources().fragment};
    gl::Program recolouring{RecolouringSources().vertex, RecolouringSources().fragment};
    // The list follows the shader's locations 0 to 6. The last entry reads four floats starting at
    // `fill`, so it also covers the three that follow it in the vertex; reordering those members
    // would mix up the style.
    gl::TriangleBuffer triangles{sizeof(UiVertex),
                                 {{2, offsetof(UiVertex, position)},
                                  {4, offsetof(UiVertex, color)},
                                  {2, offsetof(UiVertex, uv)},
                                  {4, offsetof(UiVertex, outlineColor)},
                                  {4, offsetof(UiVertex, inBox)},
                                  {4, offsetof(UiVertex, radii)},
                                  {4, offsetof(UiVertex, fill)}}};
    // Kept between frames so that its memory is reused.
    std::vector<std::uint32_t> indices;
};

// Sets every recolouring uniform each time, because the program keeps the values of the material
// drawn before. The defaults change nothing: multiply by 1, add 0, alpha 1 and no shift in the
// levels.
void SetRecolouring(gl::Program& program, const Material& material) {
    const std::shared_ptr<Texture> ramp = material.GetTexture("_ColorRampTex");
    (ramp ? ramp : Texture::White())->Bind(2);
    // Units 0 and 1 belong to the picture and the glyphs.
    program.Set("u_ramp", 2);
    program.Set("u_multiply", material.GetColor("_ColorMultiply", {1, 1, 1, 1}).ToVector());
    program.Set("u_add", material.GetColor("_ColorAdd", {0, 0, 0, 0}).ToVector());
    program.Set("u_levels",
                Vector4(material.GetFloat("_Alpha", 1), material.GetFloat("_BrightnessAmount", 0),
                        material.GetFloat("_SaturationAmount", 0), material.GetFloat("_ContrastAmount", 0)));
    // Without a ramp its switch stays 0 whatever the material says; otherwise the white texture
    // would turn every colour white.
    program.Set("u_switches",
                Vector2(ramp ? material.GetFloat("_ColorRampEnabled", 0) : 0, material.GetFloat("_LateMultiply", 0)));
}

void DrawBatch(Resources& resources, const DrawList::Batch& batch, Vector2 targetSize) {
    gl::Program& program = batch.material ? resources.recolouring : resources.plain;
    program.Use();
    if (batch.material) SetRecolouring(program, *batch.material);
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    atlas.Picture().Bind(1);
    (batch.picture ? batch.picture : Texture::White())->Bind(0);
    program.Set("u_picture", 0);
    program.Set("u_glyphs", 1);
    // The distances reach the spread to either side of a glyph's edge, so the whole range is twice
    // that.
    program.Set("u_field", Vector2(GlyphAtlas::kSize, 2 * Font::kFieldSpread));
    program.Set("u_glyphRows", atlas.RowScale());
    program.Set("u_targetSize", targetSize);
    // Turns corners into centre and half size: a clip from x = 100 to 300 gives 200 and 100.
    program.Set("u_clip", Vector4(batch.clip.max + batch.clip.min, batch.clip.max - batch.clip.min) / 2.0f);
    program.Set("u_clipRadius", batch.clip.radius);
    resources.triangles.Draw(batch.first, batch.count);
}

Color Shaded(const Color& color, const DrawState& state) {
    return {color.r * state.brightness, color.g * state.brightness, color.b * state.brightness, color.a * state.alpha};
}

}  // namespace

std::vector<ProgramSources> DrawListPrograms() {
    return {PlainSources(), RecolouringSources()};
}

// Only the last batch is a candidate, since joining an earlier one would change what is drawn over
// what. Materials are compared by pointer, clips by value.
void DrawList::Add(const UiMesh& mesh, const Matrix4& toPixels, const DrawState& state,
                   std::shared_ptr<Texture> picture, std::shared_ptr<const Material> material) {
    if (mesh.empty()) return;
    const Batch* last = m_batches.empty() ? nullptr : &m_batches.back();
    const bool joins = last && last->clip == state.clip && last->material == material &&
                       (!picture || !last->picture || last->picture == picture);
    if (!joins) m_batches.push_back({m_vertices.size(), 0, nullptr, std::move(material), state.clip});
    // A batch without a picture takes the first that comes along. A box, a text and icon A thus
    // share one batch, and a different icon B opens the second. `last` may dangle after the push
    // above, hence back().
    if (picture) m_batches.back().picture = std::move(picture);
    m_batches.back().count += mesh.size();

    for (UiVertex vertex : mesh) {
        // Transforming here, and not by a uniform, lets graphics with different transforms share a
        // batch.
        vertex.position = Vector2(toPixels * Vector4(vertex.position, 0, 1));
        vertex.color = Shaded(vertex.color, state);
        vertex.outlineColor = Shaded(vertex.outlineColor, state);
        // The stronger greyness wins; the two do not add up.
        vertex.greyness = std::max(vertex.greyness, state.greyness);
        m_vertices.push_back(vertex);
    }
}

void DrawList::Flush(Vector2 targetSize) {
    if (m_batches.empty()) return;
    // Built at the first flush that has something to draw, because it needs a GL context, and then
    // shared by all lists.
    static Resources resources;
    resources.indices.resize(m_vertices.size());
    // No vertex is shared between triangles, so the indices just count up, and a batch's first and
    // count hold for vertices and indices alike.
    std::iota(resources.indices.begin(), resources.indices.end(), 0);
    resources.triangles.Upload(m_vertices, resources.indices);

    // The blend mode matches the premultiplied output of the shader. Culling is off so that a
    // mirroring transform, which reverses the winding, does not hide anything.
    gl::SetState(gl::Blend::Premultiplied, gl::Depth::Off, gl::Cull::Off);
    for (const Batch& batch : m_batches) {
        DrawBatch(resources, batch, targetSize);
    }
    Clear();
}

// Also drops the batches' hold on their textures and materials.
void DrawList::Clear() {
    m_vertices.clear();
    m_batches.clear();
}

}  // namespace kinfolds::engine
