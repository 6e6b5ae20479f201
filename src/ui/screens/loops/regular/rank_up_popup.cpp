/*
 * Runs the ranking road: each refresh reads the loop and its ranks through the controller,
 * rebuilds the pills, compares the selected rank with the one below and sets the rank-up button.
 * These steps share m_selectedIdx, which a tap on a pill, a regained focus or a finished rank-up
 * changes before the next refresh. The loop must be read before its ranks, since the wave check
 * uses its maxWaveReached. A purchase is only requested here; the popup learns that it succeeded
 * from the SecondaryLoopRankedUp message.
 */
#include "ui/screens/loops/regular/rank_up_popup.h"

#include "engine/assets/fields.h"
#include "engine/ui/text/text.h"
#include "foundation/localization/localization_service.h"
#include "foundation/messaging/message_data.h"
#include "foundation/routines/coroutine_manager.h"
#include "foundation/text/string_utils.h"
#include "loops/secondary/modules/secondary_loops_secondary_module.h"
#include "state/wallet/currency_service.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/loops/loop_screen_utils.h"
#include "ui/screens/loops/regular/loop_rank_pill.h"
#include "ui/text/qs_text.h"
#include "ui/utils/layout_utils.h"
#include "ui/view_models/loop_dtos.h"
#include "ui/widgets/currency/price_widgets.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

namespace MessengerEvents = foundation::MessengerEvents;
using foundation::Localise;
using RankUpError = loops::ISecondaryLoopsService::RankUpError;

namespace {

const engine::Vector2 kSelectedRankOffset{150, 0};

const char* TidOf(RankUpError error) {
    switch (error) {
        case RankUpError::NotEnoughCurrency: return "TID_UI_NOT_ENOUGH_CURRENCY";
        case RankUpError::LoopAlreadyActive: return "Cannot rank up the operation, operation is running.";
        case RankUpError::Unknown: break;
    }
    // Reached by Unknown and by any value without a case, so there is always a text to show.
    return "TID_GEN_ERROR";
}

}  // namespace

std::shared_ptr<UIRegularLoopDTO> SecondaryLoopsRankUpPopupController::GetLoopData(int loopContentId) {
    return BuildRegularLoopViewModel(*m_secondaryLoopsService.service(), loopContentId);
}

// Builds a new object on each call, so a caller that wants current data has to ask again.
std::shared_ptr<UISecondaryLoopRankUpDTO> SecondaryLoopsRankUpPopupController::GetLoopRankUpData(int loopContentId) {
    return std::make_shared<UISecondaryLoopRankUpDTO>(loopContentId);
}

void SecondaryLoopsRankUpPopupController::RankUpLoop(int secLoopContentId) {
    const auto block = [this] { m_messengerService->Broadcast(MessengerEvents::ShowLoadingOverlay, false); };
    const auto unblock = [this] { m_messengerService->Broadcast(MessengerEvents::HideLoadingOverlay); };
    // Lifts the overlay itself before giving the reason, so the notification does not appear under
    // a blocked screen. It holds its own copy of unblock, as the request may outlive this call.
    const auto explain = [this, unblock](RankUpError error) {
        unblock();
        m_uiService->ShowTextNotification(Localise(TidOf(error)));
    };
    m_secondaryLoopsService->GetSecondaryModule().RankUpLoop(secLoopContentId, Bind(this, block), Bind(this, unblock),
                                                             Bind(this, explain));
}

void RankUpProperties::Describe(engine::Fields<RankUpProperties>& fields) {
    fields.Required("propertyGroup", &RankUpProperties::propertyGroup);
    fields.Required("staticValueGroup", &RankUpProperties::staticValueGroup);
    fields.Required("staticValue", &RankUpProperties::staticValue);
    fields.Required("increasingValueGroup", &RankUpProperties::increasingValueGroup);
    fields.Required("initialValue", &RankUpProperties::initialValue);
    fields.Required("finalValue", &RankUpProperties::finalValue);
}

// Switches the whole row on again, because an earlier ShowIncrease may have hidden it.
void RankUpProperties::ShowStatic(const std::string& value) {
    propertyGroup->SetActive(true);
    staticValueGroup->SetActive(true);
    increasingValueGroup->SetActive(false);
    staticValue->SetText(value);
}

void RankUpProperties::ShowIncrease(const std::string& previousValue, const std::string& value) {
    // The formatted texts are compared, not the numbers behind them, so two values that read the
    // same count as no change.
    propertyGroup->SetActive(value != previousValue);
    staticValueGroup->SetActive(false);
    increasingValueGroup->SetActive(true);
    initialValue->SetText(previousValue);
    finalValue->SetText(value);
}

void SecondaryLoopsRankUpPopup::Describe(engine::Fields<SecondaryLoopsRankUpPopup>& fields) {
    fields.Base<Popup>();
    fields.Required("m_animatorRoot", &SecondaryLoopsRankUpPopup::m_animatorRoot);
    fields.Required("m_rankingRoadContainer", &SecondaryLoopsRankUpPopup::m_rankingRoadContainer);
    fields.Required("m_rankingRoadScrollRect", &SecondaryLoopsRankUpPopup::m_rankingRoadScrollRect);
    fields.Required("m_rankingRoadPillTemplate", &SecondaryLoopsRankUpPopup::m_rankingRoadPillTemplate);
    fields.Required("m_rankUpButton", &SecondaryLoopsRankUpPopup::m_rankUpButton);
    fields.Required("m_rankUpButtonAnim", &SecondaryLoopsRankUpPopup::m_rankUpButtonAnim);
    fields.Required("m_backgroundButton", &SecondaryLoopsRankUpPopup::m_backgroundButton);
    fields.Required("m_closeButton", &SecondaryLoopsRankUpPopup::m_closeButton);
    fields.Required("m_propertiesContainerAnimator", &SecondaryLoopsRankUpPopup::m_propertiesContainerAnimator);
    fields.Required("m_rankLevelProperty", &SecondaryLoopsRankUpPopup::m_rankLevelProperty);
    fields.Required("m_timeProperty", &SecondaryLoopsRankUpPopup::m_timeProperty);
    fields.Required("m_startingWaveProperty", &SecondaryLoopsRankUpPopup::m_startingWaveProperty);
    fields.Required("m_heroCapacityProperty", &SecondaryLoopsRankUpPopup::m_heroCapacityProperty);
    fields.Required("m_rewardsProperty", &SecondaryLoopsRankUpPopup::m_rewardsProperty);
    fields.Required("m_maxReachedWaveText", &SecondaryLoopsRankUpPopup::m_maxReachedWaveText);
    fields.Required("m_rankUpRequirementText", &SecondaryLoopsRankUpPopup::m_rankUpRequirementText);
    fields.Required("m_buttonLockIcon", &SecondaryLoopsRankUpPopup::m_buttonLockIcon);
    fields.Optional("m_useMockData", &SecondaryLoopsRankUpPopup::m_useMockData);
    fields.Optional("m_mockModel", &SecondaryLoopsRankUpPopup::m_mockModel);
    // OnInitialize wires only the two closing buttons; the handler of the rank-up button is
    // exposed by name here.
    fields.Operation("OnClickRankUpButton", &SecondaryLoopsRankUpPopup::OnClickRankUpButton);
}

void SecondaryLoopsRankUpPopup::LoadController() {
    m_controller = ChooseController<ISecondaryLoopsRankUpPopupController, SecondaryLoopsRankUpPopupController>(
        m_useMockData, m_mockModel);
}

void SecondaryLoopsRankUpPopup::OnInitialize() {
    m_backgroundButton->onClick.Add(this, &SecondaryLoopsRankUpPopup::OnClickClose);
    m_closeButton->onClick.Add(this, &SecondaryLoopsRankUpPopup::OnClickClose);
}

void SecondaryLoopsRankUpPopup::OnConfigureWithParams(const ScreenParametersPtr& parameters) {
    if (const auto given = ParametersAs<Params>(parameters)) m_params = *given;
}

void SecondaryLoopsRankUpPopup::OnOpen() {
    m_animatorRoot->ForceShow();
    // Used up by the first refresh that has a selection, so later refreshes leave the player's
    // scroll position alone.
    m_bringSelectedRankIntoView = true;
    messengerService()->AddListener(MessengerEvents::CheatsChanged, this);
}

void SecondaryLoopsRankUpPopup::OnClose() {
    messengerService()->RemoveListener(MessengerEvents::CheatsChanged, this);
}

// Forgets the selection, so coming back to the popup starts at the next rank again. Rank-up
// messages are heard only while the popup has focus, whereas cheats are heard for as long as it is
// open.
void SecondaryLoopsRankUpPopup::OnGetFocus() {
    m_selectedIdx = -1;
    messengerService()->AddListener(MessengerEvents::SecondaryLoopRankedUp, this);
}

void SecondaryLoopsRankUpPopup::OnLoseFocus() {
    messengerService()->RemoveListener(MessengerEvents::SecondaryLoopRankedUp, this);
}

void SecondaryLoopsRankUpPopup::OnRefresh() {
    m_loopData = m_controller->GetLoopData(m_params.loopContentId);
    ReadRankUpData();
    // With five ranks m_maxRank is 4: at current rank 2 the selection becomes 3, and at rank 4 it
    // is held to 4 instead of 5. Without ranks m_maxRank is -1 and so is the selection.
    m_selectedIdx = std::min(m_selectedIdx == -1 ? m_loopRankUpData->currentRank + 1 : m_selectedIdx, m_maxRank);

    RefreshRoad();
    // A loop without ranks has nothing to select.
    if (m_selectedIdx >= 0) {
        RefreshProperties();
        if (std::exchange(m_bringSelectedRankIntoView, false)) BringSelectedRankIntoView();
    }
    ShowNumberIn(*m_maxReachedWaveText, m_loopData->maxWaveReached);
    RefreshRankUpButton();
}

void SecondaryLoopsRankUpPopup::ReadRankUpData() {
    m_loopRankUpData = m_controller->GetLoopRankUpData(m_params.loopContentId);
    m_maxRank = Count(m_loopRankUpData->ranksByRank) - 1;
    m_nextRankData = NextRankOf(*m_loopRankUpData);
    // Without a next rank the requirement counts as met, which keeps the lock icon off at the top.
    // The wave reached comes from the last refresh, even when only the rank data is read anew.
    m_waveRequirementsMet = !m_nextRankData || m_nextRankData->AreWaveRequirementsMet(m_loopData->maxWaveReached);
}

// The rank must lie between 0 and m_maxRank. Use the reference at once, since ReadRankUpData
// replaces the data behind it.
const UISecondaryLoopRankDTO& SecondaryLoopsRankUpPopup::Rank(int rank) const {
    return *m_loopRankUpData->ranksByRank.at(rank);
}

void SecondaryLoopsRankUpPopup::RefreshRoad() {
    DiscardChildren(*m_rankingRoadContainer);
    const int current = m_loopRankUpData->currentRank;
    const auto& price = m_loopRankUpData->rankUpPrice;
    // The price is tested first because it may be null, and it is dereferenced right after.
    const bool canRankUp = price && m_currencyService->HasEnough(*price) && m_waveRequirementsMet;
    for (int rank = 0; rank <= m_maxRank; ++rank) {
        const auto pill = engine::Instantiate(m_rankingRoadPillTemplate, m_rankingRoadContainer.get());
        // Example: at current rank 2 the pills 0 to 2 are acquired and only pill 3 can be marked
        // as ready to buy. Locked is judged for each rank by its own wave requirement, so pill 4
        // may be locked while pill 3 is not.
        pill->Initialize(rank, rank <= current, rank == m_selectedIdx, canRankUp && rank == current + 1,
                         !Rank(rank).AreWaveRequirementsMet(m_loopData->maxWaveReached),
                         Rank(rank).waveReachedRequirement,
                         Bind(this, &SecondaryLoopsRankUpPopup::OnClickRankingRoadPill));
        if (rank == m_selectedIdx) m_selectedPill = pill;
        // The flag is tested last, so it is cleared only at the pill that plays the animation.
        if (rank == current && std::exchange(m_showRankUpAnimation, false)) pill->AnimateRankUnlocked();
    }
}

void SecondaryLoopsRankUpPopup::RefreshProperties() {
    // The formatter is a plain function pointer, so the lambdas passed below must not capture
    // anything and must return a std::string.
    const auto refreshRow = [this](RankUpProperties& row, std::string (*valueOf)(const UISecondaryLoopRankDTO&)) {
        const std::string value = valueOf(Rank(m_selectedIdx));
        // Rank 0 has no rank below it and shows bare values. For rank 3, a capacity of 4 at rank 2
        // and 5 at rank 3 shows the step from 4 to 5; equal capacities hide the row.
        m_selectedIdx == 0 ? row.ShowStatic(value) : row.ShowIncrease(valueOf(Rank(m_selectedIdx - 1)), value);
    };
    m_rankLevelProperty->ShowStatic(std::to_string(m_selectedIdx));
    refreshRow(*m_timeProperty, [](const auto& rank) { return FormatTimeLimit(rank.durationSecs, 3); });
    refreshRow(*m_heroCapacityProperty, [](const auto& rank) { return std::to_string(rank.heroMaxCapacity); });
    refreshRow(*m_startingWaveProperty, [](const auto& rank) { return std::to_string(rank.startingWave); });
    refreshRow(*m_rewardsProperty, [](const auto& rank) { return rank.rewards; });
}

void SecondaryLoopsRankUpPopup::RefreshRankUpButton() {
    ShowNumberIn(*m_rankUpRequirementText, m_nextRankData ? m_nextRankData->waveReachedRequirement : 0,
                 !m_waveRequirementsMet);
    m_buttonLockIcon->SetActive(!m_waveRequirementsMet);
    const auto& price = m_loopRankUpData->rankUpPrice;
    // Only the rank right after the current one can be bought: at rank 2 the button shows for a
    // selected 3 but hides for 1 or 4. It also hides when there is no price.
    if (m_selectedIdx != m_loopRankUpData->currentRank + 1 || !price) return m_rankUpButtonAnim->Hide();

    // Shown first, since a price button sets its own state from the wallet whenever it is switched on.
    m_rankUpButtonAnim->Show();
    m_rankUpButton->SetPrice(*price);
    // Adds the wave rule on top of the price button's own state, so this has to follow Show.
    if (!m_waveRequirementsMet) m_rankUpButton->SetDisabled(true);
}

// The new data is drawn only after the properties have faded out, so the old values do not change
// in plain sight. Callers must set the selection beforehand, as the refresh reads it later.
void SecondaryLoopsRankUpPopup::RefreshBehindFade() {
    m_propertiesContainerAnimator->Hide(false, Bind(this, [this] {
                                            Refresh();
                                            m_propertiesContainerAnimator->Show();
                                        }));
}

void SecondaryLoopsRankUpPopup::BringSelectedRankIntoView() {
    if (!m_selectedPill) return;
    // Returns to the origin first, so the scroll starts from the same place wherever the player
    // had left the road.
    m_rankingRoadScrollRect->content->SetAnchoredPosition({0, 0});
    ScrollRectExtensions::BringElementIntoView(*m_rankingRoadScrollRect, m_selectedPill->GetTransform(),
                                               kSelectedRankOffset);
}

void SecondaryLoopsRankUpPopup::OnClickClose() {
    m_animatorRoot->ForceHide();
}

void SecondaryLoopsRankUpPopup::OnClickRankingRoadPill(int rank) {
    // The exchange stores the new rank and yields the old one. Going from 3 to 4 refreshes;
    // tapping 4 again does nothing.
    if (std::exchange(m_selectedIdx, rank) != rank) RefreshBehindFade();
}

void SecondaryLoopsRankUpPopup::OnClickRankUpButton() {
    // Reads the ranks again, so the tap is judged by the current next rank and not by the one last
    // drawn.
    ReadRankUpData();
    if (!m_nextRankData) return;
    if (m_waveRequirementsMet) return m_controller->RankUpLoop(m_params.loopContentId);
    // An unmet requirement sends no request; the player is told which wave to reach.
    uiService()->ShowTextNotification(
        Localise("TID_RANK_UP_CONDITION_REACH_WAVE_NEXT",
                 {foundation::StringUtils::FormatNumber(m_nextRankData->waveReachedRequirement)}));
}

void SecondaryLoopsRankUpPopup::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    // The payload's type tells the messages apart: a loop id for a rank-up, a cheat type for a
    // cheat. The pointer that does not match stays null, hence the checks before each use.
    const int* loopId = data.TryAs<int>();
    const auto* cheat = data.TryAs<foundation::CheatType>();
    // Rank-ups of other loops are ignored.
    if (eventName == MessengerEvents::SecondaryLoopRankedUp && loopId && *loopId == m_params.loopContentId)
        OnLoopRankedUp();
    if (cheat && *cheat == foundation::CheatType::SecondaryLoopMaxWaveReached) Refresh();
}

void SecondaryLoopsRankUpPopup::OnLoopRankedUp() {
    m_selectedIdx = std::min(m_selectedIdx + 1, m_maxRank - 1);
    // Must be set before the fade starts, since the refresh behind it rebuilds the road and plays
    // the animation on the pill of the new current rank.
    m_showRankUpAnimation = true;
    foundation::CoroutineManager::DelayedCallByFrames(this, [this] { BringSelectedRankIntoView(); }, 1);
    RefreshBehindFade();
}

}  // namespace kinfolds::ui
