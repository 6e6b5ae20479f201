/*
 * Runs the step between choosing a loop and fighting it. Opening starts a routine that makes the
 * loop live, waits for its environment, blends the camera, opens the panel and puts the last team
 * back on its slots. The launch button hands the hero figures to the loop's view and asks the
 * controller to start the loop; the battle screen opens once the request is sent. Closing stops
 * the routine first, then the panel, and clears the loop's view unless a launch has claimed it.
 * The campaign and regular screens differ only in where they lead.
 */
#include "ui/screens/loops/prebattle/prebattle_screens.h"

#include "base/waits.h"
#include "engine/assets/fields.h"
#include "engine/render/camera/camera.h"
#include "engine/render/rig/camera_brain.h"
#include "foundation/cameras/camera_service.h"
#include "foundation/state_machine/fsm.h"
#include "loops/control/battle_commander.h"
#include "loops/control/loop_events.h"
#include "loops/controllers/campaign_loop_controller.h"
#include "loops/secondary/secondary_loop_live_loader.h"
#include "platform/reachability.h"
#include "ui/framework/screens/expect_parameters.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/loops/loop_screen_utils.h"
#include "ui/screens/loops/prebattle/prebattle_widget.h"
#include "ui/view_models/loop_dtos.h"
#include "ui/widgets/buttons/extended_button.h"

namespace kinfolds::ui {

namespace MessengerEvents = foundation::MessengerEvents;

void SecLoopsPreBattleScreen::Describe(engine::Fields<SecLoopsPreBattleScreen>& fields) {
    fields.Base<Screen>();
    fields.Required("m_prebattleWidget", &SecLoopsPreBattleScreen::m_prebattleWidget);
    fields.Required("m_autoFillHeroesButton", &SecLoopsPreBattleScreen::m_autoFillHeroesButton);
    fields.Optional("m_useMockData", &SecLoopsPreBattleScreen::m_useMockData);
    fields.Optional("m_mockModel", &SecLoopsPreBattleScreen::m_mockModel);
    fields.Optional("m_loopScreenDebugAddon", &SecLoopsPreBattleScreen::m_loopScreenDebugAddon);
}

// Must have run before OnInitialize, which shares this controller with the panel and the
// auto-filler.
void SecLoopsPreBattleScreen::LoadController() {
    m_controller = std::make_shared<SecLoopsPreBattleScreenController>();
}

void SecLoopsPreBattleScreen::OnInitialize() {
    // Both handlers are virtual, so the bound pointers reach the derived screen's version, such as
    // the campaign's way back to its info screen.
    m_prebattleWidget->Initialize(m_controller, Bind(this, &SecLoopsPreBattleScreen::OnPrebattleBackButton),
                                  Bind(this, &SecLoopsPreBattleScreen::OnLaunchLoopButton));
    m_autoHeroesFiller = std::make_shared<AutoHeroSlotsFiller>(m_prebattleWidget, m_controller);
    // The last opening's heroes and slots are still there until the panel opens.
    m_autoFillHeroesButton->onClick.Add(this, [this] {
        if (!m_openingSequence.IsRunning()) m_autoHeroesFiller->FillSlots();
    });
}

void SecLoopsPreBattleScreen::OnConfigureWithParams(const ScreenParametersPtr& parameters) {
    const auto given = ExpectParameters<SecLoopsPreBattleScreenParameters>(parameters);
    if (!given) return;
    m_selectedLoopContentId = given->loopId;
    if (given->loopId > 0) return;
    foundation::LogChannels::UI().LogErrorFormat(
        "Configuring secondary loops pre-battle screen with invalid loop Id {0}", given->loopId);
}

void SecLoopsPreBattleScreen::OnRefresh() {
    m_uiLoopDTO = m_controller->GetSecondaryLoopData(m_selectedLoopContentId);
    // The upper limit is used, so auto-fill aims for a full team and not just for the fewest
    // heroes that may start.
    m_autoHeroesFiller->SetSlotsCount(ToInt(m_uiLoopDTO->requiredHeroesAmount.max));
}

void SecLoopsPreBattleScreen::OnOpen() {
    // Cleared first, so that leaving before the panel is up also clears the view.
    m_destroyLoopOnCloseScreen = false;
    // The handle lets OnClose stop the routine at whatever wait it has reached, and keeps the
    // auto-fill button idle until the last team is back in place.
    m_openingSequence = StartRoutine(PrepareBattle());
}

engine::Routine SecLoopsPreBattleScreen::PrepareBattle() {
    const int loopId = m_selectedLoopContentId;
    m_controller->SetLiveSecondaryLoop(loopId);
    co_await WaitUntil([this] { return IsLoopShown(); });

    m_controller->ChangeCameraToPrebattle(loopId);
    const auto brain = m_cameraService->sceneCamera()->GetComponent<engine::CameraBrain>();
    // Lets the brain take up the new camera now. Without it IsBlending could still tell of the
    // time before the change, and the wait below would end at once.
    brain->ManualUpdate();
    co_await WaitWhile([brain] { return brain->IsBlending(); });

    m_prebattleWidget->OpenPanel(loopId);
    // The first opening has to load the hero card template, so the panel may have no cards or
    // slots to assign yet.
    co_await WaitUntil([this] { return m_prebattleWidget->isConfigured(); });
    for (const auto& [slotIdx, heroId] : m_controller->GetLastUsedHeroesForLoop(loopId)) {
        m_prebattleWidget->AssignHeroToSlot(heroId, slotIdx);
    }

    const auto& liveLoop = m_secondaryLoopsService->liveLoopLoader().Controller();
    // The cast serves as a type test: other kinds of live loop get no event. It comes after the
    // team is restored, so the battle is prepared with the heroes already on their slots.
    if (dynamic_cast<loops::CampaignLoopControllerClient*>(liveLoop.get())) {
        liveLoop->battleCommander().fsm->SendEvent(loops::LoopEvents::LoopPrepareBattle);
    }
}

// A loop that has been shown before is still registered, with its old controller, while its environment loads.
bool SecLoopsPreBattleScreen::IsLoopShown() const {
    return m_controller->IsSecondaryLoopRegistered(m_selectedLoopContentId) &&
           m_secondaryLoopsService->liveLoopLoader().Controller();
}

void SecLoopsPreBattleScreen::OnClose() {
    // Comes first, or the routine could resume after the close and open the panel again.
    m_openingSequence.Stop();
    m_prebattleWidget->ClosePanel();
    if (!m_destroyLoopOnCloseScreen) m_controller->DestroySecondaryLoopsView();
}

void SecLoopsPreBattleScreen::OnLaunchLoopButton() {
    // Asked before anything is handed over, so that the player can still change the team or go back.
    if (!platform::Reachability::IsReachable()) return messengerService()->Broadcast(MessengerEvents::ConnectionLost);

    // This and the flag must precede StartLoop, whose request-sent callback leaves for the battle
    // screen. By the time OnClose runs, the figures must belong to the loop's view and the flag
    // must keep that view from being cleared.
    m_prebattleWidget->TransferSelectedHeroViewsToLoopView();
    m_destroyLoopOnCloseScreen = true;
    const auto showError = [this](const std::string& text) {
        uiService()->ShowTextNotification(text, uiService()->settings()->secondaryLoopsErrorNotificationDuration);
    };
    m_controller->StartLoop(m_selectedLoopContentId, m_prebattleWidget->GetAssignedSlots(),
                            Bind(this, &SecLoopsPreBattleScreen::OnLoopStartedChangeScreen), nullptr,
                            Bind(this, showError), true);
    messengerService()->Broadcast(MessengerEvents::SecondaryLoopStarted, m_selectedLoopContentId);
}

void CampaignPreBattleScreen::OnPrebattleBackButton() {
    uiService()->OpenScreen("CampaignInfoScreen");
}

void CampaignPreBattleScreen::OnLoopStartedChangeScreen() {
    OpenBattleScreen(*uiService().service(), "CampaignBattleScreen", m_selectedLoopContentId, true);
}

void RegularPreBattleScreen::OnPrebattleBackButton() {
    uiService()->OpenScreen("RegularLoopsInfoScreen");
}

// Runs as the request-sent callback of the launch, like its campaign counterpart, and passes on
// the loop that was configured for this screen.
void RegularPreBattleScreen::OnLoopStartedChangeScreen() {
    OpenBattleScreen(*uiService().service(), "RegularBattleScreen", m_selectedLoopContentId, true);
}

}  // namespace kinfolds::ui
