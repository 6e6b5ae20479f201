#pragma once

#include "engine/render/material.h"
#include "engine/scene/component.h"

namespace kinfolds::engine {
class MeshRenderer;
class ParticleSystem;
}  // namespace kinfolds::engine

namespace kinfolds::presentation {

// What is seen of a place that something can be dragged to.
class DragSlotView : public engine::Component {
public:
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // From 0.
    virtual void SetSlotNumber(int slotIndex) = 0;
    virtual void HighlightSlot() = 0;
    virtual void UnHighlightSlot() = 0;
    virtual void FillSlot() = 0;
    virtual void EmptySlot() = 0;
    virtual void DisableSlot() = 0;
};

// The hexagon that a hero stands on before a battle.
class HeroBattleSlotView : public DragSlotView {
public:
    static void Describe(engine::Fields<HeroBattleSlotView>& fields);

    void Show() override { m_visuals->SetObjectActive(true); }
    void Hide() override { m_visuals->SetObjectActive(false); }
    void SetSlotNumber(int slotIndex) override;
    void HighlightSlot() override { m_hoverFx->SetObjectActive(true); }
    void UnHighlightSlot() override { m_hoverFx->SetObjectActive(false); }
    void FillSlot() override;
    void EmptySlot() override;
    void DisableSlot() override { SetColor(m_disabledSlotColor); }

private:
    void SetColor(engine::Color color);

    engine::Ref<engine::Transform> m_visuals;
    engine::Ref<engine::Transform> m_hoverFx;
    engine::Ref<engine::ParticleSystem> m_heroAppearVfx;
    engine::Ref<engine::MeshRenderer> m_hexagonBase;
    engine::Ref<engine::MeshRenderer> m_hexagonNumber;
    std::vector<std::shared_ptr<engine::Material>> m_numberMaterials;
    engine::Color m_emptySlotColor;
    engine::Color m_filledSlotColor;
    engine::Color m_disabledSlotColor;
    engine::MaterialPropertyBlock m_sharedPropertyBlock;
};

// The spots of one side. Battle slots count from 1.
class AlliesBattleSlotGrid : public engine::Component {
public:
    static void Describe(engine::Fields<AlliesBattleSlotGrid>& fields);

    void Show();
    void Hide();
    void FillSlots();
    // Throws ArgumentOutOfRangeException for a slot that it does not have.
    engine::Transform& GetSlot(int battleSlot) const;
    void SetSlotWorldPosition(int battleSlot, engine::Vector3 position) { GetSlot(battleSlot).SetPosition(position); }

    std::vector<engine::Ref<HeroBattleSlotView>> slotsAnchors;
};

}  // namespace kinfolds::presentation
