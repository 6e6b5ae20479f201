#pragma once

#include "battle/rewards/reward_pack_result.h"
#include "engine/animation/tween_animation.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/pools/pool.h"
#include "ui/badges/ui_badge.h"
#include "ui/view_models/mission_dtos.h"
#include "ui/widgets/tooltips/ui_tooltip.h"

namespace kinfolds::ui {

// One chest on the milestone gauge. It shakes while it can be claimed; otherwise a press shows what is in it.
class MissionsMilestoneButton : public foundation::ComponentPoolItem,
                                public engine::PressHandler,
                                public engine::DragHandler {
public:
    using ClaimCallback = std::function<void(MissionsMilestoneButton&)>;

    static void Describe(engine::Fields<MissionsMilestoneButton>& fields);

    void Init(std::shared_ptr<UIMissionMilestoneRewardDTO> milestone, int highestPoints,
              std::shared_ptr<state::IUIBadgeService> badgeService, ClaimCallback onClaim,
              engine::Ref<RewardsTooltip> tooltip);

    int milestoneContentId() const { return m_milestoneRewardDTO->contentId; }
    engine::Vector3 milestoneWorldPostion() const { return GetTransform().Position(); }

    void OnClickClaimReward();
    // Shows what a claim paid, at the chest, until the screen is touched again or a few seconds have passed.
    void ShowClaimed(const battle::RewardPackResult& reward);
    void OnPointerDown(const engine::PointerEvent& event) override;
    void OnPointerUp(const engine::PointerEvent& event) override;
    // Taken, so that a finger that slips does not end the press.
    void OnDrag(const engine::PointerEvent&) override {}

private:
    void OnDisable() override { m_shaking.Stop(); }
    void OnReturnToPool() override { m_shaking.Stop(); }

    bool IsClaimable() const { return m_currentState == missions::ContextMilestoneState::CanClaimReward; }
    void ApplyState();
    void SetBadge(state::IUIBadgeService::State badgeState);

    engine::Ref<engine::RectTransform> m_rectransform;
    engine::Ref<engine::SceneObject> m_highlight;
    engine::Ref<engine::SceneObject> m_glow;
    engine::Ref<engine::Image> m_darkenVeil;
    engine::Ref<engine::Button> m_button;
    engine::Ref<engine::TweenAnimation> m_tweenAnimation;
    engine::Ref<UIBadge> m_badge;
    engine::Ref<engine::RectTransform> m_tooltipAnchor;
    engine::Ref<engine::Text> m_milestonePointsLabel;

    std::shared_ptr<UIMissionMilestoneRewardDTO> m_milestoneRewardDTO;
    missions::ContextMilestoneState m_currentState{};
    ClaimCallback m_onClaim;
    std::shared_ptr<state::IUIBadgeService> m_badgeService;
    engine::Ref<RewardsTooltip> m_rewardsTooltip;
    engine::RoutineHandle m_shaking;
    engine::RoutineHandle m_claimedShown;
};

// The gauge of a context's milestone points, with a chest at each milestone.
class MissionsMilestoneController : public engine::Component {
public:
    static void Describe(engine::Fields<MissionsMilestoneController>& fields);

    void SetUp(std::shared_ptr<state::IUIBadgeService> badgeService);
    void RefreshMilestonePoints(int currentPoints, int highestPoints);
    // Bind the callback to its owner.
    void RefreshMilestoneButtons(const std::vector<std::shared_ptr<UIMissionMilestoneRewardDTO>>& milestones,
                                 int highestPoints, const MissionsMilestoneButton::ClaimCallback& onClaim);
    void ShowClaimed(int milestoneContentId, const battle::RewardPackResult& reward);

private:
    engine::Ref<engine::Transform> m_rewardsButtonsContainer;
    engine::Ref<MissionsMilestoneButton> m_milestoneButtonTemplate;
    engine::Ref<engine::Slider> m_gaugeSlider;
    engine::Ref<RewardsTooltip> m_rewardsTooltip;

    std::shared_ptr<state::IUIBadgeService> m_badgeService;
    std::vector<engine::Ref<MissionsMilestoneButton>> m_shown;
    foundation::Pool<MissionsMilestoneButton> m_buttons{
        [this] { return engine::Instantiate(m_milestoneButtonTemplate, m_rewardsButtonsContainer.get()); }};
};

}  // namespace kinfolds::ui
