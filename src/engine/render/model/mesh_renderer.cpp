/*
 * Draws models, jointed figures and the soft shadows under them. A renderer first decides whether
 * it is shown, then builds one matrix for each joint, and hands these to the painter with the
 * surface and, for solid lit models, the outline. A figure differs only in its pose: it ties the
 * model's joints to scene objects on waking, and reads their transforms at each draw. The layer
 * picks the level of detail, and the shift that applies only to drawing is added to poses, bounds
 * and shadows alike.
 */
#include "engine/render/model/mesh_renderer.h"

#include <cmath>

#include "engine/render/drawing/painter.h"
#include "engine/render/gl/texture.h"
#include "engine/render/model/model.h"
#include "engine/scene/math.h"

namespace kinfolds::engine {
namespace {

// Model units for one unit of "outlineWidth".
constexpr float OutlineUnit = 0.18f;
// With OutlineUnit this makes a line of 0.2 * 0.18 = 0.036 model units, or about 0.022 in a
// close-up.
constexpr float InkWidth = 0.2f;
// A figure on a screen is shown much larger than in a battle.
constexpr float CloseUpLineScale = 0.6f;
// Height above y = 0 at which shadows lie, so that they don't share a depth with ground drawn
// there.
constexpr float ShadowLift = 0.03f;

bool IsOnScreenLayer(const Component& component) {
    return component.GetSceneObject().Layer() == NameToLayer("UI");
}

// A span fits only the mesh of its own detail, so surface, hull and their spans must all be asked
// for with this one value.
Model::Detail DetailOf(const Component& component) {
    return IsOnScreenLayer(component) ? Model::Detail::CloseUp : Model::Detail::Battle;
}

}  // namespace

void MeshRenderer::Describe(Fields<MeshRenderer>& fields) {
    fields.Base<Renderer>();
    fields.Optional("model", &MeshRenderer::model);
    fields.Optional("color", &MeshRenderer::color);
    fields.Optional("upright", &MeshRenderer::upright);
    fields.Optional("reach", &MeshRenderer::reach);
    fields.Optional("whole", &MeshRenderer::whole);
}

Bounds MeshRenderer::WorldBounds() const {
    if (!model) return Renderer::WorldBounds();
    // Uses the rest pose, so joints that have been moved don't change the box.
    Bounds bounds = model->RestBounds().Transformed(GetTransform().LocalToWorld());
    bounds.min += drawnShift;
    bounds.max += drawnShift;
    return bounds;
}

int MeshRenderer::Queue() const {
    const bool seeThrough = (ShownTint() * color).a < 1 || SharedMaterial().shader == "Additive";
    // Being see-through can only raise the queue: 2000 with an alpha of 0.5 becomes 3000, while
    // 3100 stays. DrawPosed takes its blending from this result too.
    return std::max(SharedMaterial().renderQueue, seeThrough ? Material::TransparentQueue : 0);
}

void MeshRenderer::Draw(Painter& painter) {
    if (!model || !IsShownTo(painter)) return;
    // Reused by every renderer, so that posing a figure allocates nothing.
    static std::vector<Matrix4> pose;
    // Empties the shared list before filling it, so nothing is left over from the renderer drawn
    // before.
    Pose(pose);
    DrawPosed(painter, pose, true);
}

bool MeshRenderer::IsShownTo(const Painter& painter) const {
    if (reach <= 0 && !whole) return true;
    const Bounds bounds = WorldBounds();
    if (reach > 0) {
        // Both directions are flattened onto the ground, so the camera's tilt doesn't matter. A
        // part lying from its origin the way the camera looks has angle 0 and stays; one lying
        // back towards the camera has the widest angle and goes first. Without a direction to
        // compare, the part stays.
        const Vector3 out = (bounds.Center() - GetTransform().Position()) * Vector3(1, 0, 1);
        const Vector3 view = painter.Forward() * Vector3(1, 0, 1);
        if (glm::length(out) > 0 && glm::length(view) > 0 && Angle(view, out) > reach) return false;
    }
    if (whole) {
        const Matrix4 viewProjection = painter.View().ViewProjection();
        // The three bits of `corner` choose between minimum and maximum on x, y and z: 5 takes the
        // largest x, the smallest y and the largest z. One corner behind the camera or past a side
        // of the picture hides the whole model.
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 point{corner & 1 ? bounds.max.x : bounds.min.x, corner & 2 ? bounds.max.y : bounds.min.y,
                                corner & 4 ? bounds.max.z : bounds.min.z};
            const glm::vec4 clip = viewProjection * glm::vec4(point, 1);
            if (clip.w <= 0 || std::abs(clip.x) > clip.w || std::abs(clip.y) > clip.w) return false;
        }
    }
    return true;
}

void MeshRenderer::Pose(std::vector<Matrix4>& pose) const {
    Matrix4 placement = GetTransform().LocalToWorld();
    // The last column holds the translation, so this moves the model in world space whatever its
    // rotation or scale.
    placement[3] += Vector4(drawnShift, 0);
    pose.clear();
    for (const Matrix4& joint : model->RestPose()) {
        pose.push_back(placement * joint);
    }
}

void MeshRenderer::DrawPosed(Painter& painter, std::span<const Matrix4> pose, bool outlined, std::size_t begin,
                             std::size_t end) const {
    const Material& material = SharedMaterial();
    const std::shared_ptr<Texture> picture = material.GetTexture("_MainTex");
    // No picture and the plain white one differ here: both draw without a texture, but only no
    // picture gives up the model's own colours.
    const SurfaceLook look{.tint = (ShownTint() * color).ToVector(),
                           .ownColors = picture != nullptr,
                           .lit = material.shader == "Lit",
                           .blended = Queue() >= Material::TransparentQueue,
                           .additive = material.shader == "Additive",
                           .texture = picture == Texture::White() ? nullptr : picture.get(),
                           .health = ShownFloat("_BloodValue", 1),
                           .solidity = ShownFloat("_DISSOLVE", 1)};
    // The painter keeps this setting, so it is undone below before anything else is drawn.
    if (upright) painter.StandUpright(GetTransform().Position().y);
    const Model::Detail detail = DetailOf(*this);
    painter.DrawSurface(model->Surface(detail), pose, look, model->SurfaceSpan(begin, end, detail));
    // A model that is blended or partly dissolved gets no line.
    if (outlined && look.lit && !look.blended && look.solidity >= 1) DrawOutline(painter, pose, begin, end);
    if (upright) painter.StandUpright(std::nullopt);
}

void MeshRenderer::DrawOutline(Painter& painter, std::span<const Matrix4> pose, std::size_t begin,
                               std::size_t end) const {
    Vector4 lineColor = OutlineInk;
    float width = SharedMaterial().GetFloat("outlineWidth", InkWidth);
    for (const std::shared_ptr<Material>& material : SharedMaterials()) {
        // The last usable "Outline" material wins. One without a width reads as 0 and is passed
        // over, leaving the ink line.
        if (!material || material->shader != "Outline" || material->GetFloat("outlineWidth") <= 0) continue;
        lineColor = material->GetColor("outlineColor").ToVector();
        width = material->GetFloat("outlineWidth");
    }
    const Model::Detail detail = DetailOf(*this);
    painter.DrawOutline(model->Hull(detail), pose, lineColor,
                        width * OutlineUnit * (IsOnScreenLayer(*this) ? CloseUpLineScale : 1),
                        model->HullSpan(begin, end, detail));
}

void FigureRenderer::Awake() {
    if (!model) return;
    for (const Model::Joint& joint : model->joints) {
        const Ref<Transform> object = GetTransform().FindDeep(joint.name);
        // Joints without an object are stored too, as positions in this list must match the
        // model's joints. A parent has to come before its children in the model, because it is
        // looked up here.
        m_joints.push_back(object);
        if (!object) continue;
        Transform* parent = joint.parent < 0 ? &GetTransform() : m_joints[joint.parent].get();
        if (parent && object->Parent() != parent) object->SetParent(parent, false);
        // Set after the change of parent, since the position is relative to the new one.
        object->SetLocalPosition(joint.position);
    }
}

void FigureRenderer::Pose(std::vector<Matrix4>& pose) const {
    // Fills in the rest pose first; joints that have no object keep it.
    MeshRenderer::Pose(pose);
    for (std::size_t i = 0; i < std::min(pose.size(), m_joints.size()); ++i) {
        if (!m_joints[i]) continue;
        pose[i] = m_joints[i]->LocalToWorld();
        // The joint's own matrix replaces the one that already held the shift, so it is added
        // again.
        pose[i][3] += Vector4(drawnShift, 0);
    }
}

void GroundShadow::Describe(Fields<GroundShadow>& fields) {
    fields.Base<Renderer>();
    fields.Optional("figure", &GroundShadow::figure);
    fields.Optional("radius", &GroundShadow::radius);
    fields.Optional("color", &GroundShadow::color);
}

void GroundShadow::Draw(Painter& painter) {
    if (IsOnScreenLayer(*this) || (figure && figure->SharedMaterial().disabledPasses.contains("ShadowCaster"))) return;
    const Vector3 position = GetTransform().Position() + drawnShift;
    // The shadow shrinks as the figure rises: at a height of 5 it is divided by 1.6. Below the
    // ground it keeps its full size.
    const float reach = radius * GetTransform().LossyScale().x / (1 + std::max(position.y, 0.0f) * 0.12f);
    const float solidity = figure ? Clamp01(figure->ShownFloat("_DISSOLVE", 1)) : 1;
    const Color tint = color * GraphicsSettings::Get().GetColor("_ShadowColor");
    // Alpha is scaled before premultiplying, so the colour fades along with it as the figure
    // dissolves.
    const Vector4 paint = Premultiplied(tint.WithAlpha(tint.a * solidity).ToVector());
    const auto corner = [&](float x, float z) {
        return EffectCorner{{position.x + x * reach, ShadowLift, position.z + z * reach}, paint};
    };
    painter.SetQuadsTestDepth(true);
    painter.AddQuad({corner(-1, 1), corner(1, 1), corner(1, -1), corner(-1, -1)}, EffectShape::Shadow);
}

}  // namespace kinfolds::engine
