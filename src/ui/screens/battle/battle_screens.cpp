/*
 * Fits the common battle screen to campaign, regular and simulator battles. When a battle ends,
 * RefreshCheckBattleState claims the end sequence, tries a victory cutscene if one is due and
 * otherwise asks for the rewards popup, which OpenRewardsPopupDelayed opens for the selected loop.
 * The regular screen also lives on messages: a picked loop replaces the one shown, and a wave's
 * start or a loop's finish asks for a refresh. Overrides that extend a step of the base run the
 * base's version first.
 */
#include "ui/screens/battle/battle_screens.h"

#include "engine/assets/fields.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/text/text.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/localization/localization_service.h"
#include "loops/secondary/secondary_loops_service.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/battle/battle_screen_controller.h"
#include "ui/screens/battle/portraits/portraits_module.h"
#include "ui/screens/loops/loop_selection_widget.h"
#include "ui/view_models/loop_dtos.h"

namespace kinfolds::ui {

using foundation::Localise;
using loops::CampaignLoopEndState;
namespace MessengerEvents = foundation::MessengerEvents;

namespace {

// The pause in which the player sees how the stage ended.
constexpr float kResultsDelaySecs = 3;
// Shared by the button that opens this popup and the change of loop that closes it, so both name
// the same screen.
constexpr const char* kProgressPopup = "SecondaryLoopsTrackPopupScreenProgress";

}  // namespace

const UICampaignLoopDTO& CampaignBattleScreen::Campaign() const {
    // Needs m_uiLoopDTO to be set and to hold campaign data: the reference form of dynamic_cast
    // throws std::bad_cast for another type.
    return dynamic_cast<const UICampaignLoopDTO&>(*m_uiLoopDTO);
}

void CampaignBattleScreen::OnConfigureWithParams(const ScreenParametersPtr& parameters) {
    SecLoopsBattleScreen::OnConfigureWithParams(parameters);
    const auto battle = ParametersAs<SecLoopsBattleScreenParameters>(parameters);
    if (battle && battle->launchLoopTitleAnimation) ShowStageTitle();
}

void CampaignBattleScreen::ShowStageTitle() {
    const auto campaign = m_secondaryLoopsService->GetCampaignLoopData();
    if (!campaign) return;
    RefreshLoopData();
    // The number comes from the service, not from the screen's own loop data, and is shown as it
    // is: a stageIdx of 4 reads as 4.
    ShowAnimatedTitle(Format("{0} {1}", Localise("TID_UI_CAMPAIGN_LOOP_STAGE"), campaign->currentStage.stageIdx));
}

void CampaignBattleScreen::RefreshCheckBattleState() {
    if (!BeginEndSequence()) return;
    const bool watched = !Campaign().completedThroughBlackbox;
    // A defeat tries no cutscene, and a loop completed through the blackbox skips both cutscene
    // and pause. A watched defeat, or a watched win whose cutscene does not play, gets its popup
    // with the delay of 3 seconds.
    if (watched && Campaign().loopEndState != CampaignLoopEndState::Defeat && TryPlayVictoryCutscene(true)) return;
    OpenRewardsPopupInternal(true, watched ? kResultsDelaySecs : 0);
}

void CampaignBattleScreen::OpenRewardsPopupDelayed(bool playVictoryAnimation) {
    // Any end state but Victory opens the defeat popup, and the victory animation is then off
    // whatever the caller asked.
    const bool won = Campaign().loopEndState == CampaignLoopEndState::Victory;
    uiService()->OpenScreen(won ? "CampaignLoopsVictoryPopupScreen" : "CampaignLoopsDefeatPopupScreen",
                            std::make_shared<LoopResultParams>(m_selectedLoopContentId, won && playVictoryAnimation));
}

void RegularBattleScreen::Describe(engine::Fields<RegularBattleScreen>& fields) {
    fields.Base<SecLoopsBattleScreen>();
    fields.Required("m_trackButton", &RegularBattleScreen::m_trackButton);
    fields.Required("m_loopNameText", &RegularBattleScreen::m_loopNameText);
    fields.Required("m_waveCounterText", &RegularBattleScreen::m_waveCounterText);
    fields.Required("m_whiteFlash", &RegularBattleScreen::m_whiteFlash);
}

void RegularBattleScreen::LoadController() {
    UseController<RegularBattleScreenController>();
    // This subscription lasts until OnDestroy, unlike the two that OnOpen adds and OnClose
    // removes.
    messengerService()->AddListener(MessengerEvents::SecondaryLoopSelected, this);
}

void RegularBattleScreen::OnInitialize() {
    SecLoopsBattleScreen::OnInitialize();
    m_trackButton->onClick.Add(this, &RegularBattleScreen::OnClickTrackButton);
}

void RegularBattleScreen::OnDestroy() {
    SecLoopsBattleScreen::OnDestroy();
    messengerService()->RemoveListener(MessengerEvents::SecondaryLoopSelected, this);
}

void RegularBattleScreen::OnOpen() {
    SecLoopsBattleScreen::OnOpen();
    messengerService()->AddListener(MessengerEvents::SecondaryLoopWaveStarted, this);
    messengerService()->AddListener(MessengerEvents::SecondaryLoopFinished, this);
    m_regularController->TriggerNarrativeIfNeeded(m_selectedLoopContentId);
    // A wave flagged before this opening must not be announced by a later refresh.
    m_pendingShowWaveTitle = false;
}

void RegularBattleScreen::OnClose() {
    SecLoopsBattleScreen::OnClose();
    m_animatedTitleGroup->SetActive(false);
    m_whiteFlash->SetObjectActive(false);
    messengerService()->RemoveListener(MessengerEvents::SecondaryLoopWaveStarted, this);
    messengerService()->RemoveListener(MessengerEvents::SecondaryLoopFinished, this);
}

void RegularBattleScreen::OnGetFocus() {
    SecLoopsBattleScreen::OnGetFocus();
    m_portraitsModule->SetObjectActive(true);
}

void RegularBattleScreen::OnLoseFocus() {
    SecLoopsBattleScreen::OnLoseFocus();
    const Screen* current = uiService()->GetCurrentScreen().get();
    // typeid compares the exact type, so a derived screen in front, such as the simulator's, does
    // not count. With no current screen the portraits are hidden.
    m_portraitsModule->SetObjectActive(current && typeid(*current) == typeid(RegularBattleScreen));
}

void RegularBattleScreen::OnBackButtonPressed() {
    // Hands the press to the loop panel's own back button, so both do the same; without a panel it
    // is ignored.
    if (const auto panel = uiService()->loopSelectionWidget()) panel->backButton()->onClick.Invoke();
}

void RegularBattleScreen::OnRefresh() {
    SecLoopsBattleScreen::OnRefresh();
    RefreshLoopInfo();
    // Reads and clears the flag in one step, so one wave start gives one title. It has to follow
    // RefreshLoopInfo, because the title copies the counter's text, which would otherwise still
    // name the previous wave.
    if (std::exchange(m_pendingShowWaveTitle, false)) ShowNewWaveText();
}

void RegularBattleScreen::RefreshLoopInfo() {
    // A loop without a name id leaves the text that is already there.
    if (!m_uiLoopDTO->loopNameTid.empty()) m_loopNameText->SetText(Localise(m_uiLoopDTO->loopNameTid));
    m_waveCounterText->SetText(Format("{0} {1}", Localise(WaveTID), m_uiLoopDTO->currentWave));
}

void RegularBattleScreen::ShowNewWaveText() {
    ShowAnimatedTitle(m_waveCounterText->GetText());
}

void RegularBattleScreen::RefreshCheckBattleState() {
    if (!BeginEndSequence()) return;
    foundation::LogChannels::SecondaryLoops().LogInformation("[Refresh] Regular loop has ended while watching it");
    if (!TryPlayVictoryCutscene(false)) OpenRewardsPopupInternal(false, 0);
}

void RegularBattleScreen::OpenRewardsPopupDelayed(bool playVictoryAnimation) {
    uiService()->OpenScreen("SecondaryLoopsTrackPopupScreen",
                            std::make_shared<LoopResultParams>(m_selectedLoopContentId, playVictoryAnimation));
}

void RegularBattleScreen::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    SecLoopsBattleScreen::OnBroadcastMessage(eventName, data);
    if (eventName == MessengerEvents::SecondaryLoopSelected) {
        const int* loopId = data.TryAs<int>();
        if (!loopId) return;
        OnSecLoopSelected(*loopId);
        // Also reached when the loop already shown is picked again, since OnSecLoopSelected then
        // just returns early.
        uiService()->CloseScreen(kProgressPopup, false);
    } else if (eventName == MessengerEvents::SecondaryLoopWaveStarted) {
        // Set before the refresh, which is what turns the flag into a title.
        m_pendingShowWaveTitle = true;
        Refresh();
    } else if (eventName == MessengerEvents::SecondaryLoopFinished) {
        Refresh();
    }
}

void RegularBattleScreen::OnSecLoopSelected(int loopId) {
    // Stores the new id and compares the old one in one step: with loop 3 selected, picking 3
    // changes nothing, while picking 5 stores 5 and goes on. The id stays stored even when the
    // info screen opens instead.
    if (std::exchange(m_selectedLoopContentId, loopId) == loopId) return;
    if (!m_controller->GetSecondaryLoopDataActive(loopId)) return uiService()->OpenScreen("RegularLoopsInfoScreen");
    Refresh();
    m_whiteFlash->ForceShow();
}

void RegularBattleScreen::OnClickTrackButton() {
    uiService()->OpenScreen(kProgressPopup, std::make_shared<LoopResultParams>(m_selectedLoopContentId, false));
}

void SimulatorBattleScreen::LoadController() {
    UseController<SimulatorBattleScreenController>();
}

}  // namespace kinfolds::ui
