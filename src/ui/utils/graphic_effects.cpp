/*
 * Changes how UI graphics look. Two mesh effects rewrite a graphic's vertices in ModifyMesh: one
 * stacks offset copies beneath the original, the other multiplies vertex colours by a four-corner
 * gradient. Two components act on other objects instead: one recolours a slider's fill when the
 * slider's value changes, the other polls a button and toggles an object. Both fetch that slider
 * or button once and keep it.
 */
#include "ui/utils/graphic_effects.h"

#include "base/collections.h"
#include "engine/assets/fields.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/drawing/image.h"

namespace kinfolds::ui {

using engine::Color;
using engine::UiMesh;
using engine::UiVertex;
using engine::Vector2;

namespace {

// Clamps to 0..1 and rounds to steps of 1/255: 0.5 becomes 128/255, about 0.502.
Color ToEightBits(Color color) {
    const auto channel = [](float value) { return std::nearbyint(engine::Clamp01(value) * 255) / 255; };
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

// Without a tint the copy keeps its colours. A tinted one fades much faster than the original, since copies overlap.
void AddCopy(UiMesh& result, const UiMesh& original, Vector2 offset, std::optional<Color> tint = {}) {
    for (UiVertex vertex : original) {
        vertex.position += offset;
        // A vertex alpha of 0.5 under an opaque tint gives 0.0625, stored as 16/255; the vertex's
        // own red, green and blue are dropped.
        if (tint) vertex.color = ToEightBits(tint->WithAlpha(tint->a * std::pow(vertex.color.a, 4.0f)));
        result.push_back(vertex);
    }
}

}  // namespace

void UIShadowAndOutline::Describe(engine::Fields<UIShadowAndOutline>& fields) {
    fields.Optional("m_bold", &UIShadowAndOutline::Bold);
    fields.Optional("m_boldSize", &UIShadowAndOutline::BoldSize);
    fields.Optional("m_outline", &UIShadowAndOutline::Outline);
    fields.Optional("m_outlineQuality", &UIShadowAndOutline::OutlineQuality);
    fields.Optional("m_outlineSize", &UIShadowAndOutline::OutlineSize);
    fields.Optional("m_outlineColor", &UIShadowAndOutline::OutlineColor);
    fields.Optional("m_shadow", &UIShadowAndOutline::Shadow);
    fields.Optional("m_shadowAngle", &UIShadowAndOutline::ShadowAngle);
    fields.Optional("m_shadowSize", &UIShadowAndOutline::ShadowSize);
    fields.Optional("m_shadowColor", &UIShadowAndOutline::ShadowColor);
}

Vector2 UIShadowAndOutline::Rotate(Vector2 v, float degrees) {
    const float sin = std::sin(glm::radians(degrees));
    const float cos = std::cos(glm::radians(degrees));
    return {v.x * cos - v.y * sin, v.x * sin + v.y * cos};
}

// Layers go in from back to front, since later triangles draw over earlier ones: shadow, outline,
// bold copies, original. Each copy reads the untouched mesh, hence the separate result.
void UIShadowAndOutline::ModifyMesh(UiMesh& mesh) {
    const float boldDistance = Bold ? BoldSize : 0;
    const float outlineDistance = boldDistance + (Outline ? OutlineSize : 0);
    const size_t outlineStep = HighQuality() ? 1 : 2;

    UiMesh result;
    result.reserve(mesh.size() * (1 + (Bold ? 4 : 0) + (Outline ? 8 / outlineStep : 0) + (Shadow ? 1 : 0)));
    // With a bold size of 0.5, an outline of 3 and a shadow of 5 the distance is 8.5; the default
    // 315 degrees points right and down, so the offset is about (6, -6).
    if (Shadow && ShadowSize != 0) {
        AddCopy(result, mesh, Rotate({1, 0}, ShadowAngle) * (outlineDistance + ShadowSize),
                ShadowColor.WithAlpha(ShadowColor.a * OutlineColor.a));
    }
    for (size_t i = 0; Outline && i < Offsets.size(); i += outlineStep) {
        AddCopy(result, mesh, Offsets[i] * outlineDistance, OutlineColor);
    }
    for (size_t i = 0; Bold && i < Offsets.size(); i += 2) {
        AddCopy(result, mesh, Offsets[i] * boldDistance);
    }
    AddCopy(result, mesh, {0, 0});
    mesh = std::move(result);
}

void Gradient4::Describe(engine::Fields<Gradient4>& fields) {
    fields.Optional("m_topLeft", &Gradient4::TopLeft);
    fields.Optional("m_topRight", &Gradient4::TopRight);
    fields.Optional("m_bottomLeft", &Gradient4::BottomLeft);
    fields.Optional("m_bottomRight", &Gradient4::BottomRight);
}

// Blends along the top and bottom edges by x, then from top to bottom by 1 - y. The default
// corners at (0.5, 1) give (0.5, 0.5, 0, 1).
Color Gradient4::Evaluate(Vector2 coord) const {
    const Color top = engine::Lerp(TopLeft, TopRight, coord.x);
    const Color bottom = engine::Lerp(BottomLeft, BottomRight, coord.x);
    return engine::Lerp(top, bottom, 1 - coord.y);
}

void UIGradient::Describe(engine::Fields<UIGradient>& fields) {
    fields.Optional("m_gradient", &UIGradient::m_gradient);
}

void UIGradient::SetValues(const std::optional<Gradient4>& gradient) {
    m_gradient.Set(gradient);
    Refresh();
}

void UIGradient::ModifyMesh(UiMesh& mesh) {
    // Starting at zero keeps the pivot within the bounds: a mesh from x = 10 to 30 is measured
    // from 0, so its left edge sits at a third.
    Vector2 min{0};
    Vector2 max{0};
    for (const UiVertex& vertex : mesh) {
        min = glm::min(min, vertex.position);
        max = glm::max(max, vertex.position);
    }
    for (UiVertex& vertex : mesh) {
        const Vector2 coord{engine::InverseLerp(min.x, max.x, vertex.position.x),
                            engine::InverseLerp(min.y, max.y, vertex.position.y)};
        vertex.color = ToEightBits(vertex.color * m_gradient.Evaluate(coord));
    }
}

void EmptyGraphic::Describe(engine::Fields<EmptyGraphic>& fields) {
    fields.Base<engine::HitArea>();
    fields.Optional("m_gizmoOnlyWhenSelected", &EmptyGraphic::m_gizmoOnlyWhenSelected);
}

void SliderGradientFill::Describe(engine::Fields<SliderGradientFill>& fields) {
    fields.Required("m_fillImage", &SliderGradientFill::FillImage);
    fields.Required("m_colorGradient", &SliderGradientFill::ColorGradient);
}

void SliderGradientFill::Start() {
    Slider = GetComponent<engine::Slider>();
    Slider->onValueChanged.Add(this, [this](float) { ApplyValue(Slider->NormalizedValue()); });
    // The handler runs only on later changes, so the starting value is applied by hand.
    ApplyValue(Slider->NormalizedValue());
}

// Three colours make last 2, so a value of 0.6 lands at 1.2, a fifth of the way from the second
// colour to the third. A full slider lands on the last index, where min keeps the neighbour inside
// the list.
void SliderGradientFill::ApplyValue(float normalizedValue) {
    if (ColorGradient.empty()) return;
    const int last = Count(ColorGradient) - 1;
    const float place = engine::Clamp01(normalizedValue) * static_cast<float>(last);
    const int before = ToInt(place);
    FillImage->SetColor(engine::Lerp(ColorGradient[before], ColorGradient[std::min(before + 1, last)],
                                     place - static_cast<float>(before)));
}

void ButtonSelectionFX::Describe(engine::Fields<ButtonSelectionFX>& fields) {
    fields.Required("m_fxObj", &ButtonSelectionFX::m_fxObj);
}

void ButtonSelectionFX::Awake() {
    m_button = GetComponent<engine::Button>();
}

void ButtonSelectionFX::LateUpdate() {
    if (m_button->Interactable() != m_interactable) Refresh();
}

// Start calls this without comparing, as m_interactable begins true and LateUpdate alone would
// never hide the object of a button that is interactable from the start.
void ButtonSelectionFX::Refresh() {
    m_interactable = m_button->Interactable();
    m_fxObj->SetActive(!m_interactable);
}

}  // namespace kinfolds::ui
