#pragma once

#include "engine/scene/component.h"

namespace kinfolds::ui {

class PrebattleDragAndDropSystem;
class QsText;
class ShowHideAnimator;

// One mark of the hero count: filled, still required, or free.
class PrebattleHeroCountWidgetSlot : public engine::Component {
public:
    static void Describe(engine::Fields<PrebattleHeroCountWidgetSlot>& fields);

    void Refresh(bool active, bool required, bool filled);

    engine::Ref<engine::SceneObject> emptyGroup;
    engine::Ref<engine::SceneObject> requiredGroup;
    engine::Ref<engine::SceneObject> filledGroup;
};

// Counts the placed heroes against what the loop takes, and closes the empty slots while the team is full.
class PrebattleHeroCountWidget : public engine::Component {
public:
    static void Describe(engine::Fields<PrebattleHeroCountWidget>& fields);

    void Setup(int minHeroes, int maxHeroes);
    void RefreshSlot(int slotIdx, bool filled) { m_slots.at(slotIdx)->Refresh(slotIdx < max, slotIdx < min, filled); }
    void SetFilledSlots(PrebattleDragAndDropSystem& system);

    int min = 0;
    int max = 0;

private:
    void Awake() override;
    void RefreshSlots(int filledCount);

    engine::Ref<QsText> m_infoText;
    engine::Ref<ShowHideAnimator> m_teamFullInfoAnim;
    engine::Ref<engine::Transform> m_teamReadyFeedback;
    std::vector<engine::Ref<PrebattleHeroCountWidgetSlot>> m_slots;
};

}  // namespace kinfolds::ui
