#pragma once

#include "engine/ui/controls/slider.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/pools/pool.h"
#include "ui/badges/ui_badge.h"
#include "ui/view_models/mission_dtos.h"
#include "ui/widgets/buttons/extended_button.h"
#include "ui/widgets/pills/reward_pill.h"

namespace kinfolds::ui {

// One reward inside a mission's row.
class MissionRewardPill : public foundation::ComponentPoolItem {
public:
    static void Describe(engine::Fields<MissionRewardPill>& fields);

    engine::Ref<FungibleInfoView> fungibleInfoView;
};

// The row of one mission: what it asks, how far it is, what it gives, and a button to claim it or to go and do it.
class MissionPill : public foundation::ComponentPoolItem {
public:
    // What the rows of a screen share. Bind the callbacks to their owner.
    struct Host {
        std::shared_ptr<presentation::GameVisualsService> visualsService;
        std::shared_ptr<state::IUIBadgeService> badgeService;
        std::function<void(MissionPill&)> onClaim;
        std::function<void(int missionContentId)> onRedirect;
        std::shared_ptr<foundation::Pool<MissionRewardPill>> rewardPills;
        // Where reward pills wait while no row uses them.
        engine::Ref<engine::Transform> rewardPillHolder;
    };

    static void Describe(engine::Fields<MissionPill>& fields);

    void Init(std::shared_ptr<UIMissionDTO> mission, missions::MissionContextState eventState, bool hasRedirection,
              Host host);

    int missionContentId() const { return m_missionDTO->missionContentId; }
    int missionMilestonePoints() const { return m_missionDTO->milestonePoints; }
    engine::Vector3 missionPillWorldPostion() const { return GetTransform().Position(); }

    // Lets the tutorial point at the claim button, until the row goes back to its pool.
    void SetClaimTutorialId(std::string id);

    void OnClaimRewardPressed();
    void OnRedirectPressed();

private:
    void OnReturnToPool() override;
    void OnDestroyFromPool() override { ReturnRewardPills(); }

    void ReturnRewardPills();
    FungibleInfoView& AddRewardPill();
    void RefreshRewards();
    void RefreshState();

    engine::Ref<engine::Image> m_backgroundImage;
    engine::Ref<engine::Text> m_descriptionLabel;
    engine::Ref<engine::Slider> m_progressSlider;
    engine::Ref<engine::Text> m_progressLabel;
    engine::Ref<engine::SceneObject> m_redirectButtonGO;
    engine::Ref<engine::SceneObject> m_rightPanel;
    engine::Ref<engine::Image> m_claimedCheckmark;
    engine::Ref<engine::Image> m_rightPanelVeil;
    engine::Ref<ExtendedButton> m_extendedButton;
    engine::Ref<engine::SceneObject> m_extendedButtonText;
    engine::Ref<engine::RectTransform> m_rewardsPillContainer;
    engine::Ref<UIBadge> m_badge;

    std::shared_ptr<UIMissionDTO> m_missionDTO;
    missions::MissionContextState m_eventState{};
    bool m_hasScreenRedirection = false;
    Host m_host;
    std::vector<engine::Ref<MissionRewardPill>> m_usedRewardPills;
};

}  // namespace kinfolds::ui
