/*
 * Shows the pending rewards and runs their collection through callbacks. Each refresh draws the
 * whole popup from the controller's pending rewards, so the popup keeps no list of its own to
 * update. A click on collect either closes the popup, when nothing is pending, or sends a request
 * that ends in OnCollected or OnCollectFailed. Closing takes two steps: LaunchCloseAnimation
 * blocks the UI and starts the hiding, and OnHidePostAnimation lifts the block and closes the
 * screen.
 */
#include "ui/screens/main_loop/main_loop_rewards_popup.h"

#include "engine/assets/fields.h"
#include "engine/ui/layout/layout_groups.h"
#include "engine/ui/rect_transform.h"
#include "foundation/text/string_utils.h"
#include "state/rules/currencies_collection.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/main_loop/main_loop_controllers.h"
#include "ui/text/qs_text.h"
#include "ui/widgets/buttons/extended_button.h"
#include "ui/widgets/pills/reward_pill.h"

namespace kinfolds::ui {

using RewardsPopup = MainLoopRewardsPopup;
namespace MessengerEvents = foundation::MessengerEvents;

namespace {

constexpr const char* kSummaryTid = "TID_UI_MAIN_LOOP_REWARDS_INFO";
constexpr const char* kRewardsLeftTid = "TID_UI_MAIN_LOOP_REWARDS_LEFT";

}  // namespace

// The strings are the names by which the fields are found, so renaming a member must not change
// its string. The optional ones have a usable start value: m_mostRowsShown, for one, begins at 3.
void RewardsPopup::Describe(engine::Fields<RewardsPopup>& fields) {
    fields.Base<Screen>();
    fields.Required("m_popupAnim", &RewardsPopup::m_popupAnim);
    fields.Required("m_rewardsContainer", &RewardsPopup::m_rewardsContainer);
    fields.Required("m_rewardsView", &RewardsPopup::m_rewardsView);
    fields.Optional("m_mostRowsShown", &RewardsPopup::m_mostRowsShown);
    fields.Required("m_rewardPillTemplate", &RewardsPopup::m_rewardPillTemplate);
    fields.Required("m_noRewardsAvailableRoot", &RewardsPopup::m_noRewardsAvailableRoot);
    fields.Required("m_collectRewardsButton", &RewardsPopup::m_collectRewardsButton);
    fields.Required("m_summary", &RewardsPopup::m_summary);
    fields.Optional("m_useMockData", &RewardsPopup::m_useMockData);
    fields.Optional("m_mockModel", &RewardsPopup::m_mockModel);
    fields.Operation("OnClickClose", &RewardsPopup::OnClickClose);
}

void RewardsPopup::LoadController() {
    m_controller =
        ChooseController<IMainLoopRewardsPopupController, MainLoopRewardsPopupController>(m_useMockData, m_mockModel);
}

void RewardsPopup::OnInitialize() {
    m_collectRewardsButton->onClick.Add(this, &RewardsPopup::OnClickCollectRewards);
    m_popupAnim->OnHidePostAnimation.Add(this, &RewardsPopup::OnHidePostAnimation);
    m_rewardPills.Initialize(m_rewardsContainer, m_rewardPillTemplate);
}

void RewardsPopup::OnOpen() {
    // Forgets a partial collection from an earlier opening, so the popup starts with the ordinary
    // summary.
    m_partlyCollected = false;
    m_popupAnim->ForceShow();
}

void RewardsPopup::OnRefresh() {
    const battle::RewardPackResult& rewards = m_controller->GetPendingRewards();
    m_noRewardsAvailableRoot->SetActive(rewards.currencies().empty());
    m_collectRewardsButton->SetDisabled(rewards.currencies().empty());
    m_rewardPills.Show(rewards);
    FitRewardsView();
    // The flag alone is not enough: once nothing is pending, a text about leftover rewards would
    // be untrue.
    if (m_partlyCollected && !rewards.currencies().empty()) {
        m_summary->Localise(kRewardsLeftTid, {foundation::StringUtils::FormatNumber(state::MostItemsAtOnce)});
    } else {
        m_summary->Localise(kSummaryTid);
    }
}

void RewardsPopup::FitRewardsView() {
    const auto grid = m_rewardsContainer->GetSceneObject().GetComponent<engine::GridLayout>();
    if (!grid) return;
    // Height of a number of rows, with one gap fewer than rows. With cells of 100, gaps of 10 and
    // a total padding of 20, one row takes 120 and three take 300 + 20 + 20 = 340.
    const auto rows = [&](int count) {
        return static_cast<float>(count) * grid->cellSize.y + static_cast<float>(count - 1) * grid->spacing.y +
               grid->padding.Total(engine::Vertical);
    };
    const float content = grid->PreferredSize(engine::Vertical).value_or(0);
    // With those numbers and three rows at most, content of 230 keeps its height, 450 is cut to
    // 340, and an empty grid still gets 120. m_mostRowsShown must be at least 1, since std::clamp
    // needs a lower bound that is not above the upper one.
    engine::RectTransform::Of(m_rewardsView->GetSceneObject())
        .SetSize(engine::Vertical, std::clamp(content, rows(1), rows(m_mostRowsShown)));
}

void RewardsPopup::OnClickCollectRewards() {
    // A copy, because the controller returns a reference to rewards that have already shrunk to
    // the rest when success is reported. OnCollected needs the amounts as they were at the click.
    const battle::RewardPackResult pending = m_controller->GetPendingRewards();
    if (pending.currencies().empty()) return LaunchCloseAnimation();
    // The overlay goes up from the first callback, and both OnCollected and OnCollectFailed take
    // it down again.
    m_controller->CollectRewards(
        Bind(this, [this] { messengerService()->Broadcast(MessengerEvents::ShowLoadingOverlay, false); }),
        Bind(this, [this, pending](const battle::RewardPackResult& collected) { OnCollected(pending, collected); }),
        Bind(this, &RewardsPopup::OnCollectFailed));
}

// Rewards earned while the request was on its way are no reason to stay: they were not asked for.
void RewardsPopup::OnCollected(const battle::RewardPackResult& asked, const battle::RewardPackResult& collected) {
    m_rewardPills.LaunchTrails(collected);
    m_rewardPills.LaunchTrailsFromHolder(collected);
    messengerService()->Broadcast(MessengerEvents::HideLoadingOverlay);
    // If 100 and 8 were asked for, collecting 120 and 8 counts as all, while 100 and 5 does not,
    // since 5 is less than 8. Then the popup stays open with the rest.
    const bool tookAll = std::ranges::all_of(
        asked.currencies(), [&](const auto& entry) { return collected.GetAmount(entry.first) >= entry.second; });
    if (tookAll) return LaunchCloseAnimation();
    // Set before Refresh, which reads it to choose the summary.
    m_partlyCollected = true;
    Refresh();
}

void RewardsPopup::OnCollectFailed(const std::string& message) {
    uiService()->ShowTextNotification(message);
    messengerService()->Broadcast(MessengerEvents::HideLoadingOverlay);
}

void RewardsPopup::LaunchCloseAnimation() {
    messengerService()->Broadcast(MessengerEvents::ShowUIBlock);
    // Forced, since only the end of the animation lifts the block.
    m_popupAnim->ForceHide();
}

void RewardsPopup::OnHidePostAnimation(ShowHideAnimator&) {
    messengerService()->Broadcast(MessengerEvents::HideUIBlock);
    // The popup may have been closed by other means while the animation ran.
    if (isOpen()) Close();
}

}  // namespace kinfolds::ui
