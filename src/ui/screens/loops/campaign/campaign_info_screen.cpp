/*
 * Runs the campaign's home screen: the stage map, the rewards of a chosen stage, the idle battle
 * behind them with its changing camera, and the ways into battle. The campaign data fetched at
 * each refresh is kept in m_uiCampaignDTO, which the other methods read and which may be null. An
 * active campaign sends the player on to the battle or its result instead. Opening, focus and
 * closing each add and remove their own listeners and timers. A new chapter's animation blocks the
 * UI until it finishes or the screen closes, and a survey may follow it.
 */
#include "ui/screens/loops/campaign/campaign_info_screen.h"

#include <utility>

#include "base/frame_time.h"
#include "base/random.h"
#include "base/waits.h"
#include "engine/animation/animator.h"
#include "engine/assets/fields.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/text/text.h"
#include "foundation/localization/localization_service.h"
#include "foundation/routines/coroutine_manager.h"
#include "foundation/text/string_utils.h"
#include "presentation/camera/battle_camera_selector.h"
#include "presentation/camera/camera_kinfolds_service.h"
#include "presentation/loop/loop_view.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/battle/battle_screen_parameters.h"
#include "ui/screens/battle/overlays/damage_feedback.h"
#include "ui/screens/loops/campaign/afk_rewards_info_popup.h"
#include "ui/screens/loops/campaign/afk_rewards_teaser.h"
#include "ui/screens/loops/campaign/campaign_loop_map.h"
#include "ui/screens/loops/loop_screen_utils.h"
#include "ui/screens/loops/prebattle/prebattle_screens.h"
#include "ui/screens/survey/in_game_survey_popup.h"
#include "ui/text/qs_text.h"
#include "ui/view_models/loop_dtos.h"
#include "ui/widgets/pills/reward_pill.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

namespace MessengerEvents = foundation::MessengerEvents;
using foundation::Localise;
using foundation::StringUtils;
using loops::SecondaryLoopState;

void CampaignInfoScreen::Describe(engine::Fields<CampaignInfoScreen>& fields) {
    fields.Base<Screen>();
    fields.Required("m_afkInfoButton", &CampaignInfoScreen::m_afkInfoButton);
    fields.Required("m_afkRewardsTeaser", &CampaignInfoScreen::m_afkRewardsTeaser);
    fields.Required("m_environmentName", &CampaignInfoScreen::m_environmentName);
    fields.Required("m_changeAfkCameraButton", &CampaignInfoScreen::m_changeAfkCameraButton);
    fields.Required("m_cameraName", &CampaignInfoScreen::m_cameraName);
    fields.Required("m_transitionAnimator", &CampaignInfoScreen::m_transitionAnimator);
    fields.Required("m_campaignPanelAnimator", &CampaignInfoScreen::m_campaignPanelAnimator);
    fields.Required("m_battleButton", &CampaignInfoScreen::m_battleButton);
    fields.Required("m_campaignLoopChapterName", &CampaignInfoScreen::m_campaignLoopChapterName);
    fields.Required("m_campaignChapterText", &CampaignInfoScreen::m_campaignChapterText);
    fields.Required("m_campaignLevel", &CampaignInfoScreen::m_campaignLevel);
    fields.Required("m_panelCurrentStage", &CampaignInfoScreen::m_panelCurrentStage);
    fields.Required("m_panelBossStage", &CampaignInfoScreen::m_panelBossStage);
    fields.Required("m_panelLockedStage", &CampaignInfoScreen::m_panelLockedStage);
    fields.Required("m_campaignMap", &CampaignInfoScreen::m_campaignMap);
    fields.Required("m_rewardsPopupAnimator", &CampaignInfoScreen::m_rewardsPopupAnimator);
    fields.Required("m_rewardPillTemplate", &CampaignInfoScreen::m_rewardPillTemplate);
    fields.Required("m_rewardsContainer", &CampaignInfoScreen::m_rewardsContainer);
    fields.Required("m_popupSelectedLevel", &CampaignInfoScreen::m_popupSelectedLevel);
    fields.Required("m_closePopupButton", &CampaignInfoScreen::m_closePopupButton);
    fields.Required("m_closePopupClickableBackground", &CampaignInfoScreen::m_closePopupClickableBackground);
    fields.Required("m_newChapterAnimator", &CampaignInfoScreen::m_newChapterAnimator);
    fields.Required("m_chapterText", &CampaignInfoScreen::m_chapterText);
    fields.Optional("m_changeCameraTimerInterval", &CampaignInfoScreen::m_changeCameraTimerInterval);
    fields.Optional("m_useMockData", &CampaignInfoScreen::m_useMockData);
    fields.Optional("m_mockModel", &CampaignInfoScreen::m_mockModel);
}

void CampaignInfoScreen::LoadController() {
    m_controller =
        ChooseController<ICampaignInfoScreenController, CampaignInfoScreenController>(m_useMockData, m_mockModel);
}

void CampaignInfoScreen::OnInitialize() {
    m_campaignMap->onClickBackToCurrentStageAction.Add(this, &CampaignInfoScreen::OnBackToCurrenStage);
    // Dragging the map closes the rewards without scrolling, which would pull the map out from
    // under the player's finger.
    m_campaignMap->onBeginDragAction.Add(this, [this] { OnClickCloseRewardsPopup(false); });
    m_battleButton->onClick.Add(this, &CampaignInfoScreen::OnClickBattleButton);
    m_afkInfoButton->onClick.Add(this, &CampaignInfoScreen::OnClickAFKInfoButton);
    // The button and the background do the same: they close the rewards and take the map back to
    // the current stage.
    for (const auto& button : {m_closePopupButton, m_closePopupClickableBackground}) {
        button->onClick.Add(this, [this] { OnClickCloseRewardsPopup(true); });
    }
}

// Fetches the data itself, so it does not depend on an earlier refresh. True means that another
// screen has been asked for; no data, or a campaign that is not active, gives false.
bool CampaignInfoScreen::CheckForRedirect() {
    m_uiCampaignDTO = m_controller->GetCampaignLoopData();
    if (!m_uiCampaignDTO || !IsActiveLoopState(m_uiCampaignDTO->state)) return false;
    // Of the active states, only Running leads to the battle; the others lead to the result.
    m_uiCampaignDTO->state == SecondaryLoopState::Running ? RefreshChangeScreenIfNeeded() : OpenEndPopup();
    return true;
}

void CampaignInfoScreen::OpenEndPopup() {
    // Every end state other than Victory opens the defeat pop-up.
    const bool won = m_uiCampaignDTO->loopEndState == loops::CampaignLoopEndState::Victory;
    uiService()->OpenScreen(won ? "CampaignLoopsVictoryPopupScreen" : "CampaignLoopsDefeatPopupScreen",
                            std::make_shared<LoopResultParams>(m_uiCampaignDTO->loopContentId, false));
}

void CampaignInfoScreen::OnOpen() {
    // These two listeners are removed in OnClose, so opening again does not double them. The ones
    // added in OnInitialize stay for the life of the screen.
    m_campaignMap->onStagePillClick.Add(this, &CampaignInfoScreen::OnClickStagePill);
    m_changeAfkCameraButton->onClick.Add(this, &CampaignInfoScreen::OnClickChangeAfkCamera);
    m_rewardsPopupAnimator->Hide(true);
    m_controller->SetAFKLoopAsLive();
    uiService()->damageFeedbackManager()->Hide();
    m_newChapterAnimator->SetActive(false);
    RestartCameraTimer();
    // Lets Update run the camera timer and lets OnRefresh redirect. OnClose clears it.
    m_isScreenOpened = true;
}

void CampaignInfoScreen::OnClose() {
    m_campaignMap->onStagePillClick.Remove(this, &CampaignInfoScreen::OnClickStagePill);
    m_changeAfkCameraButton->onClick.Remove(this, &CampaignInfoScreen::OnClickChangeAfkCamera);
    m_controller->ClearAFKLoop();
    m_isScreenOpened = false;
    // A chapter's animation that is cut short never reports its end.
    if (m_newChapterAnimator->ActiveSelf()) {
        // The controller's pending mark was used up when the animation started, so this flag is
        // what makes it play again at the next focus.
        m_newChapterCutShort = true;
        m_newChapterAnimator->SetActive(false);
        // Puts back the panel that was hidden for the animation.
        m_campaignPanelAnimator->Show(true);
        // Answers the ShowUIBlock sent when the animation began. Without it the block would
        // outlast the screen.
        messengerService()->Broadcast(MessengerEvents::HideUIBlock);
    }
}

void CampaignInfoScreen::OnGetFocus() {
    // The first run comes one full period after focus; OnRefresh also updates the teaser, so it
    // need not wait for this routine.
    m_teaserRefresh = foundation::CoroutineManager::InvokeRepeating(
        this, [this] { RefreshAfkTeaserPeriodical(); }, RefreshFrequencySecs, RefreshFrequencySecs);
    // A stage's rewards stay open under a card opened from one of them, and keep their way out when it closes.
    ShowStageSelection(IsRewardsPopupShown());
    // Only one of the two starts here. When a chapter is announced, the survey is looked for after
    // its animation.
    if (!ShowNewChapterAnimationIfNeeded()) OpenInGameSurveyIfNeeded();
    // Campaign state changes are followed only while the screen has focus; OnLoseFocus ends this.
    messengerService()->AddListener(MessengerEvents::SecondaryLoopStateChanged, this);
}

void CampaignInfoScreen::OnLoseFocus() {
    m_teaserRefresh.Stop();
    messengerService()->RemoveListener(MessengerEvents::SecondaryLoopStateChanged, this);
}

void CampaignInfoScreen::OnBroadcastMessage(const std::string&, const foundation::MessageData& data) {
    const int* loopId = data.TryAs<int>();
    // A message without a value refreshes any campaign, and one with an int only the campaign of
    // that id: 7 refreshes a screen that shows loop 7 and is ignored by one that shows loop 8. A
    // value of another type is ignored.
    if (!data.HasValue() || (loopId && m_uiCampaignDTO && *loopId == m_uiCampaignDTO->loopContentId)) Refresh();
}

void CampaignInfoScreen::OnRefresh() {
    m_uiCampaignDTO = m_controller->GetCampaignLoopData();
    // Without data the widgets keep what they last showed, and the click handlers that need the
    // campaign do nothing.
    if (!m_uiCampaignDTO) return;
    // A screen that redirected on its first load is refreshed unopened, and must not redirect a second time.
    if (m_isScreenOpened) RefreshChangeScreenIfNeeded();
    m_environmentName->Localise(m_uiCampaignDTO->environmentNameTid);
    // Must come before the map's refresh, because it sets the m_currentStage that the map is
    // given.
    RefreshCampaignInfo();
    m_campaignMap->Refresh(m_uiCampaignDTO, m_currentStage, m_controller);
    RefreshAfkTeaserPeriodical();
}

void CampaignInfoScreen::RefreshChangeScreenIfNeeded() {
    // CheckForRedirect has already made this test, but OnRefresh calls here without it. The state
    // must be known to be active before the battle screen is opened.
    if (!IsActiveLoopState(m_uiCampaignDTO->state)) return;
    OpenBattleScreen(*uiService().service(), "CampaignBattleScreen", m_uiCampaignDTO->loopContentId);
}

void CampaignInfoScreen::RefreshCampaignInfo() {
    const UICampaignLoopDTO& campaign = *m_uiCampaignDTO;
    // Kept apart from the data so that closing the rewards can scroll back to it.
    m_currentStage = campaign.currentStage;
    m_campaignLevel->SetText(StringUtils::FormatNumber(m_currentStage));
    m_campaignLoopChapterName->Localise(campaign.chapterNameTid);
    m_campaignChapterText->SetText(Format("{0}/{1}", campaign.currentChapter, campaign.totalChapters));
    const bool isBoss = m_controller->IsBossStage(campaign.loopContentId, campaign.currentChapter, m_currentStage);
    // Exactly one of the three panels stays on, the boss one or the ordinary one; the locked one
    // is off in both cases.
    m_panelBossStage->SetActive(isBoss);
    m_panelCurrentStage->SetActive(!isBoss);
    m_panelLockedStage->SetActive(false);
}

void CampaignInfoScreen::RefreshAfkTeaserPeriodical() {
    if (m_uiCampaignDTO)
        m_afkRewardsTeaser->Refresh(m_controller->GetSecondsSinceLastCollect(m_uiCampaignDTO->loopContentId));
}

void CampaignInfoScreen::Update() {
    if (!m_isScreenOpened) return;
    // The test comes before this frame's time is added, so the shot changes on the frame after the
    // wait has run out.
    if (m_afkCameraElapsedTime > m_afkCameraTimer) {
        // A successful change resets this again, but with no idle battle to show,
        // OnClickChangeAfkCamera returns early. Without this line it would then try again on every
        // frame instead of waiting another interval.
        m_afkCameraElapsedTime = 0;
        OnClickChangeAfkCamera();
    }
    m_afkCameraElapsedTime += Time::DeltaTime();
    // Checked every frame, since the shot can change without this screen having asked for it.
    RefreshCameraName();
}

// Serves both the button and the timer in Update. Without a view, neither the transition nor the
// camera starts.
void CampaignInfoScreen::OnClickChangeAfkCamera() {
    const auto view = m_controller->GetAfkLoopView();
    if (!view) return;
    m_transitionAnimator->SetTrigger("AfkCameraTransition");
    ChangeAfkCamera(*view);
}

void CampaignInfoScreen::ChangeAfkCamera(const presentation::LoopView& view) {
    m_cameraService->ChangeCameraTo(view, presentation::BattleCameraTypes::Blend, nullptr, nullptr, true);
    // Has to follow the camera change, because the name is built from the index of the shot in
    // use.
    RefreshCameraName();
    // A change made by hand also starts a new wait, so the timer does not switch the shot again
    // right after a click.
    RestartCameraTimer();
}

// The name follows the idle shot in use, which each new idle battle also moves on to; while none is in use, as before
// the first or while the battle runs in the background, the button says only what it is.
void CampaignInfoScreen::RefreshCameraName() {
    const auto selector = m_cameraService->cameraSelector();
    const std::string name = selector && selector->isAfkCamera()
                                 ? Format("{0} {1}", Localise("TID_UI_DRONE"), m_cameraService->GetAfkCameraIndex())
                                 : Localise("TID_UI_DRONE");
    // Update comes here every frame, so the text is set only when it differs.
    if (m_cameraName->GetText() != name) m_cameraName->SetText(name);
}

void CampaignInfoScreen::RestartCameraTimer() {
    // Both ends of the interval become ints before the draw, so the wait is a whole number. A new
    // one is drawn each time, which keeps the changes from falling into a fixed beat.
    m_afkCameraTimer = static_cast<float>(
        Random::Shared().Range(ToInt(m_changeCameraTimerInterval.x), ToInt(m_changeCameraTimerInterval.y)));
    m_afkCameraElapsedTime = 0;
}

void CampaignInfoScreen::OnClickBattleButton() {
    if (!m_uiCampaignDTO) return;
    uiService()->OpenScreen<CampaignPreBattleScreen>(
        std::make_shared<SecLoopsPreBattleScreenParameters>(m_uiCampaignDTO->loopContentId));
}

void CampaignInfoScreen::OnClickAFKInfoButton() {
    // Both this button and the battle button need the campaign's id, so they do nothing until data
    // has been loaded.
    if (!m_uiCampaignDTO) return;
    uiService()->OpenPopup<AFKRewardsInfoPopup>(
        std::make_shared<AFKRewardsInfoPopup::Params>(m_uiCampaignDTO->loopContentId));
}

// Marks the stage and brings it into view before its rewards open, so that the cursor shown with
// them belongs to the right pill.
void CampaignInfoScreen::OnClickStagePill(int stage) {
    m_campaignMap->SetSelectedStage(stage);
    m_campaignMap->ScrollToStage(stage);
    ShowRewardsPopup(stage);
}

void CampaignInfoScreen::OnBackToCurrenStage() {
    // Going back has the same effect as clicking the current stage's own pill, so it opens that
    // stage's rewards too.
    if (m_uiCampaignDTO) OnClickStagePill(m_uiCampaignDTO->currentStage);
}

void CampaignInfoScreen::ShowRewardsPopup(int stage) {
    m_popupSelectedLevel->SetText(std::to_string(stage));
    const UIRewardList rewards = m_controller->GetPotentialRewards(stage);
    m_rewardsPopupAnimator->ForceShow();
    // The pop-up is reused from stage to stage, so the last stage's pills must go before new ones
    // are added.
    DiscardChildren(*m_rewardsContainer);
    for (const UIRewardDTOPtr& reward : rewards) {
        AddRewardPill(m_rewardPillTemplate, *m_rewardsContainer, reward);
    }
    // Turns on the cursor and the background that closes the pop-up when clicked. Rewards without
    // that background would lose one of their two ways out.
    ShowStageSelection(true);
}

// True takes the map back to the current stage; the drag handler passes false and leaves the map
// where the player moves it.
void CampaignInfoScreen::OnClickCloseRewardsPopup(bool scrollToCurrentStage) {
    m_rewardsPopupAnimator->Hide();
    ShowStageSelection(false);
    if (scrollToCurrentStage) m_campaignMap->ScrollToStage(m_currentStage);
}

bool CampaignInfoScreen::IsRewardsPopupShown() const {
    const auto state = m_rewardsPopupAnimator->state();
    // A pop-up that is still appearing counts as shown and one that is on its way out does not.
    // Focus regained during the closing therefore does not bring the cursor back.
    return state == ShowHideAnimator::State::Showing || state == ShowHideAnimator::State::Visible;
}

// The cursor and the clickable background change together, so the map is not left covered once no
// stage is selected.
void CampaignInfoScreen::ShowStageSelection(bool show) {
    m_campaignMap->ShowCursor(show);
    m_closePopupClickableBackground->SetObjectActive(show);
}

// Returns true if the animation was started. An animation that was cut short is replayed first,
// and because the condition stops there, the controller is not asked and a pending mark of its own
// is left for a later call.
bool CampaignInfoScreen::ShowNewChapterAnimationIfNeeded() {
    if (!m_uiCampaignDTO) return false;
    // A new hero revealed on the same claim opens over this screen at once; the chapter is announced after it.
    if (!std::exchange(m_newChapterCutShort, false) &&
        !m_controller->ConsumeUnlockedAnimationPending(m_uiCampaignDTO->loopContentId))
        return false;
    m_chapterText->SetText(Format("{0} {1}", Localise("TID_GEN_CHAPTER"), m_uiCampaignDTO->currentChapter));
    m_newChapterAnimator->SetActive(true);
    m_campaignPanelAnimator->Hide();
    // Every start needs one matching HideUIBlock: from OnChapterUnlockedAnimationFinished if the
    // animation runs to its end, or from OnClose if it does not.
    messengerService()->Broadcast(MessengerEvents::ShowUIBlock);
    return true;
}

// Undoes each step of ShowNewChapterAnimationIfNeeded, then gives the survey the turn that
// OnGetFocus passed over. Since the animator is off from here on, OnClose will not take the
// chapter for one that was cut short.
void CampaignInfoScreen::OnChapterUnlockedAnimationFinished() {
    m_newChapterAnimator->SetActive(false);
    m_campaignPanelAnimator->Show();
    messengerService()->Broadcast(MessengerEvents::HideUIBlock);
    OpenInGameSurveyIfNeeded();
}

// Waits a little before asking for a survey and again before opening it.
Task<> CampaignInfoScreen::OpenInGameSurveyIfNeeded() {
    co_await Delay(100);
    const std::string surveyId = m_controller->GetNextAvailableSurvey();
    // An empty id means that there is no survey, and the UI is then never blocked.
    if (surveyId.empty()) co_return;
    // The block covers only the second wait, so the player cannot start something else between the
    // choice of the survey and its opening. It is lifted just before the pop-up is opened.
    messengerService()->Broadcast(MessengerEvents::ShowUIBlock);
    co_await Delay(300);
    messengerService()->Broadcast(MessengerEvents::HideUIBlock);
    uiService()->OpenPopup<InGameSurveyPopup>(std::make_shared<InGameSurveyPopup::Params>(surveyId));
}

// Ties the animation object to the screen: the reference to the screen is required, and the end of
// the animation is offered as an operation that can be called by name.
void ChapterUnlockedAnimController::Describe(engine::Fields<ChapterUnlockedAnimController>& fields) {
    fields.Required("m_campaignInfoScreen", &ChapterUnlockedAnimController::m_campaignInfoScreen);
    fields.Operation("OnAnimationFinished", &ChapterUnlockedAnimController::OnAnimationFinished);
}

}  // namespace kinfolds::ui
