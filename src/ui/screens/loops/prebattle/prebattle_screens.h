#pragma once

#include "device/assets/address_references.h"
#include "loops/secondary/fwd.h"
#include "ui/framework/screens/screen.h"
#include "ui/view_models/fwd.h"

namespace kinfolds::foundation {
class ICameraService;
}

namespace kinfolds::ui {

class ExtendedButton;
class IAutoHeroSlotsFiller;
class ISecLoopsPreBattleScreenController;
class PrebattleWidget;

struct SecLoopsPreBattleScreenParameters : ScreenParameters {
    explicit SecLoopsPreBattleScreenParameters(int loopContentId = 0) : loopId(loopContentId) {}

    int loopId;
};

// Between a loop's briefing and its battle: makes the loop live, lets the player line the team up on its slots, and
// starts it. A launched loop's view is left for the battle screen; otherwise closing clears it.
class SecLoopsPreBattleScreen : public Screen {
public:
    static void Describe(engine::Fields<SecLoopsPreBattleScreen>& fields);

    const engine::Ref<PrebattleWidget>& prebattleWidget() const { return m_prebattleWidget; }

protected:
    virtual void OnPrebattleBackButton() {}
    virtual void OnLaunchLoopButton();
    virtual void OnLoopStartedChangeScreen() = 0;

    int m_selectedLoopContentId = 0;

private:
    void LoadController() override;
    void OnInitialize() override;
    void OnConfigureWithParams(const ScreenParametersPtr& parameters) override;
    void OnOpen() override;
    void OnClose() override;
    void OnRefresh() override;

    engine::Routine PrepareBattle();
    bool IsLoopShown() const;

    engine::Ref<PrebattleWidget> m_prebattleWidget;
    engine::Ref<ExtendedButton> m_autoFillHeroesButton;
    // The real controller is made whatever these two say.
    bool m_useMockData = false;
    std::shared_ptr<engine::Asset> m_mockModel;
    engine::Ref<engine::SceneObject> m_loopScreenDebugAddon;

    foundation::ServiceWrapper<loops::ISecondaryLoopsService> m_secondaryLoopsService;
    foundation::ServiceWrapper<foundation::ICameraService> m_cameraService;
    UISecondaryLoopDTOPtr m_uiLoopDTO;
    std::shared_ptr<IAutoHeroSlotsFiller> m_autoHeroesFiller;
    std::shared_ptr<ISecLoopsPreBattleScreenController> m_controller;
    engine::RoutineHandle m_openingSequence;
    // Set at launch. Despite its name, it is what keeps the loop's view when the screen closes.
    bool m_destroyLoopOnCloseScreen = false;
};

class CampaignPreBattleScreen : public SecLoopsPreBattleScreen {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::SecLoopsPreBattle::PF_CampaignPreBattleScreen;

private:
    void OnPrebattleBackButton() override;
    void OnLoopStartedChangeScreen() override;
};

class RegularPreBattleScreen : public SecLoopsPreBattleScreen {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::SecLoopsPreBattle::PF_RegularPreBattleScreen;

private:
    void OnPrebattleBackButton() override;
    void OnLoopStartedChangeScreen() override;
};

}  // namespace kinfolds::ui
