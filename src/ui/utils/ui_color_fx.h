/*
 * Keeps the colour settings of a component and tracks with two flags what has gone stale. The
 * inline setters store a value and raise m_dirty, while a change among the children raises
 * m_materialDirty, so new values and new materials are told apart. The numbers of a look sit
 * together in one Setup, whereas the ramp, the late multiply and the replacement materials stay
 * outside it and have to be set one by one.
 */
#pragma once

#include "engine/scene/color.h"
#include "engine/scene/component.h"

namespace kinfolds::engine {
class Material;
class Sprite;
}  // namespace kinfolds::engine

namespace kinfolds::ui {

// Tints, brightens, greys or fades every image below it, and optionally every text, through material copies of its own.
// Changes reach the materials in the next update.
class UIColorFX : public engine::Component {
public:
    using MaterialPtr = std::shared_ptr<engine::Material>;

    static constexpr const char* ImageReferenceMaterialPath = "UI/UIImageHolder";
    static constexpr const char* TextReferenceMaterialPath = "UI/UIFontHolder";
    static constexpr const char* ColorRampMaterialSuffix = "_Ramp";
    // Multiplying by 1 and adding 0 leaves a channel as it was, so these two defaults are neutral:
    // 0.4 * 1 + 0 is still 0.4.
    static constexpr engine::Color ColorMultiplyDefault{1, 1, 1, 1};
    static constexpr engine::Color ColorAddDefault{0, 0, 0, 0};
    static constexpr float AlphaMin = 0, AlphaMax = 1, AlphaDefault = 1;
    static constexpr float BrightnessMin = -1, BrightnessMax = 1, BrightnessDefault = 0;
    static constexpr float SaturationMin = -1, SaturationMax = 1, SaturationDefault = 0;
    static constexpr float ContrastMin = -1, ContrastMax = 1, ContrastDefault = 0;

    // A look that can be switched to. Templates name its fields as those of the component.
    struct Setup {
        static void Describe(engine::Fields<Setup>& fields);

        engine::Color ColorMultiply = ColorMultiplyDefault;
        engine::Color ColorAdd = ColorAddDefault;
        float Alpha = AlphaDefault;
        float Brightness = BrightnessDefault;
        float Saturation = SaturationDefault;
        float Contrast = ContrastDefault;
    };

    static void Describe(engine::Fields<UIColorFX>& fields);

    void Apply(const std::optional<Setup>& setup);
    // This only raises a flag, so three setters called in a row leave the same state as one.
    void SetDirty() { m_dirty = true; }
    // Independent of SetDirty: neither call raises the flag of the other.
    void SetMaterialDirty() { m_materialDirty = true; }

    // The getters give the value last set, even while the materials still wait for it.
    engine::Color ColorMultiply() const { return m_values.ColorMultiply; }
    engine::Color ColorAdd() const { return m_values.ColorAdd; }
    float Alpha() const { return m_values.Alpha; }
    float Brightness() const { return m_values.Brightness; }
    float Saturation() const { return m_values.Saturation; }
    float Contrast() const { return m_values.Contrast; }
    bool LateMultiply() const { return m_lateMultiply; }
    bool ColorRampEnabled() const { return m_colorRampEnabled; }
    const std::shared_ptr<engine::Sprite>& ColorRamp() const { return m_colorRamp; }
    // Materials of others, which are given the same values.
    const MaterialPtr& ImageMaterialReplacement() const { return m_imageMaterialReplacement; }
    const MaterialPtr& FontMaterialReplacement() const { return m_fontMaterialReplacement; }

    void SetColorMultiply(engine::Color value) { Change(m_values.ColorMultiply, value); }
    void SetColorAdd(engine::Color value) { Change(m_values.ColorAdd, value); }
    void SetAlpha(float value) { Change(m_values.Alpha, value); }
    void SetBrightness(float value) { Change(m_values.Brightness, value); }
    void SetSaturation(float value) { Change(m_values.Saturation, value); }
    void SetContrast(float value) { Change(m_values.Contrast, value); }
    void SetLateMultiply(bool value) { Change(m_lateMultiply, value); }
    void SetColorRampEnabled(bool value);
    // The component becomes a co-owner of the sprite. Passing an empty pointer gives up its share.
    void SetColorRamp(std::shared_ptr<engine::Sprite> value) { Change(m_colorRamp, value); }
    void SetImageMaterialReplacement(MaterialPtr value) { Change(m_imageMaterialReplacement, value); }
    void SetFontMaterialReplacement(MaterialPtr value) { Change(m_fontMaterialReplacement, value); }

    // Plain members, so assigning one raises neither flag, unlike a setter.
    MaterialPtr ImageMaterial;
    // For the image on the component's own object only.
    MaterialPtr ImageMaterialWithRamp;
    MaterialPtr FontMaterial;

private:
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    // A child that has just been added does not have these materials yet, so the material flag is
    // raised and not the value flag.
    void OnChildrenChanged() override { SetMaterialDirty(); }

    // There is no comparison with the old value, so setting an alpha of 1 over 1 marks the
    // component too. T is deduced from both arguments, which must therefore have exactly the same
    // type.
    template <class T>
    void Change(T& property, const T& value) {
        property = value;
        SetDirty();
    }
    // Leaves the members alone and hands the copy to the caller, who has to store it.
    MaterialPtr CopyMaterial(const std::string& path, const std::string& suffix = {}) const;
    void ApplyMaterials();
    void HandOutMaterials(bool includeInactive) const;
    // Being const keeps the members from being reassigned, but the materials they point to can
    // still be changed.
    void UpdateValues() const;
    void UpdateMaterial(const MaterialPtr& material) const;
    void DestroyMaterials();

    // Text stays untouched unless this is switched on, while images are included by default.
    bool m_applyToFonts = false;
    bool m_applyToImages = true;
    Setup m_values;
    bool m_colorRampEnabled = false;
    std::shared_ptr<engine::Sprite> m_colorRamp;
    bool m_lateMultiply = false;
    MaterialPtr m_imageMaterialReplacement;
    MaterialPtr m_fontMaterialReplacement;
    bool m_dirty = true;
    bool m_materialDirty = true;
};

}  // namespace kinfolds::ui
