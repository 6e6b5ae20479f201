/*
 * Declares the campaign, regular and simulator battle screens as variations on one base, whose
 * steps they override for loading a controller, redirecting, refreshing and showing results. Each
 * class refers to its own prefab address. The simulator derives from the regular screen and swaps
 * the controller, so whatever is changed in the regular screen reaches it too.
 */
#pragma once

#include "device/assets/address_references.h"
#include "loops/secondary/fwd.h"
#include "ui/screens/battle/sec_loops_battle_screen.h"

namespace kinfolds::ui {

class IRegularBattleScreenController;

// The battle of a campaign stage. It ends in the victory or the defeat popup.
class CampaignBattleScreen : public SecLoopsBattleScreen {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::SecLoopsBattle::PF_CampaignBattleScreen;

    bool screenIsRoot() const override { return true; }
    void OpenRewardsPopupDelayed(bool playVictoryAnimation) override;

private:
    bool CheckForRedirect() override { return RedirectUnlessRunning("CampaignInfoScreen"); }
    void OnConfigureWithParams(const ScreenParametersPtr& parameters) override;
    void RefreshCheckBattleState() override;
    void ShowStageTitle();
    const UICampaignLoopDTO& Campaign() const;

    foundation::ServiceWrapper<loops::ISecondaryLoopsService> m_secondaryLoopsService;
};

// The battle of a regular loop, wave after wave. It follows the loop that the player picks in the panel of loops.
class RegularBattleScreen : public SecLoopsBattleScreen {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::SecLoopsBattle::PF_RegularBattleScreen;
    static constexpr const char* WaveTID = "TID_UI_SL_WAVE";

    static void Describe(engine::Fields<RegularBattleScreen>& fields);

    void OpenRewardsPopupDelayed(bool playVictoryAnimation) override;
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

protected:
    // Makes one controller and keeps it under two types, for the base's calls and for those
    // special to regular battles. The two pointers share one object and must be set together; a
    // Controller that does not convert to both does not compile.
    template <class Controller>
    void UseController() {
        const auto controller = std::make_shared<Controller>();
        m_controller = controller;
        m_regularController = controller;
    }

private:
    void OnBackButtonPressed() override;
    void LoadController() override;
    // The simulator's screen inherits this check along with its target.
    bool CheckForRedirect() override { return RedirectUnlessRunning("RegularLoopsInfoScreen"); }
    void OnInitialize() override;
    void OnDestroy() override;
    void OnOpen() override;
    void OnClose() override;
    void OnGetFocus() override;
    void OnLoseFocus() override;
    void OnRefresh() override;
    void RefreshCheckBattleState() override;

    void RefreshLoopInfo();
    void ShowNewWaveText();
    void OnSecLoopSelected(int loopId);
    void OnClickTrackButton();

    engine::Ref<engine::Button> m_trackButton;
    engine::Ref<engine::Text> m_loopNameText;
    engine::Ref<engine::Text> m_waveCounterText;
    engine::Ref<ShowHideAnimator> m_whiteFlash;
    // The same object as m_controller. It is null until LoadController has run, and OnOpen relies
    // on it.
    std::shared_ptr<IRegularBattleScreenController> m_regularController;
    // Raised by a wave's start and lowered by the refresh that shows the title.
    bool m_pendingShowWaveTitle = false;
};

// The battle simulator's screen: the regular one, without narratives and without a change of loop.
class SimulatorBattleScreen : public RegularBattleScreen {
public:
    // Hides the regular screen's address of the same name, so SimulatorBattleScreen::s_address
    // names the simulator's own prefab.
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::SecLoopsBattle::PF_SimulatorBattleScreen;

private:
    // Replaces the regular version without calling it, so this screen does not subscribe to
    // SecondaryLoopSelected.
    void LoadController() override;
};

}  // namespace kinfolds::ui
