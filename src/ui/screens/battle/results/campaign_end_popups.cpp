/*
 * Runs the two popups that end a campaign stage. The shared base passes the loop id from the
 * screen's parameters to the controller, then fills the texts and hero pills from it on each
 * refresh. Each popup supplies its own controller through baseController(), so LoadController has
 * to run before anything else asks for it. Claiming a victory collects the rewards, opens the
 * briefing and goes on to a narrative or the new heroes. A defeat may tell its narrative on
 * opening, and its exit and try-again buttons accept the defeat before they change screen.
 */
#include "ui/screens/battle/results/campaign_end_popups.h"

#include "engine/assets/fields.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/text/string_utils.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/battle/results/campaign_end_controllers.h"
#include "ui/screens/loops/prebattle/prebattle_screens.h"
#include "ui/text/qs_text.h"
#include "ui/view_models/loop_dtos.h"
#include "ui/widgets/buttons/extended_button.h"
#include "ui/widgets/pills/reward_pill.h"

namespace kinfolds::ui {

using Base = CampaignLoopsEndStatePopupScreenBase;
using VictoryPopup = CampaignLoopsVictoryPopupScreen;
using DefeatPopup = CampaignLoopsDefeatPopupScreen;
namespace MessengerEvents = foundation::MessengerEvents;

namespace {

constexpr const char* kBriefingScreen = "CampaignInfoScreen";
constexpr int kRewardsFlightMs = 500;
constexpr int kBriefingSettleMs = 100;
constexpr int kDefeatNarrativeDelayMs = 1000;

}  // namespace

void Base::Describe(engine::Fields<Base>& fields) {
    fields.Base<LoopResultPopup>();
    fields.Optional("m_currentCampaignStageText", &Base::m_currentCampaignStageText);
    fields.Optional("m_chapterNameText", &Base::m_chapterNameText);
}

void Base::OnConfigureWithParams(const ScreenParametersPtr& parameters) {
    const auto params = ParametersAs<Params>(parameters);
    // Without usable parameters the earlier ones stay, and so does the loop that the controller
    // was given.
    if (!params) return;
    m_params = params;
    baseController().ConfigureWithLoop(params->selectedLoopId);
}

void Base::OnOpen() {
    LoopResultPopup::OnOpen();
    baseController().ClearSecondaryLoopsView();
}

void Base::OnRefresh() {
    // The controller learns its loop only from the parameters. A refresh before they come, for
    // instance one set off by a broadcast, would ask it for a loop it was never given.
    if (!m_params) {
        foundation::LogChannels::UI().LogInformationFormat("Could not refresh {0} because {1} is null", screenId(),
                                                           "m_params");
        return;
    }
    m_uiLoopData = baseController().GetLoopData();
    RefreshLoopInfo();
    RefreshHeroPills();
}

void Base::RefreshLoopInfo() {
    if (m_loopNameText) m_loopNameText->Localise(m_uiLoopData->loopNameTid);
    if (m_currentCampaignStageText) {
        m_currentCampaignStageText->SetText(foundation::StringUtils::FormatNumber(baseController().GetStageIdx()));
    }
    if (m_chapterNameText) {
        // The controller's chapter is used because a won campaign has already moved on: after the
        // last stage of chapter 2 the record may say chapter 3, but the popup still names chapter
        // 2. An empty tid blanks the text, so no earlier name lingers.
        const std::string tid = m_uiLoopData->ChapterNameTidOf(baseController().GetChapterIdx());
        tid.empty() ? m_chapterNameText->Set("") : m_chapterNameText->Localise(tid);
    }
}

void Base::RefreshHeroPills() {
    ShowHeroPills(m_uiLoopData->alliesHeroesInsideLoop);
}

void Base::ShowErrorNotification(const std::string& text) {
    LoopResultPopup::ShowErrorNotification(text);
    // The state is fetched afresh after the failure. While the loop is still Completed the popup
    // stays open and the player can try again.
    if (baseController().GetLoopData()->state != loops::SecondaryLoopState::Completed) OpenBriefing();
}

void Base::OpenBriefing() const {
    uiService()->OpenScreen(kBriefingScreen);
}

Task<> Base::TriggerNarrativeAfter(int milliseconds) {
    // Input is blocked during the wait, so the player cannot leave the screen before the narrative
    // starts.
    co_await BlockInputFor(milliseconds);
    baseController().TriggerNarrative(nullptr);
}

void VictoryPopup::Describe(engine::Fields<VictoryPopup>& fields) {
    fields.Base<Base>();
    fields.Required("m_rewardsIconsHolder", &VictoryPopup::m_rewardsIconsHolder);
    fields.Required("m_rewardIconPillTemplate", &VictoryPopup::m_rewardIconPillTemplate);
    fields.Operation("OnClickClaimButton", &VictoryPopup::OnClickClaimButton);
}

void VictoryPopup::LoadController() {
    m_controller =
        ChooseController<ICampaignLoopsVictoryPopupScreenController, CampaignLoopsVictoryPopupScreenController>(
            m_useMockData, m_mockModel);
}

ICampaignLoopsEndStatePopupScreenControllerBase& VictoryPopup::baseController() const {
    if (!m_controller) throw NullReferenceException("The victory popup has no controller.");
    return *m_controller;
}

void VictoryPopup::OnOpen() {
    Base::OnOpen();
    // The sequence plays only when the parameters ask for it; missing parameters count as a no.
    m_params && m_params->playVictoryAnimationSequence ? PlayVictoryAnimationSequence() : SetPopupCompleted();
}

void VictoryPopup::PlayVictoryAnimationSequence() {
    m_victoryAnimation->ForceShow();
}

void VictoryPopup::SetPopupCompleted() {
    m_victoryAnimation->ForceShow(true);
}

void VictoryPopup::OnRefresh() {
    Base::OnRefresh();
    // The early return in Base::OnRefresh leaves only that method, so the parameters are tested
    // again before the rewards are read.
    if (m_params) RefreshRewards();
}

void VictoryPopup::RefreshRewards() {
    m_rewardPills.Show(m_controller->GetFinalRewardsToCollect());
}

void VictoryPopup::OnClickClaimButton() {
    // Read before the request and captured by value, so the trails show what was claimed, whatever
    // collecting does to the loop's snapshot.
    const battle::RewardPackResult rewards = m_controller->GetFinalRewardsToCollect();
    m_controller->CollectReward(LoadingOverlayCallback(false),
                                Bind(this, [this, rewards] { PlayClaimSequence(rewards); }), ErrorCallback());
}

Task<> VictoryPopup::PlayClaimSequence(battle::RewardPackResult rewards) {
    messengerService()->Broadcast(MessengerEvents::HideLoadingOverlay);
    m_rewardPills.LaunchTrails(rewards);
    // Holds the popup for 500 ms while the trails fly, before it is hidden.
    co_await BlockInputFor(kRewardsFlightMs);
    m_victoryAnimation->Hide();
    // The briefing opens first, so that what follows appears over it after 100 ms. Only one of the
    // two follows: a due narrative takes the place of the new heroes.
    OpenBriefing();
    if (m_controller->MustTriggerNarrative()) {
        co_await TriggerNarrativeAfter(kBriefingSettleMs);
    } else {
        co_await PresentNewHeroesAfter(kBriefingSettleMs);
    }
}

void DefeatPopup::Describe(engine::Fields<DefeatPopup>& fields) {
    fields.Base<Base>();
    fields.Required("m_buttonExit", &DefeatPopup::m_buttonExit);
    fields.Required("m_buttonUpgradeHeroes", &DefeatPopup::m_buttonUpgradeHeroes);
    fields.Operation("OnClickTryAgain", &DefeatPopup::OnClickTryAgain);
}

void DefeatPopup::LoadController() {
    m_controller =
        ChooseController<ICampaignLoopsDefeatPopupScreenController, CampaignLoopsDefeatPopupScreenController>(
            m_useMockData, m_mockModel);
}

ICampaignLoopsEndStatePopupScreenControllerBase& DefeatPopup::baseController() const {
    if (!m_controller) throw NullReferenceException("The defeat popup has no controller.");
    return *m_controller;
}

void DefeatPopup::OnInitialize() {
    m_buttonExit->onClick.Add(this, &DefeatPopup::OnClickExitButton);
    m_buttonUpgradeHeroes->onClick.Add(this, &DefeatPopup::OnClickUpgradeHeroes);
}

void DefeatPopup::OnOpen() {
    Base::OnOpen();
    // The parameters are tested first because the narrative lookup needs a configured loop. OnOpen
    // does not wait for the narrative, which starts a second later.
    if (m_params && m_controller->MustTriggerNarrative()) TriggerNarrativeAfter(kDefeatNarrativeDelayMs);
}

void DefeatPopup::AcceptDefeatAndOpen(std::string screenId, ScreenParametersPtr parameters) {
    // The target screen and its parameters are captured by value, since this runs only when the
    // answer comes. It is the success callback, so a failed request does not open the target
    // screen.
    const Action leave = Bind(this, [this, screenId, parameters] {
        messengerService()->Broadcast(MessengerEvents::HideLoadingOverlay);
        uiService()->OpenScreen(screenId, parameters);
    });
    m_controller->AcceptDefeat(LoadingOverlayCallback(), leave, ErrorCallback());
    // Runs straight after the request is made and not in its success callback, so it does not
    // depend on the answer.
    ConsumeReadyBadge();
}

void DefeatPopup::OnClickExitButton() {
    AcceptDefeatAndOpen(kBriefingScreen, nullptr);
}

void DefeatPopup::OnClickTryAgain() {
    // Accepts the defeat like the exit button, but goes to the pre-battle screen of the same loop,
    // where the new attempt is prepared.
    AcceptDefeatAndOpen("CampaignPreBattleScreen",
                        std::make_shared<SecLoopsPreBattleScreenParameters>(m_params->selectedLoopId));
}

void DefeatPopup::OnClickUpgradeHeroes() {
    // Sends no request, so the defeat is not accepted by this button.
    uiService()->OpenScreen("HeroSelectionScreen");
}

}  // namespace kinfolds::ui
