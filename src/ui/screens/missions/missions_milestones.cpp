/*
 * Shows the milestones of a mission context as buttons along a points gauge, and lets the player
 * claim them. The controller reuses its buttons from one refresh to the next, and gives each the
 * same badge service, callback and tooltip. A claimable button shakes and answers a click, while a
 * press on another one shows its rewards until it is released. SetUp must come before
 * RefreshMilestoneButtons, since it stores the badge service that a button's Init uses at once.
 */
#include "ui/screens/missions/missions_milestones.h"

#include "content/currency/currency_table.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/routines/coroutine_manager.h"
#include "foundation/services/service_locator.h"
#include "state/wallet/currency_service.h"
#include "ui/view_models/reward_dtos.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using namespace engine;
using BadgeState = state::IUIBadgeService::State;

namespace {

constexpr float kShakeEverySecs = 2;
constexpr float kGaugeTweenSecs = 0.25f;
const Vector2 kTooltipOffset{0, 130};
constexpr float kClaimedShownSecs = 4;

}  // namespace

void MissionsMilestoneButton::Describe(Fields<MissionsMilestoneButton>& fields) {
    fields.Required("m_rectransform", &MissionsMilestoneButton::m_rectransform);
    fields.Required("m_highlight", &MissionsMilestoneButton::m_highlight);
    fields.Required("m_glow", &MissionsMilestoneButton::m_glow);
    fields.Required("m_darkenVeil", &MissionsMilestoneButton::m_darkenVeil);
    fields.Required("m_button", &MissionsMilestoneButton::m_button);
    fields.Required("m_tweenAnimation", &MissionsMilestoneButton::m_tweenAnimation);
    fields.Required("m_badge", &MissionsMilestoneButton::m_badge);
    fields.Required("m_tooltipAnchor", &MissionsMilestoneButton::m_tooltipAnchor);
    fields.Required("m_milestonePointsLabel", &MissionsMilestoneButton::m_milestonePointsLabel);
    fields.Operation("OnClickClaimReward", &MissionsMilestoneButton::OnClickClaimReward);
}

void MissionsMilestoneButton::Init(std::shared_ptr<UIMissionMilestoneRewardDTO> milestone, int highestPoints,
                                   std::shared_ptr<state::IUIBadgeService> badgeService, ClaimCallback onClaim,
                                   Ref<RewardsTooltip> tooltip) {
    m_milestoneRewardDTO = std::move(milestone);
    m_badgeService = std::move(badgeService);
    m_onClaim = std::move(onClaim);
    m_rewardsTooltip = std::move(tooltip);

    const int points = m_milestoneRewardDTO->pointsRequiredToComplete;
    // The sku and category must be set before ApplyState, which uses both to mark a claimable
    // milestone's badge as new. The badge is refreshed only after that, so that it shows the mark.
    m_badge->sku = m_milestoneRewardDTO->sku;
    m_badge->SetCategory(m_badgeService->GetMilestoneCategoryFromContextId(m_milestoneRewardDTO->contextId));
    m_milestonePointsLabel->SetText(std::to_string(points));
    ApplyState();
    m_badge->Refresh();

    // The button's place is its share of the highest score: 50 points of 200 give an x of 0.25. A
    // highest score of 0 gives 0 rather than a division by zero. Equal anchors make a single
    // point, and the zero position puts the button on it.
    const Vector2 anchor(highestPoints == 0 ? 0 : static_cast<float>(points) / static_cast<float>(highestPoints), 0.5f);
    m_rectransform->SetAnchors(anchor, anchor);
    m_rectransform->SetAnchoredPosition({0, 0});
}

void MissionsMilestoneButton::ApplyState() {
    m_currentState = m_milestoneRewardDTO->milestoneState;
    m_button->SetInteractable(IsClaimable());
    m_darkenVeil->SetEnabled(m_currentState == missions::ContextMilestoneState::RewardAlreadyClaimed);
    m_highlight->SetActive(IsClaimable());
    m_glow->SetActive(IsClaimable());
    // A reused button may still shake for its former milestone. Stopping first ends that, and
    // keeps a repeated call from leaving two timers running.
    m_shaking.Stop();
    if (!IsClaimable()) return;
    m_shaking = foundation::CoroutineManager::InvokeRepeating(
        this, [this] { m_tweenAnimation->Restart(); }, 0, kShakeEverySecs);
    SetBadge(BadgeState::New);
}

void MissionsMilestoneButton::SetBadge(BadgeState badgeState) {
    m_badgeService->SetNotificationState(m_badge->category(), m_badge->sku, badgeState);
    m_badgeService->BroadcastChanges(m_badge->category(), m_badge->sku);
}

void MissionsMilestoneButton::OnClickClaimReward() {
    if (!m_onClaim) return;
    m_shaking.Stop();
    m_onClaim(*this);
    SetBadge(BadgeState::Done);
    m_badge->Consume();
}

void MissionsMilestoneButton::OnPointerDown(const PointerEvent&) {
    if (!m_rewardsTooltip)
        return foundation::LogChannels::UI().LogError("The rewardsTooltip needs to be defined in the component");
    // A press on a claimable button is the start of a claim, so no tooltip is opened for it.
    if (IsClaimable()) return;
    m_rewardsTooltip->Init(m_milestoneRewardDTO->rewards);
    UITooltip::PlaceAndShowTooltip(m_rewardsTooltip, m_tooltipAnchor, kTooltipOffset, false, true);
}

// The currencies fly to their counters, but a chest's reward is seen nowhere else: gems that go to a counter off the
// screen, or a hero, would be paid unseen.
void MissionsMilestoneButton::ShowClaimed(const battle::RewardPackResult& reward) {
    if (!m_rewardsTooltip || reward.currencies().empty()) return;
    const auto& currencies = *foundation::ServiceWrapper<state::ICurrencyService>()->currencyTable();
    UIRewardList paid;
    for (const auto& [sku, amount] : reward.currencies()) {
        const auto pill = std::make_shared<UIFungibleDTO>(sku, amount);
        // The reward names its currencies by sku, so the id has to be looked up in the currency
        // table.
        pill->contentId = currencies.GetIdFromSku(sku);
        paid.push_back(pill);
    }
    m_rewardsTooltip->Init(paid);
    UITooltip::PlaceAndShowTooltip(m_rewardsTooltip, m_tooltipAnchor, kTooltipOffset, false, true);
    // The lambda holds the tooltip itself, so the one opened here is hidden even if Init gives the
    // button another in the meantime.
    m_claimedShown = foundation::CoroutineManager::DelayedCall(
        this, [tooltip = m_rewardsTooltip] { tooltip->Hide(); }, kClaimedShownSecs, false);
}

void MissionsMilestoneButton::OnPointerUp(const PointerEvent&) {
    // Mirrors OnPointerDown: a claimable button opened no tooltip on the press, so it must not
    // hide the shared one, which may be showing a reward just paid.
    if (!IsClaimable() && m_rewardsTooltip) m_rewardsTooltip->Hide();
}

void MissionsMilestoneController::Describe(Fields<MissionsMilestoneController>& fields) {
    fields.Required("m_rewardsButtonsContainer", &MissionsMilestoneController::m_rewardsButtonsContainer);
    fields.Required("m_milestoneButtonTemplate", &MissionsMilestoneController::m_milestoneButtonTemplate);
    fields.Required("m_gaugeSlider", &MissionsMilestoneController::m_gaugeSlider);
    fields.Optional("m_rewardsTooltip", &MissionsMilestoneController::m_rewardsTooltip);
}

void MissionsMilestoneController::SetUp(std::shared_ptr<state::IUIBadgeService> badgeService) {
    m_badgeService = std::move(badgeService);
    // Empties the container, so this belongs before the first buttons are made.
    DiscardChildren(*m_rewardsButtonsContainer);
}

void MissionsMilestoneController::RefreshMilestonePoints(int currentPoints, int highestPoints) {
    // Ends a tween still running, or two would write to the gauge at once. The new one starts at
    // the gauge's present value, so a rise from 40 to 55 moves only that far.
    Tweens::Kill(*m_gaugeSlider);
    m_gaugeSlider->SetMinValue(0);
    m_gaugeSlider->SetMaxValue(static_cast<float>(highestPoints));
    Tweens::Value(*m_gaugeSlider, m_gaugeSlider->Value(), static_cast<float>(currentPoints), kGaugeTweenSecs,
                  [gauge = m_gaugeSlider](float points) { gauge->SetValue(points); })
        .SetEase(Ease::OutQuad)
        .Play();
}

void MissionsMilestoneController::RefreshMilestoneButtons(
    const std::vector<std::shared_ptr<UIMissionMilestoneRewardDTO>>& milestones, int highestPoints,
    const MissionsMilestoneButton::ClaimCallback& onClaim) {
    // The old buttons go back before new ones are taken, so they can serve the new list. m_shown
    // is rebuilt along with them, so that ShowClaimed searches only the buttons now in use.
    m_buttons.ReturnAll();
    m_shown.clear();
    for (const auto& milestone : milestones) {
        const auto button = m_shown.emplace_back(m_buttons.Get());
        button->GetSceneObject().SetName(milestone->sku);
        button->Init(milestone, highestPoints, m_badgeService, onClaim, m_rewardsTooltip);
    }
}

void MissionsMilestoneController::ShowClaimed(int milestoneContentId, const battle::RewardPackResult& reward) {
    for (const auto& button : m_shown) {
        // Stops at the first button with that content id, and skips empty references. An id that
        // is not on show does nothing.
        if (button && button->milestoneContentId() == milestoneContentId) return button->ShowClaimed(reward);
    }
}

}  // namespace kinfolds::ui
