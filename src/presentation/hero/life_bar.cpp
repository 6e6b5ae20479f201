/*
 * Draws a hero's life as a ring on the ground, with an optional line up to a flying hero.
 * LifeBar3D writes the side's colour and the share of life into its material, and
 * GroundRingRenderer reads the same properties from its own when it draws. Initialize has to run
 * first, as it fetches the material and settles whether the hero can fly.
 */
#include "presentation/hero/life_bar.h"

#include <array>

#include "base/numbers.h"
#include "engine/assets/fields.h"
#include "engine/render/drawing/painter.h"
#include "engine/render/effects/lines.h"
#include "foundation/constants.h"
#include "loops/control/loop_client_controller_base.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "presentation/config/battle_visual_config.h"
#include "presentation/config/hero_visuals_config.h"

namespace kinfolds::presentation {

using namespace engine;
namespace Shader = foundation::Constants::Shaders::Property;

namespace {

constexpr int kRingSegments = 28;
// Just above the ground shadows.
constexpr float kRingLift = 0.04f;

Color ColorOfSide(const HeroBattleInstanceClient& hero, const BattleVisualConfig& config) {
    if (!hero.IsAlly()) return config.healthbarEnemies;
    // An ally other than the player gets the allies' colour only in the main loop; in any other
    // loop it shares the player's colour.
    const bool isAnotherMember = !hero.IsPlayer() && hero.battleCommander().loopController.isMainLoop();
    return isAnotherMember ? config.healthbarAllies : config.healthbarPlayer;
}

}  // namespace

void GroundRingRenderer::Describe(Fields<GroundRingRenderer>& fields) {
    fields.Base<Renderer>();
    fields.Optional("radius", &GroundRingRenderer::radius);
    fields.Optional("width", &GroundRingRenderer::width);
    fields.Optional("color", &GroundRingRenderer::color);
}

void GroundRingRenderer::Draw(Painter& painter) {
    const Material& material = SharedMaterial();
    painter.SetQuadsTestDepth(true);
    DrawArc(painter, 1, material.GetColor(Shader::LifebarOutlineColor) * color);
    DrawArc(painter, Clamp01(material.GetFloat(Shader::LifebarPercentage)),
            material.GetColor(Shader::LifebarFillColor) * color);
}

// The arc is centred on the side that faces the camera, where the hero does not hide it. Each corner is worked out
// once, though two quads share it.
void GroundRingRenderer::DrawArc(Painter& painter, float share, Color paint) const {
    const Vector3 centre = GetTransform().Position() + drawnShift + kUp * kRingLift;
    const float scale = GetTransform().LossyScale().x;
    // The painter's forward runs away from the camera, so its reverse, flattened to x and z, gives
    // the angle of the near side.
    const float front = std::atan2(-painter.Forward().z, -painter.Forward().x);
    // A share is at most the whole ring.
    const int segments = std::min(CeilToInt(share * kRingSegments), kRingSegments);
    // Segments are rounded up, so half a ring takes 14 of the 28 and a share of 0.51 takes 15. A
    // share of 0 draws nothing.
    if (segments <= 0) return;
    const Vector4 premultiplied = Premultiplied(paint.ToVector());
    const float inner = radius - width;
    std::array<EffectCorner, kRingSegments + 1> outside;
    std::array<EffectCorner, kRingSegments + 1> inside;
    for (int step = 0; step <= segments; ++step) {
        // Runs from -0.5 to 0.5, so a share of 0.5 spans 90 degrees to each side of the front, and
        // lost life opens a gap at the back. The angle uses the share itself, so rounding up the
        // segments does not lengthen the arc.
        const float along = static_cast<float>(step) / static_cast<float>(segments) - 0.5f;
        const float angle = front + glm::radians(360 * share * along);
        const Vector3 direction(std::cos(angle), 0, std::sin(angle));
        outside[static_cast<size_t>(step)] = {centre + direction * radius * scale, premultiplied};
        inside[static_cast<size_t>(step)] = {centre + direction * inner * scale, premultiplied};
    }
    for (size_t i = 0; i < static_cast<size_t>(segments); ++i) {
        painter.AddQuad({outside[i], outside[i + 1], inside[i + 1], inside[i]}, EffectShape::Ribbon);
    }
}

void LifeBar3D::Describe(Fields<LifeBar3D>& fields) {
    fields.Required("m_lifebarRenderer", &LifeBar3D::m_lifebarRenderer);
    fields.Required("m_circlePivot", &LifeBar3D::m_circlePivot);
    fields.Optional("m_flyingIndicator", &LifeBar3D::m_flyingIndicator);
}

void LifeBar3D::Initialize(const HeroBattleInstanceClient& hero, const HeroVisualsConfig& heroVisuals,
                           const BattleVisualConfig& battleVisuals) {
    m_heroCanFly = heroVisuals.canFly;
    m_lifebarMaterial = m_lifebarRenderer->GetMaterial();
    const Color color = ColorOfSide(hero, battleVisuals);
    m_circlePivot->color = color;
    for (const int property : {Shader::LifebarFillColor, Shader::LifebarOutlineColor}) {
        // Each property keeps the alpha that the material gave it, so fill and outline can still
        // differ while both take the side's colour.
        m_lifebarMaterial->SetColor(property, color.WithAlpha(m_lifebarMaterial->GetColor(property).a));
    }
    InitializeFlyingIndicator(color);
}

void LifeBar3D::InitializeFlyingIndicator(Color color) {
    if (!m_flyingIndicator) return;
    if (!m_heroCanFly) return m_flyingIndicator->SetObjectActive(false);
    // Faint at the hero but never gone, so that the eye can follow it up from the ring.
    m_flyingIndicator->startColor = color.WithAlpha(0.35f);
    m_flyingIndicator->endColor = color.WithAlpha(1);
}

void LifeBar3D::SetLifePercentage(float percentage) {
    // Before Initialize there is no material and the value is dropped. It is stored unclamped; the
    // ring clamps what it reads, so 1.3 would draw as a full ring.
    if (m_lifebarMaterial) m_lifebarMaterial->SetFloat(Shader::LifebarPercentage, percentage);
}

void LifeBar3D::SetVisibility(bool visible) {
    for (const auto& renderer : m_renderers) {
        renderer->SetEnabled(visible);
    }
}

void LifeBar3D::UpdateFlyingIndicatorPosition(const Transform& reference) {
    if (!m_flyingIndicator || !m_heroCanFly) return;
    // The line follows the drawn figure, not the spot where the hero stands. From (2, 3, 5) it
    // drops to (2, 0, 5), and the first point is the faint end, so their order matters.
    const Vector3 position = reference.Position() + (m_circlePivot ? m_circlePivot->drawnShift : Vector3(0));
    m_flyingIndicator->SetObjectActive(position.y > 0);
    m_flyingIndicator->positions = {position, position * XZVector3};
}

void LifeBar3D::LateUpdate() {
    // Sets the height to 0, so a bar that was placed at a flying hero's height still lies on the
    // ground.
    GetTransform().SetPosition(GetTransform().Position() * XZVector3);
}

}  // namespace kinfolds::presentation
