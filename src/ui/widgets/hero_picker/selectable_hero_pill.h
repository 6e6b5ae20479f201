#pragma once

#include "ui/widgets/pills/hero_pill.h"

namespace kinfolds::ui {

// A hero pill that can be picked, with marks for a hero that is selected, cannot be selected or is busy in a loop.
class SelectableHeroPill : public HeroPill {
public:
    using OnPillSelectedDelegate = std::function<void(UIHeroDTOPtr)>;

    static void Describe(engine::Fields<SelectableHeroPill>& fields);

    using HeroPill::Init;
    // The action may be empty; bind it to its owner.
    virtual void Init(UIHeroSelectableDTOPtr pillDTO, OnPillSelectedDelegate onPillSelected, bool showNotificationBadge,
                      const std::string& tutorialId, bool activeModeIsCampaign);
    // Applies the flags of the view model.
    void Refresh();
    void DEBUG_Refresh() { Refresh(); }
    virtual void OnSelectButtonClick();
    void DisableLoopImages();
    void DisableSelectedGroup();

    const UIHeroSelectableDTOPtr& pillDTO() const { return m_pillDTO; }
    const engine::Ref<UIBadge>& badge() const { return m_badge; }

protected:
    // A pill listens to its button from the start, since the grids make theirs without a pool.
    void Awake() override { ListenToButton(); }
    void OnGetFromPool() override;
    void OnReturnToPool() override;
    void OnDestroy() override;

    engine::Ref<engine::Button> m_buttonSelect;
    UIHeroSelectableDTOPtr m_pillDTO;

private:
    void ListenToButton();

    engine::Ref<engine::SceneObject> m_selectionGroup;
    engine::Ref<engine::SceneObject> m_mainLoopIcon;
    engine::Ref<engine::SceneObject> m_secLoopIcon;
    engine::Ref<engine::SceneObject> m_unselectableGroup;
    engine::Ref<engine::SceneObject> m_badgeContainer;
    engine::Ref<UIBadge> m_badge;
    engine::Ref<engine::Image> m_selectedImage;
    engine::Ref<TutorialUIElement> m_tutorialUIElement;
    OnPillSelectedDelegate m_onPillSelected;
    bool m_showNotificationBadge = false;
    bool m_activeModeIsCampaign = false;
};

// A hero pill that opens the hero's preview when tapped.
class HeroPillWithInfo : public HeroPill {
public:
    static void Describe(engine::Fields<HeroPillWithInfo>& fields);

    void Init(UIHeroDTOPtr heroDTO) override;
    void OnClick();
    const UIHeroDTOPtr& pillDTO() const { return m_pillDTO; }

private:
    UIHeroDTOPtr m_pillDTO;
};

}  // namespace kinfolds::ui
