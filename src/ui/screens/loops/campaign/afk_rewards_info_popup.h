/*
 * Declares the idle rewards pop-up, the interface through which it gets its numbers, and the
 * controller that takes them from the idle reward service. The campaign to show arrives in Params
 * and is sent along with every question except the one for the maximum time. The pop-up keeps the
 * pills it has drawn and the handle of its refresh routine between calls, as claiming and losing
 * focus depend on them.
 */
#pragma once

#include "battle/rewards/reward_pack_result.h"
#include "device/assets/address_references.h"
#include "engine/scene/color.h"
#include "ui/framework/screens/screen.h"

namespace kinfolds::engine {
class Button;
class Image;
class Text;
class TweenAnimation;
}  // namespace kinfolds::engine
namespace kinfolds::state {
class IAFKRewardService;
}

namespace kinfolds::ui {

class RewardPill;

// Lets the pop-up run on either the real service or a mock model; LoadController makes the choice.
class IAFKRewardsInfoPopupController {
public:
    virtual ~IAFKRewardsInfoPopupController() = default;

    // May exceed the maximum: the pop-up does the capping itself when it draws the timer.
    virtual uint32_t GetSecondsSinceLastCollect(int campaignContentId) = 0;
    virtual uint32_t GetMaxSecondsPerCollection() = 0;
    virtual battle::RewardPackResult GetPendingRewards(int campaignContentId) = 0;
    // A float, because a rate may well be below one unit a second; the pop-up multiplies it by
    // 3600 before cutting the fraction.
    virtual float GetRewardPerSec(int campaignContentId, const std::string& currencySku) = 0;
    virtual void ClaimPendingRewards(int campaignContentId) = 0;
};

class AFKRewardsInfoPopupController : public IAFKRewardsInfoPopupController {
public:
    uint32_t GetSecondsSinceLastCollect(int campaignContentId) override;
    uint32_t GetMaxSecondsPerCollection() override;
    battle::RewardPackResult GetPendingRewards(int campaignContentId) override;
    float GetRewardPerSec(int campaignContentId, const std::string& currencySku) override;
    void ClaimPendingRewards(int campaignContentId) override;

private:
    foundation::ServiceWrapper<state::IAFKRewardService> m_afkRewardService;
};

// What the campaign has earned since the last collection, counted up once a second. Claiming closes it at once; the
// wallet changes when the server answers.
class AFKRewardsInfoPopup : public Popup {
public:
    // The default id lets the pop-up hold a Params by value before it has been configured.
    struct Params : ScreenParameters {
        explicit Params(int campaignId = 0) : campaignContentId(campaignId) {}

        int campaignContentId;
    };

    static inline const device::AddressReference& s_address = device::AddressReferences::Moulds::UI::Screens::
        SecLoopsBriefing::Campaign::AFKRewardsInfo::PF_AFKRewardsInfoPopUp;
    static constexpr const char* MaxTimeReachedTid = "TID_UI_AFK_REWARDS_MAX_TIME_REACHED";
    static constexpr const char* MaxTid = "TID_GEN_MAX";

    static void Describe(engine::Fields<AFKRewardsInfoPopup>& fields);

private:
    void LoadController() override;
    void OnInitialize() override;
    void OnConfigureWithParams(const ScreenParametersPtr& parameters) override;
    void OnGetFocus() override;
    // Pairs with OnGetFocus, which starts the routine anew, so nothing is polled while another
    // screen has the focus.
    void OnLoseFocus() override { m_repeatedRefresh.Stop(); }

    void RepeatedRefresh();
    void RepeatedRefreshTimerLabel();
    void RepeatedRefreshPerSecondsValues();
    void RepeatedRefreshRewards();
    void OnClickClaimButton();

    engine::Ref<engine::Transform> m_rewardsContainer;
    engine::Ref<RewardPill> m_rewardsPillTemplate;
    engine::Ref<engine::Transform> m_currencyCounterAnchor;
    engine::Ref<engine::Text> m_timerValue;
    engine::Color m_maxTimerReachedColor{1, 0, 0, 1};
    engine::Ref<engine::TweenAnimation> m_clockAnimation;
    engine::Ref<engine::Image> m_clockIcon;
    engine::Ref<engine::Text> m_maxTimerReachedText;
    engine::Ref<engine::Text> m_scPerHourLabel;
    engine::Ref<engine::Text> m_xpPerHourLabel;
    engine::Ref<engine::Text> m_spXpPerHourLabel;
    engine::Ref<engine::Button> m_claimButton;
    engine::Ref<ShowHideAnimator> m_show;
    bool m_useMockData = false;
    std::shared_ptr<engine::Asset> m_mockModel;

    std::shared_ptr<IAFKRewardsInfoPopupController> m_controller;
    // The timer's own colour, taken in OnInitialize and used whenever the timer is not full.
    engine::Color m_timerInitialColor;
    // The pills now in the container, rebuilt at every redraw. Between redraws it must match what
    // is on screen.
    std::vector<engine::Ref<RewardPill>> m_rewardPills;
    // Goes false at the first redraw and is not set again, so regaining focus does not force the
    // show animation a second time.
    bool m_firstTime = true;
    Params m_params;
    engine::RoutineHandle m_repeatedRefresh;
};

}  // namespace kinfolds::ui
