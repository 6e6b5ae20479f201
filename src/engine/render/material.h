#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/assets/assets.h"
#include "engine/scene/color.h"
#include "engine/scene/names.h"

namespace kinfolds::engine {

class Texture;

// Names a shader property, by its name or by the number that NameToId gives for it.
struct PropertyId {
    constexpr PropertyId(int id) : value(id) {}
    constexpr PropertyId(const char* name) : value(NameToId(name)) {}
    PropertyId(const std::string& name) : value(NameToId(name)) {}

    int value;
};

// Values for shader properties. Applied to a renderer, a block overrides those of its materials.
class MaterialPropertyBlock {
public:
    void SetFloat(PropertyId id, float value) { m_floats[id.value] = value; }
    void SetColor(PropertyId id, Color value) { m_colors[id.value] = value; }
    void SetTexture(PropertyId id, std::shared_ptr<Texture> value) { m_textures[id.value] = std::move(value); }

    bool HasFloat(PropertyId id) const { return m_floats.contains(id.value); }
    bool HasColor(PropertyId id) const { return m_colors.contains(id.value); }
    bool HasTexture(PropertyId id) const { return m_textures.contains(id.value); }

    float GetFloat(PropertyId id, float fallback = 0) const;
    Color GetColor(PropertyId id, Color fallback = Color::White()) const;
    std::shared_ptr<Texture> GetTexture(PropertyId id) const;

    void Clear() { *this = {}; }

private:
    std::map<int, float> m_floats;
    std::map<int, Color> m_colors;
    std::map<int, std::shared_ptr<Texture>> m_textures;
};

// Names that are switched on or off for shaders.
class ShaderKeywords {
public:
    void EnableKeyword(const std::string& keyword) { m_keywords.insert(keyword); }
    void DisableKeyword(const std::string& keyword) { m_keywords.erase(keyword); }
    bool IsKeywordEnabled(const std::string& keyword) const { return m_keywords.contains(keyword); }

private:
    std::set<std::string> m_keywords;
};

// A shader, by name, with its values. In an asset: `shader`, `renderQueue`, and maps `floats`, `colors`, `textures`.
//
// "Lit" (shaded, with an ink line), "Unlit" and "Additive" multiply the model's colours by "_Tint", "_Color" and
// "_BaseColor", and are see-through when that has an alpha below 1 or the queue is 3000 or more. "_MainTex" is a
// picture; it starts as plain white, and setting it to none takes the model's own colours away as well.
// "_BloodValue" scuffs the model as it falls from 1, and "_DISSOLVE" eats it away between 1 and 0.
// "Outline" draws a line of "outlineColor" and "outlineWidth" (0.2 suits a battle) in place of the ink line.
class Material : public Asset, public MaterialPropertyBlock, public ShaderKeywords {
public:
    static constexpr int OpaqueQueue = 2000;
    static constexpr int TransparentQueue = 3000;

    static void Describe(Fields<Material>& fields);

    Material();

    std::shared_ptr<Material> Copy() const { return std::make_shared<Material>(*this); }

    std::string shader = "Lit";
    int renderQueue = OpaqueQueue;
    std::map<std::string, std::string> tags;
    // Without its "ShadowCaster" pass a figure has no ground shadow.
    std::set<std::string> disabledPasses;
};

// The graphics settings that hold for everything drawn.
class GraphicsSettings : public MaterialPropertyBlock, public ShaderKeywords {
public:
    static GraphicsSettings& Get();

    // 0 is low, 1 mid and 2 high. At 0 the scenery is drawn without outlines.
    int qualityLevel = 1;
};

}  // namespace kinfolds::engine
