/*
 * Draws the surroundings of a scene: a gradient behind everything, a round paved floor and a ring
 * of models. Sky and HexGround each set the GL state and their own shader program, then draw a
 * simple mesh that is built once and given its final shape in the vertex shader. Backdrop instead
 * draws one quarter model at up to four turns about its object, and chooses by the level direction
 * of the view which quarters, and which run of their pieces, are drawn. The shader programs are
 * built at the first draw, so a GL context must exist by then.
 */
#include "engine/render/scenery.h"

#include <algorithm>
#include <glm/gtx/transform.hpp>

#include "engine/render/drawing/drawing_programs.h"
#include "engine/render/drawing/painter.h"
#include "engine/render/model/model.h"
#include "engine/render/model/shapes.h"

namespace kinfolds::engine {
namespace {

constexpr int BackdropQuarters = 4;
// A little over half a quarter. The far rim that a view takes in is about three times as wide as its own angle.
constexpr float BackdropReachDegrees = 50;
// How far round from the way the view looks a piece of the scenery may stand. Beyond this the rim comes towards the
// camera, and a wide view would show its houses standing on the paving at the bottom corners as tall slabs.
constexpr float BackdropPieceReachDegrees = 90;

// Depth 1 puts the gradient on the far plane, behind whatever has been drawn. The height runs from
// 0 at the bottom of the display to 1 at the top.
constexpr const char* SkyVertexShader = R"(
layout(location = 0) in vec3 position;
out float height;
void main() {
    gl_Position = vec4(position.xy, 1.0, 1.0);
    height = position.y * 0.5 + 0.5;
}
)";

// The horizon colour holds up to height 0.7, the middle one is reached at 0.83 and the top one at
// 1. At 0.765 the result is half horizon, half middle.
constexpr const char* SkyFragmentShader = R"(
in float height;
uniform vec4 top;
uniform vec4 middle;
uniform vec4 horizon;
out vec4 result;
void main() {
    vec4 low = mix(horizon, middle, clamp((height - 0.7) / 0.13, 0.0, 1.0));
    result = mix(low, top, clamp((height - 0.83) / 0.17, 0.0, 1.0));
}
)";

// Vertices on the camera's side go out four times as far, so a radius of 17 reaches 68 there. The
// place is measured in tile radii, and the distance in paved radii from the middle, negative
// towards the camera.
constexpr const char* GroundVertexShader = R"(
layout(location = 0) in vec3 position;
uniform mat4 placement;
uniform vec3 radii;
uniform vec2 away;
out vec2 place;
out float distance;
void main() {
    vec2 local = position.xz * radii.z * (dot(position.xz, away) < 0.0 ? 4.0 : 1.0);
    gl_Position = placement * vec4(local.x, 0.0, local.y, 1.0);
    place = local / radii.x;
    distance = dot(local, away) / radii.y;
}
)";

// Hexagon centres form two rectangular lattices; a point belongs to the nearer of its two candidates.
constexpr const char* GroundFragmentShader = R"(
in vec2 place;
in float distance;
uniform vec3 radii;
uniform vec4 tile;
uniform vec4 otherTile;
uniform vec4 joint;
uniform vec4 rim;
uniform vec4 haze;
out vec4 result;
void main() {
    const vec2 cell = vec2(1.7320508, 3.0);
    vec2 first = (fract(place / cell + 0.5) - 0.5) * cell;
    vec2 second = (fract(place / cell) - 0.5) * cell;
    vec2 offset = dot(first, first) < dot(second, second) ? first : second;
    vec2 id = floor((place - offset) * vec2(1.1547, 0.66667) + 0.5);
    float shade = fract(dot(id, vec2(0.377, 0.613)) + id.x * id.y * 0.271);
    float inside = 0.866 - max(abs(offset.x), dot(abs(offset), vec2(0.5, 0.866)));
    float blur = fwidth(place.y) + fwidth(place.x);
    vec3 color = mix(joint.rgb, mix(tile.rgb, otherTile.rgb, shade * shade), clamp((inside - 0.045) / blur * 2.0 + 0.5, 0.0, 1.0));
    color = mix(color, haze.rgb, clamp(distance, 0.0, 1.0) * haze.a);
    bool onRim = dot(place, place) * radii.x * radii.x > radii.y * radii.y;
    result = vec4(onRim ? rim.rgb : color, 1.0);
}
)";

const Mesh& WholeDisplay() {
    static Mesh mesh;
    if (mesh.triangles.empty()) AppendSurface(mesh, shapes::Panel(Vector2(2)), {});
    return mesh;
}

// The cone's sides alone make the disc, since the shader ignores height. Their shared tip falls on
// the middle, which stays put when the camera's side is stretched.
const Mesh& UnitDisc() {
    static Mesh mesh;
    if (mesh.triangles.empty()) {
        Shape cone = shapes::Cone({2, 1, 2}, 32);
        std::erase_if(cone.faces, [](const std::vector<int>& face) { return face.size() != 3; });
        AppendSurface(mesh, cone, {});
    }
    return mesh;
}

}  // namespace

std::vector<ProgramSources> SceneryPrograms() {
    return {{SkyVertexShader, SkyFragmentShader}, {GroundVertexShader, GroundFragmentShader}};
}

void Sky::Describe(Fields<Sky>& fields) {
    fields.Required("top", &Sky::top);
    fields.Required("middle", &Sky::middle);
    fields.Required("horizon", &Sky::horizon);
}

void Sky::Draw(Painter& painter) {
    static gl::Program program(SkyVertexShader, SkyFragmentShader);
    painter.Flush();
    gl::SetState(gl::Blend::Off, gl::Depth::Test, gl::Cull::Off);
    program.Use();
    program.Set("top", top.ToVector());
    program.Set("middle", middle.ToVector());
    program.Set("horizon", horizon.ToVector());
    WholeDisplay().Draw();
}

void HexGround::Describe(Fields<HexGround>& fields) {
    fields.Optional("tileRadius", &HexGround::tileRadius);
    fields.Optional("pavedRadius", &HexGround::pavedRadius);
    fields.Optional("radius", &HexGround::radius);
    fields.Required("tile", &HexGround::tile);
    fields.Required("otherTile", &HexGround::otherTile);
    fields.Required("joint", &HexGround::joint);
    fields.Required("rim", &HexGround::rim);
    fields.Optional("haze", &HexGround::haze);
}

void HexGround::Draw(Painter& painter) {
    static gl::Program program(GroundVertexShader, GroundFragmentShader);
    // The shader compares this with the mesh's own positions, so it must be in the ground's space;
    // otherwise a turned ground would stretch the wrong side.
    const Vector3 forward = GetTransform().InverseTransformVector(painter.Forward());
    painter.Flush();
    gl::SetState(gl::Blend::Off, gl::Depth::TestAndWrite, gl::Cull::Off);
    program.Use();
    program.Set("placement", painter.View().ViewProjection() * GetTransform().LocalToWorld());
    program.Set("radii", Vector3(tileRadius, pavedRadius, radius));
    program.Set("away", Vector2(forward.x, forward.z));
    program.Set("tile", tile.ToVector());
    // The shade is squared, so most tiles lean towards the first colour. The tile centred at
    // (0.866, 1.5) has id (1, 1) and shade 0.261, which takes about 7% of this one.
    program.Set("otherTile", otherTile.ToVector());
    program.Set("joint", joint.ToVector());
    program.Set("rim", rim.ToVector());
    program.Set("haze", haze.ToVector());
    UnitDisc().Draw();
}

void Backdrop::Draw(Painter& painter) {
    if (!model) return;
    const Vector3 view = painter.Forward() * Vector3(1, 0, 1);
    const float halfView = glm::degrees(std::atan(1 / painter.View().projection[0][0]));
    for (int quarter = 0; quarter < BackdropQuarters; ++quarter) {
        const Matrix4 placement =
            GetTransform().LocalToWorld() * glm::rotate(glm::radians(90.0f * static_cast<float>(quarter)), kUp);
        // With a half view of 15 degrees the limit is 95. The cap of 125 leaves out the quarter
        // behind a level ring: the farthest of four is at least 135 degrees away.
        if (Angle(view, Vector3(placement[2])) > std::min(BackdropReachDegrees + 3 * halfView, 125.0f)) continue;
        const auto [begin, end] = PiecesInView(view, placement);
        if (begin == end) continue;
        DrawPosed(painter, std::span(&placement, 1), GraphicsSettings::Get().qualityLevel > 0, begin, end);
    }
}

std::pair<std::size_t, std::size_t> Backdrop::PiecesInView(Vector3 view, const Matrix4& placement) const {
    const std::vector<float>& angles = model->rimAngles;
    // Without angles there is nothing to choose by, so the whole quarter is shown.
    if (angles.empty()) return {0, model->pieces.size()};
    // The way the view looks, as an angle along the quarter's own circle, and the pieces within reach of it.
    const float looking = std::atan2(glm::dot(view, Vector3(placement[0])), glm::dot(view, Vector3(placement[2])));
    const float reach = glm::radians(BackdropPieceReachDegrees);
    // Both searches need the angles in radians and ascending, one for each piece in the same
    // order. Looking 100 degrees round from the quarter's middle, the run starts at 10 degrees and
    // drops the pieces before it.
    const auto from = std::ranges::lower_bound(angles, looking - reach);
    const auto to = std::ranges::upper_bound(angles, looking + reach);
    return {static_cast<std::size_t>(from - angles.begin()), static_cast<std::size_t>(to - angles.begin())};
}

}  // namespace kinfolds::engine
