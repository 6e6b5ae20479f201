/*
 * Recolours the images and texts under an object by giving them copied materials and writing the
 * colour values into those. Setters leave marks instead of writing to a material; Update then does
 * the work, first making and handing out materials, then writing values. Dropping the materials
 * sets both marks, so the next Update builds them afresh. Destruction hands out empty material
 * pointers in place of the copies.
 */
#include "ui/utils/ui_color_fx.h"

#include "engine/assets/fields.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"

namespace kinfolds::ui {

void UIColorFX::Setup::Describe(engine::Fields<Setup>& fields) {
    fields.Optional("m_colorMultiply", &Setup::ColorMultiply);
    fields.Optional("m_colorAdd", &Setup::ColorAdd);
    fields.Optional("m_alpha", &Setup::Alpha);
    fields.Optional("m_brightness", &Setup::Brightness);
    fields.Optional("m_saturation", &Setup::Saturation);
    fields.Optional("m_contrast", &Setup::Contrast);
}

// Clips animate these through the setters, and so mark the values dirty.
void UIColorFX::Describe(engine::Fields<UIColorFX>& fields) {
    fields.Optional("m_applyToFonts", &UIColorFX::m_applyToFonts);
    fields.Optional("m_applyToImages", &UIColorFX::m_applyToImages);
    fields.Property("m_colorMultiply", &UIColorFX::ColorMultiply, &UIColorFX::SetColorMultiply);
    fields.Property("m_colorAdd", &UIColorFX::ColorAdd, &UIColorFX::SetColorAdd);
    fields.Property("m_colorRampEnabled", &UIColorFX::ColorRampEnabled, &UIColorFX::SetColorRampEnabled);
    fields.Optional("m_colorRamp", &UIColorFX::m_colorRamp);
    fields.Property("m_alpha", &UIColorFX::Alpha, &UIColorFX::SetAlpha);
    fields.Property("m_brightness", &UIColorFX::Brightness, &UIColorFX::SetBrightness);
    fields.Property("m_saturation", &UIColorFX::Saturation, &UIColorFX::SetSaturation);
    fields.Property("m_contrast", &UIColorFX::Contrast, &UIColorFX::SetContrast);
    fields.Property("m_lateMultiply", &UIColorFX::LateMultiply, &UIColorFX::SetLateMultiply);
}

// Replaces the whole set of values at once; an empty setup changes nothing.
void UIColorFX::Apply(const std::optional<Setup>& setup) {
    if (setup) Change(m_values, *setup);
}

void UIColorFX::SetColorRampEnabled(bool value) {
    // The old copies go because HandOutMaterials takes an existing ramp material as the sign to
    // use it. The comparison must come before Change overwrites the old value.
    if (value != m_colorRampEnabled) DestroyMaterials();
    Change(m_colorRampEnabled, value);
}

void UIColorFX::OnEnable() {
    ApplyMaterials();
    // New copies hold the reference material's values until Update writes this component's, so the
    // marks are set.
    m_dirty = m_materialDirty = true;
}

// Each mark is cleared before its work. Materials come first, so that values also reach copies
// made in the same call.
void UIColorFX::Update() {
    if (std::exchange(m_materialDirty, false)) ApplyMaterials();
    if (std::exchange(m_dirty, false)) UpdateValues();
}

void UIColorFX::OnDestroy() {
    // Emptied first, so that the call below hands out null; inactive graphics are included, as
    // they may still hold a copy from when they were active.
    DestroyMaterials();
    HandOutMaterials(true);
}

UIColorFX::MaterialPtr UIColorFX::CopyMaterial(const std::string& path, const std::string& suffix) const {
    // Copied so that writing values does not alter the loaded material itself.
    MaterialPtr copy = engine::Assets::LoadResource<engine::Material>(path + suffix)->Copy();
    copy->name = "MT_UIColorFX_" + Name() + suffix;
    return copy;
}

void UIColorFX::ApplyMaterials() {
    if (m_applyToImages && !ImageMaterial) ImageMaterial = CopyMaterial(ImageReferenceMaterialPath);
    if (m_applyToImages && m_colorRampEnabled && !ImageMaterialWithRamp) {
        ImageMaterialWithRamp = CopyMaterial(ImageReferenceMaterialPath, ColorRampMaterialSuffix);
    }
    if (m_applyToFonts && !FontMaterial) FontMaterial = CopyMaterial(TextReferenceMaterialPath);
    HandOutMaterials(false);
}

void UIColorFX::HandOutMaterials(bool includeInactive) const {
    for (const auto& graphic : GetComponentsInChildren<engine::Graphic>(includeInactive)) {
        if (m_applyToImages && graphic.As<engine::Image>()) {
            // Only an image on this very object gets the ramp; images further down share the plain
            // copy.
            const bool takesRamp = ImageMaterialWithRamp && &graphic->GetSceneObject() == &GetSceneObject();
            graphic->material = takesRamp ? ImageMaterialWithRamp : ImageMaterial;
        }
        if (m_applyToFonts && graphic.As<engine::Text>()) graphic->material = FontMaterial;
    }
}

void UIColorFX::UpdateValues() const {
    if (m_applyToImages) {
        UpdateMaterial(ImageMaterial);
        if (m_colorRampEnabled) UpdateMaterial(ImageMaterialWithRamp);
        UpdateMaterial(m_imageMaterialReplacement);
    }
    if (m_applyToFonts) {
        UpdateMaterial(FontMaterial);
        UpdateMaterial(m_fontMaterialReplacement);
    }
}

// Null stands for a material that was not made or not replaced. Leaving early also keeps a null
// from matching a missing ramp copy below.
void UIColorFX::UpdateMaterial(const MaterialPtr& material) const {
    if (!material) return;
    material->SetColor("_ColorMultiply", m_values.ColorMultiply);
    material->SetColor("_ColorAdd", m_values.ColorAdd);
    if (material == ImageMaterialWithRamp) {
        material->SetFloat("_ColorRampEnabled", m_colorRampEnabled ? 1 : 0);
        if (m_colorRampEnabled) material->SetTexture("_ColorRampTex", m_colorRamp ? m_colorRamp->texture : nullptr);
    }
    material->SetFloat("_Alpha", m_values.Alpha);
    material->SetFloat("_BrightnessAmount", m_values.Brightness);
    material->SetFloat("_SaturationAmount", m_values.Saturation);
    material->SetFloat("_ContrastAmount", m_values.Contrast);
    material->SetFloat("_LateMultiply", m_lateMultiply ? 1 : 0);
}

void UIColorFX::DestroyMaterials() {
    ImageMaterial = ImageMaterialWithRamp = m_imageMaterialReplacement = nullptr;
    FontMaterial = m_fontMaterialReplacement = nullptr;
    m_dirty = m_materialDirty = true;
}

}  // namespace kinfolds::ui
