/*
 * Shows the placed heroes against the loop's minimum and maximum as a row of marks, with extra
 * feedback once the team is full. Setup has to come first, as it stores the limits that the marks
 * are compared with; SetFilledSlots then takes the count from the drag system and closes or
 * reopens that system's empty slots.
 */
#include "ui/screens/loops/prebattle/prebattle_hero_count_widget.h"

#include "engine/assets/fields.h"
#include "foundation/text/string_utils.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/screens/loops/prebattle/prebattle_drag_and_drop.h"
#include "ui/text/qs_text.h"

namespace kinfolds::ui {

void PrebattleHeroCountWidgetSlot::Describe(engine::Fields<PrebattleHeroCountWidgetSlot>& fields) {
    fields.Required("emptyGroup", &PrebattleHeroCountWidgetSlot::emptyGroup);
    fields.Required("requiredGroup", &PrebattleHeroCountWidgetSlot::requiredGroup);
    fields.Required("filledGroup", &PrebattleHeroCountWidgetSlot::filledGroup);
}

// An active mark shows exactly one group, and filled wins over required. An inactive one returns
// early, leaving its groups as they were.
void PrebattleHeroCountWidgetSlot::Refresh(bool active, bool required, bool filled) {
    SetObjectActive(active);
    if (!active) return;
    filledGroup->SetActive(filled);
    requiredGroup->SetActive(required && !filled);
    emptyGroup->SetActive(!required && !filled);
}

void PrebattleHeroCountWidget::Describe(engine::Fields<PrebattleHeroCountWidget>& fields) {
    fields.Required("m_infoText", &PrebattleHeroCountWidget::m_infoText);
    fields.Required("m_teamFullInfoAnim", &PrebattleHeroCountWidget::m_teamFullInfoAnim);
    fields.Required("m_teamReadyFeedback", &PrebattleHeroCountWidget::m_teamReadyFeedback);
    fields.Required("m_slots", &PrebattleHeroCountWidget::m_slots);
}

void PrebattleHeroCountWidget::Awake() {
    m_teamFullInfoAnim->ForceHide(true);
    m_teamReadyFeedback->SetObjectActive(false);
}

void PrebattleHeroCountWidget::Setup(int minHeroes, int maxHeroes) {
    min = minHeroes;
    max = maxHeroes;
    RefreshSlots(0);
    m_infoText->Localise(m_infoText->Tid,
                         {foundation::StringUtils::FormatNumber(min), foundation::StringUtils::FormatNumber(max)});
    m_teamFullInfoAnim->ForceHide(true);
}

void PrebattleHeroCountWidget::SetFilledSlots(PrebattleDragAndDropSystem& system) {
    RefreshSlots(system.assignedSlotsCount());
    // Full is judged by this widget's max, not the system's own range, so both need the same
    // limit. Dropping below it reopens the empty slots on the next call.
    const bool isFull = system.assignedSlotsCount() >= max;
    isFull ? m_teamFullInfoAnim->Show() : m_teamFullInfoAnim->Hide();
    m_teamReadyFeedback->SetObjectActive(isFull);
    isFull ? system.DisableExtraEmptySlots() : system.EnableExtraEmptySlots();
}

// With min 2, max 4 and one hero placed, mark 0 is filled, mark 1 required, marks 2 and 3 empty,
// and marks from 4 on hidden.
void PrebattleHeroCountWidget::RefreshSlots(int filledCount) {
    for (int i = 0; i < Count(m_slots); ++i) {
        RefreshSlot(i, i < filledCount);
    }
}

}  // namespace kinfolds::ui
