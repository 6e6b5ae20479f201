#pragma once

#include <array>

#include "engine/ui/drawing/graphic.h"

namespace kinfolds::engine {
class Button;
class Image;
class Slider;
}  // namespace kinfolds::engine

namespace kinfolds::ui {

// Thickens, outlines and shadows a graphic with offset copies of its triangles. A change shows at the graphic's next
// rebuild.
class UIShadowAndOutline : public engine::MeshEffect {
public:
    enum class Quality { X4, X8 };
    // Diagonals have the even indices.
    static constexpr std::array<engine::Vector2, 8> Offsets{
        {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}}};

    static void Describe(engine::Fields<UIShadowAndOutline>& fields);
    // Counter-clockwise.
    static engine::Vector2 Rotate(engine::Vector2 v, float degrees);

    void ModifyMesh(engine::UiMesh& mesh) override;
    bool HighQuality() const { return OutlineQuality == Quality::X8; }

    bool Bold = false;
    float BoldSize = 0.5f;
    bool Outline = false;
    Quality OutlineQuality = Quality::X4;
    float OutlineSize = 3;
    engine::Color OutlineColor = engine::Color::Black();
    bool Shadow = false;
    float ShadowAngle = 315;
    float ShadowSize = 5;
    engine::Color ShadowColor = engine::Color::Black();
};

// A colour for each corner of a rectangle.
struct Gradient4 {
    static void Describe(engine::Fields<Gradient4>& fields);

    void Set(engine::Color topLeft, engine::Color topRight, engine::Color bottomLeft, engine::Color bottomRight) {
        *this = {topLeft, topRight, bottomLeft, bottomRight};
    }
    void Set(const std::optional<Gradient4>& other) { *this = other.value_or(*this); }
    // (0, 0) is the bottom left corner.
    engine::Color Evaluate(engine::Vector2 coord) const;

    engine::Color TopLeft{1, 0, 0, 1};
    engine::Color TopRight{0, 1, 0, 1};
    engine::Color BottomLeft{0, 0, 1, 1};
    engine::Color BottomRight{0, 0, 0, 1};
};

// Multiplies the colours of a graphic by a gradient that spans its triangles and its pivot.
class UIGradient : public engine::MeshEffect {
public:
    static void Describe(engine::Fields<UIGradient>& fields);

    const Gradient4& Gradient() const { return m_gradient; }
    void SetGradient(const Gradient4& gradient) { SetValues(gradient); }
    void SetValues(const std::optional<Gradient4>& gradient);
    void Refresh() { SetMeshDirty(); }
    void ModifyMesh(engine::UiMesh& mesh) override;

private:
    Gradient4 m_gradient;
};

// A graphic that draws nothing and only takes input.
class EmptyGraphic : public engine::HitArea {
public:
    static void Describe(engine::Fields<EmptyGraphic>& fields);

private:
    // For an editor, which outlines the rectangle.
    bool m_gizmoOnlyWhenSelected = true;
};

// Colours a slider's fill by how full it is.
class SliderGradientFill : public engine::Component {
public:
    static void Describe(engine::Fields<SliderGradientFill>& fields);

    virtual void ApplyValue(float normalizedValue);

    engine::Ref<engine::Image> FillImage;
    // Evenly spaced from empty to full.
    std::vector<engine::Color> ColorGradient;
    engine::Ref<engine::Slider> Slider;

private:
    void Start() override;
};

// Shows an object while the button beside it is not interactable.
class ButtonSelectionFX : public engine::Component {
public:
    static void Describe(engine::Fields<ButtonSelectionFX>& fields);

private:
    void Awake() override;
    void Start() override { Refresh(); }
    void LateUpdate() override;
    void Refresh();

    engine::Ref<engine::SceneObject> m_fxObj;
    engine::Ref<engine::Button> m_button;
    bool m_interactable = true;
};

}  // namespace kinfolds::ui
