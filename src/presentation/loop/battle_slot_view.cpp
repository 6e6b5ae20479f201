/*
 * Shows the state of battle slots through their scene objects. A slot tells filled, empty and
 * disabled apart by the colour of its hexagon, and filling or emptying it also switches the number
 * and the appear effect. The grid passes each call on to its anchors in list order and turns
 * battle slots, which count from 1, into list indices.
 */
#include "presentation/loop/battle_slot_view.h"

#include "base/collections.h"
#include "base/format.h"
#include "engine/assets/fields.h"
#include "engine/render/effects/particle_system.h"
#include "engine/render/model/mesh_renderer.h"

namespace kinfolds::presentation {

void HeroBattleSlotView::Describe(engine::Fields<HeroBattleSlotView>& fields) {
    fields.Required("m_visuals", &HeroBattleSlotView::m_visuals);
    fields.Required("m_hoverFx", &HeroBattleSlotView::m_hoverFx);
    fields.Required("m_heroAppearVfx", &HeroBattleSlotView::m_heroAppearVfx);
    fields.Required("m_hexagonBase", &HeroBattleSlotView::m_hexagonBase);
    fields.Required("m_hexagonNumber", &HeroBattleSlotView::m_hexagonNumber);
    fields.Optional("m_numberMaterials", &HeroBattleSlotView::m_numberMaterials);
    fields.Optional("m_emptySlotColor", &HeroBattleSlotView::m_emptySlotColor);
    fields.Optional("m_filledSlotColor", &HeroBattleSlotView::m_filledSlotColor);
    fields.Optional("m_disabledSlotColor", &HeroBattleSlotView::m_disabledSlotColor);
}

void HeroBattleSlotView::SetSlotNumber(int slotIndex) {
    // Numbers come from the material list, so a slot whose list was left empty throws for every
    // index.
    if (!HasIndex(m_numberMaterials, slotIndex))
        throw ArgumentOutOfRangeException(Format("There is no number for slot {0}.", slotIndex));
    // The renderer gets its own copy, so changes made to it do not reach the listed material.
    m_hexagonNumber->SetMaterial(m_numberMaterials[slotIndex]->Copy());
}

void HeroBattleSlotView::FillSlot() {
    SetColor(m_filledSlotColor);
    // The number shows only on a slot waiting for a hero; EmptySlot brings it back.
    m_hexagonNumber->SetObjectActive(false);
    m_heroAppearVfx->Play();
}

void HeroBattleSlotView::EmptySlot() {
    SetColor(m_emptySlotColor);
    m_hexagonNumber->SetObjectActive(true);
    // Clearing as well as stopping removes particles already in the air, so the effect of a recent
    // FillSlot does not linger over an empty slot.
    m_heroAppearVfx->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
}

void HeroBattleSlotView::SetColor(engine::Color color) {
    // The colour goes through a property block, which overrides it for this renderer alone and
    // leaves the material as it is.
    m_sharedPropertyBlock.SetColor("_Color", color);
    m_hexagonBase->SetPropertyBlock(m_sharedPropertyBlock);
}

void AlliesBattleSlotGrid::Describe(engine::Fields<AlliesBattleSlotGrid>& fields) {
    fields.Required("slotsAnchors", &AlliesBattleSlotGrid::slotsAnchors);
}

void AlliesBattleSlotGrid::Show() {
    for (const auto& slot : slotsAnchors) {
        slot->Show();
    }
}

void AlliesBattleSlotGrid::Hide() {
    for (const auto& slot : slotsAnchors) {
        slot->Hide();
    }
}

void AlliesBattleSlotGrid::FillSlots() {
    for (const auto& slot : slotsAnchors) {
        slot->FillSlot();
    }
}

engine::Transform& AlliesBattleSlotGrid::GetSlot(int battleSlot) const {
    // Slot 1 is index 0. With six anchors, slots 1 to 6 are accepted, while 0 (index -1) and 7
    // (index 6) throw.
    if (!HasIndex(slotsAnchors, battleSlot - 1))
        throw ArgumentOutOfRangeException(Format("There is no battle slot {0}.", battleSlot));
    return slotsAnchors[battleSlot - 1]->GetTransform();
}

}  // namespace kinfolds::presentation
