/*
 * Drives the popup that tracks a regular loop, from its display to the claim. Gaining focus starts
 * a repeating light refresh, while loop state messages cause a full one; both fetch the loop data
 * first and draw from that copy. The buttons send a claim, a claim with restart or a cancel
 * through the controller, with the rewards copied beforehand. On success the buttons vanish, the
 * rewards fly, and the briefing screen opens. On an error the overlay goes away and the popup is
 * redrawn from the loop's present state.
 */
#include "ui/screens/battle/results/track_popups.h"

#include <cmath>
#include <limits>

#include "engine/assets/fields.h"
#include "engine/ui/controls/selectable.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/localization/localization_service.h"
#include "foundation/routines/coroutine_manager.h"
#include "foundation/text/string_utils.h"
#include "foundation/time/time_utils.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/battle/results/track_popup_controller.h"
#include "ui/screens/loops/loop_screen_utils.h"
#include "ui/text/qs_text.h"
#include "ui/view_models/loop_dtos.h"
#include "ui/widgets/pills/reward_pill.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using foundation::Localise;
using foundation::StringUtils;
using TrackPopup = SecondaryLoopsTrackPopupBase;

namespace {

constexpr const char* kBriefingScreen = "RegularLoopsInfoScreen";
// How long input stays blocked while the reward trails fly, before the briefing opens.
constexpr int kRewardsFlightMs = 500;
constexpr int kNewHeroDelayMs = 400;

}  // namespace

// This class's optional fields may be null and are tested where they are used; the required ones
// are used without a test.
void TrackPopup::Describe(engine::Fields<TrackPopup>& fields) {
    fields.Base<LoopResultPopup>();
    fields.Required("m_loopLevelText", &TrackPopup::m_loopLevelText);
    fields.Required("m_wavesText", &TrackPopup::m_wavesText);
    fields.Required("m_loopTimeText", &TrackPopup::m_loopTimeText);
    fields.Required("m_maxWaveText", &TrackPopup::m_maxWaveText);
    fields.Required("m_maxWaveNewRecordGroup", &TrackPopup::m_maxWaveNewRecordGroup);
    fields.Required("m_nextRankUnlockInfoGroup", &TrackPopup::m_nextRankUnlockInfoGroup);
    fields.Required("m_nextRankUnlockInfoText", &TrackPopup::m_nextRankUnlockInfoText);
    fields.Required("m_nextRankUnlockedText", &TrackPopup::m_nextRankUnlockedText);
    fields.Required("m_rewardsIconsHolder", &TrackPopup::m_rewardsIconsHolder);
    fields.Required("m_rewardPillTemplate", &TrackPopup::m_rewardPillTemplate);
    fields.Required("m_closeButton", &TrackPopup::m_closeButton);
    fields.Required("m_stopButton", &TrackPopup::m_stopButton);
    fields.Required("m_claimButton", &TrackPopup::m_claimButton);
    fields.Required("m_claimButtonText", &TrackPopup::m_claimButtonText);
    fields.Required("m_claimReLaunchButton", &TrackPopup::m_claimReLaunchButton);
    fields.Required("m_completedTitle", &TrackPopup::m_completedTitle);
    fields.Optional("m_wavesCountGroup", &TrackPopup::m_wavesCountGroup);
    fields.Optional("m_wavesTextShadow", &TrackPopup::m_wavesTextShadow);
    fields.Optional("m_newRecordGroup", &TrackPopup::m_newRecordGroup);
    fields.Optional("m_backgroundButton", &TrackPopup::m_backgroundButton);
    fields.Optional("m_noRewardsYet", &TrackPopup::m_noRewardsYet);
}

void TrackPopup::LoadController() {
    m_controller =
        ChooseController<ISecondaryLoopsTrackPopupScreenController, SecondaryLoopsTrackPopupScreenController>(
            m_useMockData, m_mockModel);
}

void TrackPopup::OnInitialize() {
    m_closeButton->onClick.Add(this, &TrackPopup::OnClickBack);
    if (m_backgroundButton) m_backgroundButton->onClick.Add(this, &TrackPopup::OnClickBack);
    m_stopButton->onClick.Add(this, &TrackPopup::OnClickStopButton);
    m_claimButton->onClick.Add(this, &TrackPopup::OnClickClaimButton);
    m_claimReLaunchButton->onClick.Add(this, &TrackPopup::OnClickLaunchAgain);
    // Saved before the first refresh, because RefreshButtons may replace the label with the one
    // for closing and needs this id to put it back.
    m_claimTid = m_claimButtonText->Tid;
    m_rewardPills.Initialize(m_rewardsIconsHolder, m_rewardPillTemplate);
}

void TrackPopup::OnConfigureWithParams(const ScreenParametersPtr& parameters) {
    // Parameters of another type, or none, leave the earlier ones in place.
    if (const auto params = ParametersAs<Params>(parameters)) m_params = params;
}

void TrackPopup::OnOpen() {
    // With the victory flag set, the completed look is shown without asking for the loop's state.
    // Otherwise the state decides.
    m_params && m_params->playVictoryAnimationSequence ? PlayVictoryAnimationSequence(true) : SetPopupCompleted();
    LoopResultPopup::OnOpen();
    // A successful claim leaves this flag set, so it must be cleared here, or a popup that is
    // opened again would ignore state messages.
    m_rewardsAreBeingClaimed = false;
}

void TrackPopup::SetPopupCompleted() {
    if (!RefreshLoopData()) return;
    m_victoryAnimation->Show(IsCompleted());
    m_completedTitle->SetActive(IsCompleted());
}

void TrackPopup::PlayVictoryAnimationSequence(bool play) {
    if (!play) return;
    m_completedTitle->SetActive(true);
    m_victoryAnimation->ForceShow();
}

void TrackPopup::OnClose() {
    m_victoryAnimation->Hide(true);
    LoopResultPopup::OnClose();
}

void TrackPopup::OnGetFocus() {
    LoopResultPopup::OnGetFocus();
    // Stopped first, so that gaining focus twice in a row cannot leave two routines running.
    m_refreshRoutine.Stop();
    m_refreshRoutine = foundation::CoroutineManager::InvokeRepeating(this, [this] { PeriodicRefresh(); }, 0, 1);
}

void TrackPopup::OnLoseFocus() {
    LoopResultPopup::OnLoseFocus();
    m_refreshRoutine.Stop();
}

void TrackPopup::OnBroadcastMessage(const std::string&, const foundation::MessageData&) {
    // The event's name is not checked, as the base class listens for only one. During a claim the
    // message is ignored, since a full refresh would redraw the buttons and rewards from a loop
    // that is just being settled.
    if (!m_rewardsAreBeingClaimed) Refresh();
}

bool TrackPopup::RefreshLoopData() {
    if (!m_params) {
        foundation::LogChannels::SecondaryLoops().LogInformation("Could not refresh because params is null");
        return false;
    }
    // The Refresh methods below read m_uiLoopData without a null test, so this has to run, and
    // return true, before any of them.
    m_uiLoopData = m_controller->GetSecondaryLoopData(m_params->selectedLoopId);
    return true;
}

void TrackPopup::OnRefresh() {
    if (!RefreshLoopData()) return;
    RefreshLoopProgressionInfo();
    RefreshMaxWave();
    RefreshNextRankUnlock();
    RefreshHeroes();
    // Must come before RefreshButtons, which chooses the claim label by whether m_rewards is
    // empty.
    RefreshRewards();
    RefreshButtons();
}

// Updates only what changes while a loop runs: time, waves and rewards. Hero pills would be
// rebuilt each time, so they are left to the full refresh, as are the buttons and the next rank.
void TrackPopup::PeriodicRefresh() {
    if (!RefreshLoopData()) return;
    RefreshLoopProgressionInfo();
    RefreshMaxWave();
    RefreshRewards();
}

bool TrackPopup::IsCompleted() const {
    // Tolerates missing data, as it can be called before any was loaded; the loop then counts as
    // not completed.
    return m_uiLoopData && m_uiLoopData->state == loops::SecondaryLoopState::Completed;
}

bool TrackPopup::IsNewRecord() const {
    // Equalling the best is not a record: with a best of 12, wave 12 gives false and wave 13 gives
    // true.
    return m_uiLoopData->maxWaveReached < m_uiLoopData->currentWave;
}

int TrackPopup::GetMaxWaveReached() const {
    // The stored best may lag behind the current run. With a best of 12 and a current wave of 13
    // this gives 13.
    return std::max(m_uiLoopData->currentWave, m_uiLoopData->maxWaveReached);
}

void TrackPopup::RefreshLoopProgressionInfo() {
    using foundation::TimeUtils;
    const UIRegularLoopDTO& loop = *m_uiLoopData;
    m_loopLevelText->SetText(StringUtils::FormatNumber(loop.loopLevel));
    m_loopNameText->Localise(loop.loopNameTid);
    m_wavesText->SetText(StringUtils::FormatNumber(loop.currentWave));
    if (m_wavesTextShadow) m_wavesTextShadow->SetText(m_wavesText->GetText());
    const bool running = loop.state == loops::SecondaryLoopState::Running;
    // A running loop shows the time left, any other its whole time condition. A condition of 0
    // means no time limit and becomes infinity, which FormatTime is not given; FormatTimeLeft
    // words it instead. A condition of 7200 is finite and goes to FormatTime.
    const double seconds = running                      ? loop.remainingSeconds
                           : loop.endTimeCondition == 0 ? std::numeric_limits<double>::infinity()
                                                        : loop.endTimeCondition;
    m_loopTimeText->SetText(std::isfinite(seconds)
                                ? TimeUtils::FormatTime(seconds, TimeUtils::EFormat::AbbreviationsWithoutZeroValues, 3,
                                                        TimeUtils::EPrecision::Hours)
                                : FormatTimeLeft(seconds, 3));
}

void TrackPopup::RefreshMaxWave() {
    // Before a first run ends there is no best wave to tell of, only the record that this one sets. A run that beats
    // the best is the best now, which the line gives beside its star.
    ShowNumberIn(*m_maxWaveText, GetMaxWaveReached(), m_uiLoopData->maxWaveReached > 0);
    m_maxWaveNewRecordGroup->SetActive(IsNewRecord());
}

void TrackPopup::RefreshNextRankUnlock() {
    const int loopId = m_params->selectedLoopId;
    // A loop at level 3 asks about rank 4. At the last rank there is no such rank, the result is
    // null and the whole group is hidden; loops with a single rank skip the lookup.
    const auto nextRank = m_controller->DoesLoopHaveMoreThanOneRank(loopId)
                              ? m_controller->GetRankInfo(loopId, m_uiLoopData->loopLevel + 1)
                              : nullptr;
    const bool asksForWave = nextRank && nextRank->hasWaveRequirements();
    m_nextRankUnlockInfoGroup->SetActive(asksForWave);
    if (!asksForWave) return;

    // Tested against the better of the stored best and the current run, so the unlock can show
    // before the run has ended. The required wave is shown only until then.
    const bool unlocked = nextRank->AreWaveRequirementsMet(GetMaxWaveReached());
    m_nextRankUnlockedText->SetObjectActive(unlocked);
    ShowNumberIn(*m_nextRankUnlockInfoText, nextRank->waveReachedRequirement, !unlocked);
}

void TrackPopup::RefreshHeroes() {
    ShowHeroPills(m_uiLoopData->alliesHeroesInsideLoop);
}

void TrackPopup::RefreshRewards() {
    m_rewards = m_controller->GetFinalRewardsToCollect(m_params->selectedLoopId);
    m_rewardPills.Show(m_rewards);
    const bool none = m_rewards.currencies().empty();
    // The empty holder is hidden only if there is a text to take its place.
    if (m_noRewardsYet) m_rewardsIconsHolder->SetObjectActive(!none);
    SetActiveIfSet(m_noRewardsYet, none);
}

void TrackPopup::RefreshButtons() {
    const bool completed = IsCompleted();
    SetActiveIfSet(m_newRecordGroup, IsNewRecord());
    m_claimButton->SetObjectActive(completed);
    m_claimReLaunchButton->SetObjectActive(completed);
    m_stopButton->SetObjectActive(!completed);
    m_closeButton->SetObjectActive(!completed);
    // A completed loop without rewards still has to be claimed, so the button stays and only its
    // label changes to closing.
    if (completed) m_claimButtonText->Localise(m_rewards.currencies().empty() ? TidUIClose : m_claimTid);
}

// Keeps the player from sending another request while the rewards fly.
void TrackPopup::HideAllButtons() {
    for (const auto& button : {m_stopButton, m_claimButton, m_claimReLaunchButton}) {
        button->SetObjectActive(false);
    }
}

// A refused claim has reset the loop, so the buttons of a completed one no longer work.
void TrackPopup::ShowErrorNotification(const std::string& text) {
    LoopResultPopup::ShowErrorNotification(text);
    // Lets state messages refresh the popup again after the failed claim.
    m_rewardsAreBeingClaimed = false;
    Refresh();
}

void TrackPopup::OnClickBack() {
    // A completed loop cannot be left this way; the player has to claim it, with or without a
    // restart.
    if (!IsCompleted()) uiService()->OpenScreen(kBriefingScreen);
}

void TrackPopup::OnClickClaimButton() {
    // Copied before the request, because the loop no longer has its rewards when the success
    // callback runs.
    const battle::RewardPackResult rewards = m_controller->GetFinalRewardsToCollect(m_params->selectedLoopId);
    // Set before the request goes out, so that a state message sent in the course of it is already
    // ignored.
    m_rewardsAreBeingClaimed = true;
    m_controller->CollectReward(m_params->selectedLoopId, LoadingOverlayCallback(false),
                                Bind(this, [this, rewards] { PlayClaimSequence(rewards); }), ErrorCallback());
    // Does not wait for the answer: the badge goes as soon as the request has been handed over.
    ConsumeReadyBadge();
}

void TrackPopup::OnClickLaunchAgain() {
    // The success callback is built as an argument, so the rewards are copied before the
    // controller is called. Unlike a plain claim, this does not go on to present new heroes.
    m_controller->CollectRewardAndStartAgain(m_params->selectedLoopId, LoadingOverlayCallback(),
                                             CollectRewardsAndCloseCallback(), ErrorCallback());
    ConsumeReadyBadge();
}

void TrackPopup::OnClickStopButton() {
    // Nothing is sent until the player confirms; the other button has no callback.
    uiService()->OpenModalPanel("", Localise("TID_UI_STOP_LOOP_WARNING"), false, IUIService::ModalPanelReason::UIFlow,
                                ModalButtonSetup{Localise("TID_GEN_YES"), Bind(this, &TrackPopup::StopLoop)},
                                ModalButtonSetup{Localise("TID_GEN_NO"), nullptr});
}

void TrackPopup::StopLoop() {
    m_controller->CancelLoop(m_params->selectedLoopId, LoadingOverlayCallback(), CollectRewardsAndCloseCallback(),
                             ErrorCallback());
}

Action TrackPopup::CollectRewardsAndCloseCallback() {
    const battle::RewardPackResult rewards = m_controller->GetFinalRewardsToCollect(m_params->selectedLoopId);
    return Bind(this, [this, rewards] { CollectRewardsAndClose(rewards); });
}

Task<> TrackPopup::CollectRewardsAndClose(battle::RewardPackResult rewards) {
    messengerService()->Broadcast(foundation::MessengerEvents::HideLoadingOverlay);
    HideAllButtons();
    // Launched before the wait and before the briefing opens, while the pills are still there to
    // give the trails their starting points.
    m_rewardPills.LaunchTrails(rewards);
    co_await BlockInputFor(kRewardsFlightMs);
    m_victoryAnimation->Hide();
    uiService()->OpenScreen(kBriefingScreen);
    // Stopping a loop does not consume the badge on its own, so this covers that path. After a
    // claim it is the second call for the same loop.
    ConsumeReadyBadge();
}

Task<> TrackPopup::PlayClaimSequence(battle::RewardPackResult rewards) {
    // The briefing is opened first, so that the screen for new heroes comes after it. With heroes
    // pending, input is blocked for 500 ms and then for another 400 ms.
    co_await CollectRewardsAndClose(std::move(rewards));
    co_await PresentNewHeroesAfter(kNewHeroDelayMs);
}

void SecondaryLoopsTrackPopupScreen::OnClose() {
    SecondaryLoopsTrackPopupBase::OnClose();
    // Comes after the base class has closed the popup and unloaded the cutscene. The progress
    // popup has no such override, so closing that one leaves the loop's view alone.
    m_controller->ClearSecondaryLoopsView();
}

}  // namespace kinfolds::ui
