#pragma once

#include <memory>
#include <vector>

#include "engine/render/geometry.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"

namespace kinfolds::engine {

class Painter;

// A component that cameras draw while it is enabled and its object's layer is one of theirs.
class Renderer : public Component {
public:
    // Where the kinds of things come in a camera's drawing, around the two queues of materials.
    static constexpr int GroundQueue = 2400;
    static constexpr int SkyQueue = 2500;
    static constexpr int ShadowQueue = 2600;
    static constexpr int EffectQueue = 3500;

    static void Describe(Fields<Renderer>& fields);

    // In the order they were enabled.
    static const std::vector<Renderer*>& Enabled();

    // The first access gives the renderer copies of its own, so changing them changes no other renderer.
    const std::vector<std::shared_ptr<Material>>& Materials();
    const std::shared_ptr<Material>& GetMaterial() { return Materials().front(); }
    // Replaces the first material.
    void SetMaterial(std::shared_ptr<Material> material);
    const Material& SharedMaterial() const;

    // Replaces the previous block whole.
    void SetPropertyBlock(const MaterialPropertyBlock& block) { m_block = block; }
    const MaterialPropertyBlock& GetPropertyBlock() const { return m_block; }
    // A property as it is drawn: the block's value, else the first material's.
    float ShownFloat(PropertyId id, float fallback) const;
    Color ShownTint() const;

    virtual Bounds WorldBounds() const;
    // Lower queues are drawn first.
    virtual int Queue() const = 0;
    virtual void Draw(Painter& painter) = 0;

    // Added to the queue.
    int sortingOrder = 0;
    // Drawn this far from where its object stands, which nothing else reads: a look that must leave the object where
    // it is, as figures set apart that stand on one spot. Models, figures and ground shadows honour it.
    Vector3 drawnShift{0};

protected:
    void OnEnable() override;
    void OnDisable() override;

    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return m_materials; }

private:
    std::vector<std::shared_ptr<Material>> m_materials;
    // The copies among them that this renderer made.
    std::vector<std::shared_ptr<Material>> m_ownMaterials;
    MaterialPropertyBlock m_block;
};

}  // namespace kinfolds::engine
