/*
 * Reads a material from its asset fields and looks up shader values by property number. Reading
 * runs over a material whose constructor has already set a tint and a picture, so an asset that
 * leaves these out still has both. The graphics settings are one shared engine system holding the
 * same kinds of value.
 */
#include "engine/render/material.h"

#include "base/collections.h"
#include "base/format.h"
#include "engine/assets/fields.h"
#include "engine/render/sprite.h"
#include "engine/scene/engine.h"

namespace kinfolds::engine {

float MaterialPropertyBlock::GetFloat(PropertyId id, float fallback) const {
    const float* value = FindValue(m_floats, id.value);
    return value ? *value : fallback;
}

Color MaterialPropertyBlock::GetColor(PropertyId id, Color fallback) const {
    const Color* value = FindValue(m_colors, id.value);
    return value ? *value : fallback;
}

// An unset picture and one set to none both come back null; only HasTexture tells them apart.
std::shared_ptr<Texture> MaterialPropertyBlock::GetTexture(PropertyId id) const {
    const auto* value = FindValue(m_textures, id.value);
    return value ? *value : nullptr;
}

void Material::Describe(Fields<Material>& fields) {
    // The name is checked before it is stored, as drawing code compares shader names as plain
    // text.
    fields.Shorthand("shader", [](Material& material, const Node& name) {
        const std::set<std::string> known{"Lit", "Unlit", "Additive", "Outline"};
        if (!known.contains(name.Text())) name.Fail(Format("unknown shader '{0}'", name.Text()));
        material.shader = name.Text();
    });
    fields.Optional("renderQueue", &Material::renderQueue);
    fields.Shorthand("floats", [](Material& material, const Node& values) {
        for (const auto& [name, value] : values.Entries()) {
            material.SetFloat(name, value.As<float>());
        }
    });
    fields.Shorthand("colors", [](Material& material, const Node& values) {
        for (const auto& [name, value] : values.Entries()) {
            material.SetColor(name, value.As<Color>());
        }
    });
    fields.Shorthand("textures", [](Material& material, const Node& values) {
        for (const auto& [name, value] : values.Entries()) {
            // An empty entry stores a null picture over the constructor's white one, and a
            // renderer then drops the model's own colours.
            material.SetTexture(name, value ? value.As<std::shared_ptr<Sprite>>()->texture : nullptr);
        }
    });
}

Material::Material() {
    SetColor("_Tint", Color::White());
    SetTexture("_MainTex", Texture::White());
}

GraphicsSettings& GraphicsSettings::Get() {
    return Engine::System<GraphicsSettings>();
}

}  // namespace kinfolds::engine
