/*
 * Turns a model document into joints and pieces, and those into meshes. Loading first merges the
 * file with the one it uses, then reads joints before parts, because each part list is matched to
 * a joint by name. The order of the pieces matters from then on: the start lists of the surface
 * and hull and the rim angles are all indexed by piece number. Meshes, rest pose and bounds are
 * built by const methods on first use and then kept, so joints and pieces must not change after
 * that.
 */
#include "engine/render/model/model.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/transform.hpp>
#include <numeric>

#include "base/format.h"
#include "base/random.h"
#include "engine/assets/fields.h"
#include "engine/assets/use_chain.h"
#include "engine/render/drawing/painter.h"
#include "engine/render/model/shapes.h"

namespace kinfolds::engine {
namespace {

constexpr int DeepestNesting = 16;
constexpr int FewestSidesOfACurve = 5;
const Matrix4 MirrorX = glm::scale(Vector3(-1, 1, 1));

// The file's sections, laid over those of the file that it uses.
Node ReadWithBase(const std::string& address, UseChain& uses) {
    // The check runs on each file of the chain by itself, before merging, so a wrong section is
    // reported against the file that holds it.
    const Node own = Assets::Document(address);
    own.AllowOnly({"use", "portrait", "around", "joints", "colors", "groups", "parts"});
    if (!own["use"]) return own;

    uses.Follow(address, own["use"]);
    const Node base = ReadWithBase(own["use"].As<AssetReference>().Address(), uses);
    uses.Leave();
    std::vector<Node::Entry> joints;
    // Joints are merged one by one with the joint of the same name below, so a file can move a
    // joint with just "at" and keep its parent. Colours, groups and part lists are merged by name
    // alone, and an entry of the same name replaces the whole earlier one.
    for (const auto& [name, joint] : own["joints"].Entries()) {
        joints.push_back({name, base["joints"][name].MergedWith(joint)});
    }
    return base.MergedWith(own).MergedWith(
        own.WithEntries({{"joints", base["joints"].MergedWith(own.WithEntries(joints))},
                         {"colors", base["colors"].MergedWith(own["colors"])},
                         {"groups", base["groups"].MergedWith(own["groups"])},
                         {"parts", base["parts"].MergedWith(own["parts"])}}));
}

// The first key found decides the shape, in the order tested here. Having none of them is no
// error: the empty result tells the caller that the part is a group.
std::optional<Shape> ReadPrimitive(const Node& part, int sides) {
    if (const Node size = part["box"]) return shapes::Box(size.As<Vector3>(), part.Get("round", 0.0f));
    if (const Node size = part["ball"]) return shapes::Ball(size.As<Vector3>(), sides);
    if (const Node size = part["dome"]) return shapes::Dome(size.As<Vector3>(), sides);
    if (const Node size = part["cylinder"]) return shapes::Cylinder(size.As<Vector3>(), sides);
    if (const Node size = part["cone"]) return shapes::Cone(size.As<Vector3>(), sides);
    if (const Node size = part["ring"]) return shapes::Ring(size.As<Vector3>(), sides);
    if (const Node size = part["panel"]) return shapes::Panel(size.As<Vector2>());
    const Node outline = part["plate"];
    if (!outline) return std::nullopt;
    if (outline.Items().size() < 3) outline.Fail("a plate needs at least 3 points");
    return shapes::Plate(outline.As<std::vector<Vector2>>(), part.Get("depth", 0.05f));
}

using PartShape = Model::PartShape;

// A figure's meshes live as long as its model, so their lists give back the room they grew into.
void FitToSize(Mesh& mesh) {
    mesh.vertices.shrink_to_fit();
    mesh.triangles.shrink_to_fit();
    mesh.normals.shrink_to_fit();
    mesh.uv.shrink_to_fit();
    mesh.colors.shrink_to_fit();
    mesh.joints.shrink_to_fit();
}

// Null for a part that is a group.
std::shared_ptr<const PartShape> ReadShapes(const Node& part) {
    const int sides = part.Get("sides", 8);
    if (sides < 3) part.Fail("a shape needs at least 3 sides");
    // The part is captured by value because this function outlives the call: it is kept in the
    // PartShape and may run long after loading.
    const auto read = [part](int count) -> std::shared_ptr<const Shape> {
        std::optional<Shape> shape = ReadPrimitive(part, count);
        if (shape && part["taper"]) shapes::Taper(*shape, part["taper"].As<float>());
        return shape ? std::make_shared<Shape>(std::move(*shape)) : nullptr;
    };
    const std::shared_ptr<const Shape> plain = read(sides);
    if (!plain) return nullptr;
    // Only a part that states its sides gets a finer close-up. With "sides" 6 it is remade with
    // 12; with 4 it stays a square, and a part without the key keeps the default 8 at both
    // details.
    const bool isCurved = part["sides"] && sides >= FewestSidesOfACurve && !part.Get("facets", false);
    return std::make_shared<PartShape>(
        plain, isCurved ? [read, sides] { return read(sides * 2); } : std::function<std::shared_ptr<const Shape>()>());
}

class ModelReader {
public:
    ModelReader(Model& model, Node file) : m_model(model), m_file(std::move(file)) {}

    void Read() {
        const Node portrait = m_file["portrait"];
        portrait.AllowOnly({"centre", "span"});
        m_model.portraitCentre = portrait.Get("centre", m_model.portraitCentre);
        m_model.portraitSpan = portrait.Get("span", m_model.portraitSpan);
        // A parent must already be in the list when its child is read, so the order of the entries
        // in the document counts.
        for (const auto& [name, joint] : m_file["joints"].Entries()) {
            ReadJoint(name, joint);
        }
        for (const auto& [key, parts] : m_file["parts"].Entries()) {
            // What follows a dot only tells lists apart, so that another file can replace one of them.
            const std::string joint = key.substr(0, key.find('.'));
            // Without a skeleton the keys only name lists, and all parts go to joint 0, which is
            // the single identity matrix that RestPose supplies.
            if (m_model.joints.empty()) {
                ReadParts(parts, {});
            } else if (FindJoint(joint) >= 0) {
                ReadParts(parts, {.joint = FindJoint(joint)});
            } else {
                // A name that is not a joint itself stands for a pair: "arm" is read once for
                // "armR" and once, mirrored, for "armL". The second reading draws new random
                // numbers, so parts that use jitter, vary or chance can differ between the sides.
                ReadParts(parts, {.joint = RequireJoint(joint + "R", parts)});
                ReadParts(parts, {.placement = MirrorX, .joint = RequireJoint(joint + "L", parts)});
            }
        }
        if (m_file["around"]) SortAlongRim();
    }

private:
    // What a part takes over from the group that it is in.
    struct Context {
        Matrix4 placement{1};
        int joint = 0;
        Color color;
        int depth = 0;
        // Where along the circle the outermost part that holds it stands, in radians from the model's forward.
        float rimAngle = 0;
    };

    int FindJoint(const std::string& name) const {
        const auto found = std::ranges::find(m_model.joints, name, &Model::Joint::name);
        return found == m_model.joints.end() ? -1 : static_cast<int>(found - m_model.joints.begin());
    }

    int RequireJoint(const std::string& name, const Node& origin) const {
        if (FindJoint(name) < 0) origin.Fail(Format("there is no joint '{0}'", name));
        return FindJoint(name);
    }

    // Adds one joint, or for a pair a right one at the given place and a left one with x negated.
    // A pair "hand" at (0.2, 0, 0) gives "handR" at 0.2 and "handL" at -0.2.
    void ReadJoint(const std::string& name, const Node& joint) {
        joint.AllowOnly({"parent", "at", "pair"});
        const auto parent = joint.Get<std::string>("parent", "");
        const auto add = [&](const std::string& side, float x) {
            // A joint of the same side is preferred as parent, so "handL" hangs from "armL" if
            // there is one, and otherwise from an unpaired "arm".
            const std::string parentName = FindJoint(parent + side) >= 0 ? parent + side : parent;
            m_model.joints.push_back({name + side, parent.empty() ? -1 : RequireJoint(parentName, joint),
                                      joint.Get("at", Vector3(0)) * Vector3(x, 1, 1)});
        };
        const bool pair = joint.Get("pair", false);
        add(pair ? "R" : "", 1);
        if (pair) add("L", -1);
        if (m_model.joints.size() > Painter::MaxJoints) joint.Fail("the model has too many joints");
    }

    void ReadParts(const Node& parts, const Context& context) {
        // Each list inside a part is one level deeper, whether it is a named group or written in
        // place. The limit ends the recursion of a group that leads back to itself, and also
        // bounds honest nesting.
        if (context.depth > DeepestNesting) parts.Fail("the group contains itself");
        for (const Node& part : parts.Items()) {
            ReadPart(part, context);
        }
    }

    void ReadPart(const Node& part, const Context& outer) {
        part.AllowOnly({"box",    "ball",   "dome",   "cylinder", "cone", "ring",   "panel", "plate", "group", "parts",
                        "sides",  "round",  "taper",  "depth",    "at",   "turn",   "scale", "color", "glow",  "line",
                        "facets", "mirror", "repeat", "step",     "spin", "jitter", "vary",  "chance"});
        // The shape is made once and shared by all copies and mirror images of the part, so they
        // also share one close-up.
        const std::shared_ptr<const PartShape> shape = ReadShapes(part);
        for (int copy = 0; copy < part.Get("repeat", 1); ++copy) {
            // A number is drawn for each copy even if the part has no "chance". Since all parts
            // share one random sequence, adding, removing or reordering draws anywhere here moves
            // the scattered parts that are read later.
            if (m_random.Value() > part.Get("chance", 1.0f)) continue;
            const Matrix4 local = Placement(part, static_cast<float>(copy), outer.depth == 0);
            // The colour is read anew for each copy, so a list of colours can give each copy a
            // different one. A part without a colour inherits that of its group.
            Context inner{outer.placement * local, outer.joint, part["color"] ? ReadColor(part["color"]) : outer.color,
                          outer.depth + 1, outer.rimAngle};
            if (outer.depth == 0) inner.rimAngle = RimAngleOf(inner.placement);
            Emit(part, shape, inner);
            if (!part.Get("mirror", false)) continue;
            // Mirroring happens in the space of the enclosing group, across its x = 0 plane, and
            // reuses `local`: a part jittered to x = 2.1 gets its twin at exactly -2.1.
            inner.placement = outer.placement * MirrorX * local;
            // A mirrored copy of an outermost part stands as far round the other way.
            if (outer.depth == 0) inner.rimAngle = RimAngleOf(inner.placement);
            Emit(part, shape, inner);
        }
    }

    void Emit(const Node& part, const std::shared_ptr<const PartShape>& shape, const Context& context) {
        if (shape) {
            // Alpha serves as a flag here, 0 for a glowing part and 1 for others, so the alpha of
            // the colour itself does not reach the piece.
            const Vector4 color = context.color.WithAlpha(part.Get("glow", false) ? 0 : 1).ToVector();
            m_model.pieces.push_back({shape,
                                      {context.placement, color, context.joint, part.Get("facets", false)},
                                      part.Get("line", !part["panel"])});
            // Must be pushed together with the piece, since SortAlongRim pairs the two lists by
            // index.
            m_rimAngles.push_back(context.rimAngle);
        } else if (const Node group = part["group"]) {
            if (!m_file["groups"][group.Text()]) group.Fail(Format("there is no group '{0}'", group.Text()));
            ReadParts(m_file["groups"][group.Text()], context);
        } else {
            ReadParts(part.Require("parts"), context);
        }
    }

    // Builds the matrix of one copy, which scales first, then turns, then moves. Copy 0 has
    // neither spin nor step; copy 3 is turned by three times the spin and shifted by three steps.
    Matrix4 Placement(const Node& part, float copy, bool outermost) {
        const Quaternion spin = Euler(part.Get("spin", Vector3(0)) * copy);
        // The braces fix the order of the three draws as x, y, z, which plain function arguments
        // would not. They are drawn even without jitter, to keep the sequence the same.
        const Vector3 wobble{m_random.Range(-1.0f, 1.0f), m_random.Range(-1.0f, 1.0f), m_random.Range(-1.0f, 1.0f)};
        // The spin swings "at" around the origin of the group, while "step" is added unturned:
        // with both, copies climb like a spiral stair.
        const Vector3 position = spin * part.Get("at", Vector3(0)) + part.Get("step", Vector3(0)) * copy +
                                 part.Get("jitter", Vector3(0)) * wobble;
        const Vector2 vary = part.Get("vary", Vector2(1));
        return (outermost && m_file["around"] ? OnRim(position) : glm::translate(position)) *
               glm::mat4_cast(spin * Euler(part.Get("turn", Vector3(0)))) *
               glm::scale(part.Get("scale", Vector3(1)) * m_random.Range(vary.x, vary.y));
    }

    // Zero is along z and the angle grows towards x, within -pi to pi. A part more than half way
    // round therefore gets a negative angle and sorts to the front.
    static float RimAngleOf(const Matrix4& placement) { return std::atan2(placement[3].x, placement[3].z); }

    // So that the pieces within an angle of the circle form one run of the meshes. A stall or a house keeps its
    // pieces together, at the place of the outermost part that holds them.
    void SortAlongRim() {
        std::vector<std::size_t> order(m_model.pieces.size());
        std::iota(order.begin(), order.end(), 0);
        // The sort must be stable: pieces of one outermost part have equal angles and stay
        // together in the order in which they were read. Sorting indices lets the pieces and their
        // angles be moved alike.
        std::ranges::stable_sort(order, std::less{}, [this](std::size_t piece) { return m_rimAngles[piece]; });
        std::vector<Model::Piece> pieces;
        for (const std::size_t piece : order) {
            pieces.push_back(std::move(m_model.pieces[piece]));
            m_model.rimAngles.push_back(m_rimAngles[piece]);
        }
        m_model.pieces = std::move(pieces);
    }

    // x is the way along a circle around the origin and z the way out from it.
    Matrix4 OnRim(Vector3 position) const {
        // x is a length of arc measured on the circle itself: with a radius of 10, x = 5 stands
        // 0.5 radians round, whatever z is.
        const auto radius = m_file["around"].As<float>();
        return glm::rotate(position.x / radius, kUp) * glm::translate(Vector3(0, position.y, radius + position.z));
    }

    // A name from the file's colours, which may stand for another, any other colour, or a list to pick from.
    Color ReadColor(Node color) {
        if (color.IsList() && !color.Items().empty()) {
            color = Node(color.Items()[m_random.Range(0, static_cast<int>(color.Items().size()))]);
        }
        // A name in the file's colours wins over any meaning it has elsewhere. The bound on the
        // steps stops two names that stand for each other from looping for ever.
        for (int depth = 0; depth < DeepestNesting && m_file["colors"][color.Text()]; ++depth) {
            color = m_file["colors"][color.Text()];
        }
        return color.As<Color>();
    }

    Model& m_model;
    Node m_file;
    // For each piece, its Context::rimAngle.
    std::vector<float> m_rimAngles;
    // Always the same, so that scattered props stand in the same places in every run.
    Random m_random{1};
};

}  // namespace

std::shared_ptr<Asset> Model::Load(const std::string& address, const Path&) {
    auto model = std::make_shared<Model>();
    UseChain uses("models");
    ModelReader(*model, ReadWithBase(address, uses)).Read();
    return model;
}

// Without a maker the close-up is the battle shape itself, so At never calls an empty function.
// The test reads the member, not the moved-from argument, and so needs m_makeCloseUp to be
// declared before m_closeUp.
Model::PartShape::PartShape(std::shared_ptr<const Shape> battle,
                            std::function<std::shared_ptr<const Shape>()> makeCloseUp)
    : m_battle(std::move(battle)),
      m_makeCloseUp(std::move(makeCloseUp)),
      m_closeUp(m_makeCloseUp ? nullptr : m_battle) {}

const Shape& Model::PartShape::At(Detail detail) const {
    if (detail == Detail::Battle) return *m_battle;
    // The exchange drops the maker, and with it the document node that it captured, once it has
    // done its work.
    if (!m_closeUp) m_closeUp = std::exchange(m_makeCloseUp, nullptr)();
    return *m_closeUp;
}

const Mesh& Model::Surface(Detail detail) const {
    const auto level = static_cast<std::size_t>(detail);
    if (!m_surfaces[level]) {
        m_surfaces[level] = std::make_unique<Mesh>();
        m_surfaceStarts[level].clear();
        for (const Piece& piece : pieces) {
            // Recorded before the piece is appended. With the end added after the loop there is
            // one entry more than pieces, and piece i covers the entries from start i up to start
            // i + 1.
            m_surfaceStarts[level].push_back(m_surfaces[level]->triangles.size());
            AppendSurface(*m_surfaces[level], piece.shape->At(detail), piece.style);
        }
        m_surfaceStarts[level].push_back(m_surfaces[level]->triangles.size());
        FitToSize(*m_surfaces[level]);
    }
    return *m_surfaces[level];
}

const Mesh& Model::Hull(Detail detail) const {
    const auto level = static_cast<std::size_t>(detail);
    if (!m_hulls[level]) {
        m_hulls[level] = std::make_unique<Mesh>();
        m_hullStarts[level].clear();
        for (const Piece& piece : pieces) {
            m_hullStarts[level].push_back(m_hulls[level]->triangles.size());
            // A piece without an outline still has its start recorded, which gives it an empty run
            // and keeps the list indexed by piece number.
            if (piece.outlined) AppendHull(*m_hulls[level], piece.shape->At(detail), piece.style);
        }
        m_hullStarts[level].push_back(m_hulls[level]->triangles.size());
        FitToSize(*m_hulls[level]);
    }
    return *m_hulls[level];
}

namespace {

// Clamps both ends, so a huge `end` means up to the last piece and a `begin` past it gives an
// empty run. With starts 0, 12, 30, 36, pieces 1 up to 3 give start 12 and length 24.
IndexSpan SpanOf(const std::vector<std::size_t>& starts, std::size_t begin, std::size_t end) {
    end = std::min(end, starts.size() - 1);
    begin = std::min(begin, end);
    return {starts[begin], starts[end] - starts[begin]};
}

}  // namespace

IndexSpan Model::SurfaceSpan(std::size_t begin, std::size_t end, Detail detail) const {
    // Called for its effect: the starts are empty until the mesh of this detail has been built.
    Surface(detail);
    return SpanOf(m_surfaceStarts[static_cast<std::size_t>(detail)], begin, end);
}

IndexSpan Model::HullSpan(std::size_t begin, std::size_t end, Detail detail) const {
    Hull(detail);
    return SpanOf(m_hullStarts[static_cast<std::size_t>(detail)], begin, end);
}

const std::vector<Matrix4>& Model::RestPose() const {
    if (!m_restPose.empty()) return m_restPose;
    for (const Joint& joint : joints) {
        // The parent's matrix is already in the list because parents precede their children.
        // Joints only shift: a child at y = 0.5 under a root at y = 1 rests at 1.5.
        m_restPose.push_back((joint.parent < 0 ? Matrix4(1) : m_restPose[joint.parent]) *
                             glm::translate(joint.position));
    }
    // Pieces of a model without joints look up joint 0, so there has to be a matrix for it.
    if (m_restPose.empty()) m_restPose.emplace_back(1);
    return m_restPose;
}

Bounds Model::RestBounds() const {
    if (m_bounds) return *m_bounds;
    const std::vector<Matrix4>& pose = RestPose();
    for (const Piece& piece : pieces) {
        const Matrix4 placement = pose[piece.style.joint] * piece.style.placement;
        // The battle shape is measured so that asking for bounds does not cause close-ups to be
        // made.
        for (const Vector3& local : piece.shape->At(Detail::Battle).points) {
            const Vector3 point = placement * Vector4(local, 1);
            // The first point starts the bounds; starting from an empty box would draw the origin
            // into them.
            if (!m_bounds) m_bounds = Bounds{point, point};
            m_bounds->Encapsulate({point, point});
        }
    }
    return m_bounds.value_or(Bounds{});
}

}  // namespace kinfolds::engine
