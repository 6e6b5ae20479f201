/*
 * Keeps the list of enabled renderers and works out which materials and property values each is
 * drawn with. OnEnable and OnDisable maintain the list in the engine's EnabledRenderers, which
 * Enabled hands out by reference. Shown values come from the property block first and the first
 * shared material second, while Materials swaps shared materials for private copies before handing
 * them out.
 */
#include "engine/render/renderer.h"

#include "base/collections.h"
#include "engine/scene/engine.h"

namespace kinfolds::engine {
namespace {

struct EnabledRenderers {
    std::vector<Renderer*> list;
};

}  // namespace

void Renderer::Describe(Fields<Renderer>& fields) {
    fields.Optional("materials", &Renderer::m_materials);
    fields.Shorthand("material", [](Renderer& renderer, const Node& material) {
        renderer.SetMaterial(material.As<std::shared_ptr<Material>>());
    });
    fields.Optional("sortingOrder", &Renderer::sortingOrder);
}

const std::vector<Renderer*>& Renderer::Enabled() {
    return Engine::System<EnabledRenderers>().list;
}
void Renderer::OnEnable() {
    Engine::System<EnabledRenderers>().list.push_back(this);
}
void Renderer::OnDisable() {
    std::erase(Engine::System<EnabledRenderers>().list, this);
}

const std::vector<std::shared_ptr<Material>>& Renderer::Materials() {
    if (m_materials.empty()) m_materials.emplace_back();
    for (std::shared_ptr<Material>& material : m_materials) {
        // A null slot gets a new material, and one set since the last access is copied; copies
        // already made are kept, so changes made to them last.
        if (!Contains(m_ownMaterials, material)) material = material ? material->Copy() : std::make_shared<Material>();
    }
    // Lets go of copies that SetMaterial has since replaced.
    m_ownMaterials = m_materials;
    return m_materials;
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    if (m_materials.empty()) m_materials.emplace_back();
    m_materials.front() = std::move(material);
}

const Material& Renderer::SharedMaterial() const {
    static const Material plain;
    return m_materials.empty() || !m_materials.front() ? plain : *m_materials.front();
}

float Renderer::ShownFloat(PropertyId id, float fallback) const {
    return m_block.GetFloat(id, SharedMaterial().GetFloat(id, fallback));
}

Color Renderer::ShownTint() const {
    Color tint;
    for (const PropertyId id : {PropertyId("_Tint"), PropertyId("_Color"), PropertyId("_BaseColor")}) {
        tint = tint * m_block.GetColor(id, SharedMaterial().GetColor(id));
    }
    return tint;
}

Bounds Renderer::WorldBounds() const {
    return {GetTransform().Position(), GetTransform().Position()};
}

}  // namespace kinfolds::engine
