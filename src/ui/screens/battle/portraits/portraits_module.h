#pragma once

#include "engine/scene/component.h"
#include "foundation/messaging/message_data.h"
#include "loops/secondary/fwd.h"

namespace kinfolds::ui {

class HeroInteractablePortrait;
class ISecLoopsBattleScreenController;
class SwitchToggle;

// The switch that lets the heroes of the watched loop cast their abilities by themselves. Each loop keeps its own.
class AutoAbilitiesWidget : public engine::Component {
public:
    static void Describe(engine::Fields<AutoAbilitiesWidget>& fields);

    void SetUp(std::shared_ptr<ISecLoopsBattleScreenController> screenController) {
        m_screenController = std::move(screenController);
    }
    void ActivateButton(int selectedLoopId);
    void Hide() { SetObjectActive(false); }
    bool CanChangeState() const { return true; }
    void OnToggleAutoAbilities(bool value);

private:
    engine::Ref<SwitchToggle> m_autoAbilitiesSwitch;
    engine::Ref<engine::SceneObject> m_disableGO;
    std::shared_ptr<ISecLoopsBattleScreenController> m_screenController;
    int m_selectedLoopId = 0;
};

// The strip of the allies' ability portraits, with the auto-abilities switch. It is seen only while its loop runs.
class HeroInteractablePortraitsModule : public engine::Component {
public:
    static void Describe(engine::Fields<HeroInteractablePortraitsModule>& fields);

    void SetUp(std::shared_ptr<ISecLoopsBattleScreenController> screenController);
    void RefreshHeroPortraits(int selectedLoopId, loops::SecondaryLoopState loopState);
    void Show();
    void Hide();
    // Allies beyond the last portrait are left out.
    void RefreshBattleData(const std::vector<foundation::HeroStatusData>& heroesData);
    void OnPortraitClick(int heroSlot);

private:
    engine::Ref<engine::SceneObject> m_heroPortraits;
    std::vector<engine::Ref<HeroInteractablePortrait>> m_portraits;
    engine::Ref<AutoAbilitiesWidget> m_autoAbilitiesWidget;
    int m_selectedLoopId = 0;
    std::shared_ptr<ISecLoopsBattleScreenController> m_screenController;
};

}  // namespace kinfolds::ui
