/*
 * Shows how long the campaign has been earning idle rewards, what it earns per hour and what is
 * waiting, and lets the player claim it. While the pop-up has focus, a repeating routine asks the
 * controller for all of this again and redraws the labels and pills. The controller passes each
 * question to the idle reward service. A claim uses the pills of the last redraw as the starting
 * points of the currency trails, then closes the pop-up.
 */
#include "ui/screens/loops/campaign/afk_rewards_info_popup.h"

#include "engine/animation/tween_animation.h"
#include "engine/assets/fields.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/localization/localization_service.h"
#include "foundation/routines/coroutine_manager.h"
#include "foundation/text/string_utils.h"
#include "state/rewards/afk_reward_service.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/loops/loop_screen_utils.h"
#include "ui/view_models/reward_dtos.h"
#include "ui/widgets/pills/reward_pill.h"
#include "ui/widgets/trails/currency_trail_manager.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using foundation::Localise;
using state::CurrencySkus;

namespace {

// Pairs the sku that finds an amount in the pending rewards with the content id that its pill is
// given.
struct IdleCurrency {
    const char* sku;
    int contentId;
};
// Pills appear in this order, and a currency that is not listed here gets no pill even if some of
// it is pending.
constexpr IdleCurrency kIdleCurrencies[] = {
    {CurrencySkus::Soft, 160001}, {CurrencySkus::Xp, 160003}, {CurrencySkus::SpecialXp, 160004}};

}  // namespace

uint32_t AFKRewardsInfoPopupController::GetSecondsSinceLastCollect(int campaignContentId) {
    return m_afkRewardService->GetSecondsSinceLastCollect(campaignContentId);
}

uint32_t AFKRewardsInfoPopupController::GetMaxSecondsPerCollection() {
    return m_afkRewardService->GetMaxSecondsPerCollection();
}

battle::RewardPackResult AFKRewardsInfoPopupController::GetPendingRewards(int campaignContentId) {
    return m_afkRewardService->GetPendingRewards(campaignContentId);
}

float AFKRewardsInfoPopupController::GetRewardPerSec(int campaignContentId, const std::string& currencySku) {
    return m_afkRewardService->GetRewardPerSec(campaignContentId, currencySku);
}

// Nothing is returned, so the pop-up learns nothing here about how the claim went.
void AFKRewardsInfoPopupController::ClaimPendingRewards(int campaignContentId) {
    m_afkRewardService->ClaimPendingRewards(campaignContentId);
}

void AFKRewardsInfoPopup::Describe(engine::Fields<AFKRewardsInfoPopup>& fields) {
    fields.Base<Popup>();
    fields.Required("m_rewardsContainer", &AFKRewardsInfoPopup::m_rewardsContainer);
    fields.Required("m_rewardsPillTemplate", &AFKRewardsInfoPopup::m_rewardsPillTemplate);
    fields.Required("m_timerValue", &AFKRewardsInfoPopup::m_timerValue);
    fields.Required("m_clockAnimation", &AFKRewardsInfoPopup::m_clockAnimation);
    fields.Required("m_clockIcon", &AFKRewardsInfoPopup::m_clockIcon);
    fields.Required("m_maxTimerReachedText", &AFKRewardsInfoPopup::m_maxTimerReachedText);
    fields.Required("m_scPerHourLabel", &AFKRewardsInfoPopup::m_scPerHourLabel);
    fields.Required("m_xpPerHourLabel", &AFKRewardsInfoPopup::m_xpPerHourLabel);
    fields.Required("m_spXpPerHourLabel", &AFKRewardsInfoPopup::m_spXpPerHourLabel);
    fields.Required("m_claimButton", &AFKRewardsInfoPopup::m_claimButton);
    fields.Required("m_show", &AFKRewardsInfoPopup::m_show);
    // The optional fields have starting values in the header, such as opaque red for the full
    // timer and no mock data.
    fields.Optional("m_currencyCounterAnchor", &AFKRewardsInfoPopup::m_currencyCounterAnchor);
    fields.Optional("m_maxTimerReachedColor", &AFKRewardsInfoPopup::m_maxTimerReachedColor);
    fields.Optional("m_useMockData", &AFKRewardsInfoPopup::m_useMockData);
    fields.Optional("m_mockModel", &AFKRewardsInfoPopup::m_mockModel);
}

void AFKRewardsInfoPopup::LoadController() {
    // Both arguments are described fields, so they must have been loaded before this runs.
    m_controller =
        ChooseController<IAFKRewardsInfoPopupController, AFKRewardsInfoPopupController>(m_useMockData, m_mockModel);
}

void AFKRewardsInfoPopup::OnInitialize() {
    m_claimButton->onClick.Add(this, &AFKRewardsInfoPopup::OnClickClaimButton);
    // Kept before any refresh can recolour the timer. Read later, it might be the colour of a full
    // timer, and the normal one would be lost.
    m_timerInitialColor = m_timerValue->GetColor();
}

void AFKRewardsInfoPopup::OnConfigureWithParams(const ScreenParametersPtr& parameters) {
    // If the cast yields nothing, m_params stays as it was, which at first means a campaign id of
    // 0.
    if (const auto given = ParametersAs<Params>(parameters)) m_params = *given;
}

void AFKRewardsInfoPopup::OnGetFocus() {
    // Starts without delay and repeats every second. The handle is kept so that OnLoseFocus can
    // stop the routine.
    m_repeatedRefresh = foundation::CoroutineManager::InvokeRepeating(this, [this] { RepeatedRefresh(); }, 0, 1);
}

void AFKRewardsInfoPopup::RepeatedRefresh() {
    RepeatedRefreshTimerLabel();
    RepeatedRefreshPerSecondsValues();
    RepeatedRefreshRewards();
}

void AFKRewardsInfoPopup::RepeatedRefreshTimerLabel() {
    const uint32_t elapsed = m_controller->GetSecondsSinceLastCollect(m_params.campaignContentId);
    const uint32_t maximum = m_controller->GetMaxSecondsPerCollection();
    // Reaching the maximum exactly already counts as full. With a maximum of 100 seconds, 99 is
    // still counting, while 100 and 130 are both full and both show as 100.
    const bool isFull = elapsed >= maximum;
    const engine::Color color = isFull ? m_maxTimerReachedColor : m_timerInitialColor;
    m_timerValue->SetText(FormatDuration(std::min(elapsed, maximum), 4));
    m_timerValue->SetColor(color);
    m_clockIcon->SetColor(color);
    // The text below the timer changes its meaning: the limit itself while time is counting, and a
    // notice once the limit is reached.
    m_maxTimerReachedText->SetText(isFull ? Localise(MaxTimeReachedTid)
                                          : Localise(MaxTid) + " " + FormatDuration(maximum, 4));
    // The clock moves only while time still adds to the rewards.
    isFull ? m_clockAnimation->Pause() : m_clockAnimation->Play();
}

void AFKRewardsInfoPopup::RepeatedRefreshPerSecondsValues() {
    const auto perHour = [this](const char* sku) {
        // The fraction is dropped, not rounded: a rate of 0.0126 a second makes 45.36 an hour and
        // is shown as 45.
        const float amount = std::trunc(m_controller->GetRewardPerSec(m_params.campaignContentId, sku) * 3600);
        return foundation::StringUtils::FormatBigNumber(amount, 1) + "/" + Localise("TID_GEN_TIME_HOURS_ABBR");
    };
    m_scPerHourLabel->SetText(perHour(CurrencySkus::Soft));
    m_xpPerHourLabel->SetText(perHour(CurrencySkus::Xp));
    m_spXpPerHourLabel->SetText(perHour(CurrencySkus::SpecialXp));
}

void AFKRewardsInfoPopup::RepeatedRefreshRewards() {
    const battle::RewardPackResult pending = m_controller->GetPendingRewards(m_params.campaignContentId);
    DiscardChildren(*m_rewardsContainer);
    // The list must be emptied together with the container, since a claim reads the position and
    // amount of each pill in it.
    m_rewardPills.clear();
    // The exchange yields true once and leaves false behind, so the show animation is forced on
    // the first redraw and not again every second.
    if (std::exchange(m_firstTime, false)) m_show->ForceShow();
    for (const auto& [sku, contentId] : kIdleCurrencies) {
        // A currency with nothing pending gets no pill, and so no trail when the player claims.
        if (pending.GetAmount(sku) == 0) continue;
        const auto reward = std::make_shared<UIFungibleDTO>(sku, pending.GetAmount(sku));
        reward->contentId = contentId;
        m_rewardPills.push_back(AddRewardPill(m_rewardsPillTemplate, *m_rewardsContainer, reward));
    }
}

void AFKRewardsInfoPopup::OnClickClaimButton() {
    // The claim names only the campaign. The amounts in the trails come from the pills as last
    // drawn, which may be slightly behind what the service counts.
    m_controller->ClaimPendingRewards(m_params.campaignContentId);
    for (const auto& pill : m_rewardPills) {
        // Trails start before Close, while the pills can still give their positions. An amount too
        // large for an int is held at the int's limit instead of wrapping round.
        uiService()->currencyTrailManager()->LaunchCurrencyTrailAnimation(
            pill->data()->Sku(), pill->GetTransform().Position(), Saturate<int>(pill->data()->amount));
    }
    Close();
}

}  // namespace kinfolds::ui
