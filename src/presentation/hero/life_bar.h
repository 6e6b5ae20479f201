#pragma once

#include "engine/render/renderer.h"
#include "presentation/hero/hero_battle_instance_view.h"

namespace kinfolds::engine {
class LineRenderer;
}

namespace kinfolds::presentation {

// Shows how much life one hero has left.
class LifeBar : public engine::Component, public IHeroLifeBar {
public:
    void Initialize(const HeroBattleInstanceClient&, const HeroVisualsConfig&, const BattleVisualConfig&) override {}
    void UpdatePosition(const engine::Transform& /*reference*/) override {}
};

// A ring on the ground around its object, drawn in its material's "_OutlineColor" with the share "_Frac" of it in
// "_FillColor". Both are multiplied by `color`.
class GroundRingRenderer : public engine::Renderer {
public:
    static void Describe(engine::Fields<GroundRingRenderer>& fields);

    int Queue() const override { return ShadowQueue + 1; }
    void Draw(engine::Painter& painter) override;

    float radius = 0.8f;
    float width = 0.1f;
    engine::Color color;

private:
    void DrawArc(engine::Painter& painter, float share, engine::Color paint) const;
};

// The ring under a hero, in the colour of its side. A line joins a flying hero to it.
class LifeBar3D : public LifeBar {
public:
    static inline const engine::Vector3 XZVector3{1, 0, 1};

    static void Describe(engine::Fields<LifeBar3D>& fields);

    void Initialize(const HeroBattleInstanceClient& hero, const HeroVisualsConfig& heroVisuals,
                    const BattleVisualConfig& battleVisuals) override;
    void InitializeFlyingIndicator(engine::Color color);
    void SetLifePercentage(float percentage) override;
    void SetVisibility(bool visible);
    void UpdatePosition(const engine::Transform& reference) override { UpdateFlyingIndicatorPosition(reference); }
    void UpdateFlyingIndicatorPosition(const engine::Transform& reference);

private:
    void Awake() override { m_renderers = GetComponentsInChildren<engine::Renderer>(true); }
    void LateUpdate() override;

    engine::Ref<engine::Renderer> m_lifebarRenderer;
    engine::Ref<GroundRingRenderer> m_circlePivot;
    engine::Ref<engine::LineRenderer> m_flyingIndicator;
    // All that is kept of the hero, which the bar's pooled view outlives.
    bool m_heroCanFly = false;
    std::shared_ptr<engine::Material> m_lifebarMaterial;
    std::vector<engine::Ref<engine::Renderer>> m_renderers;
};

}  // namespace kinfolds::presentation
