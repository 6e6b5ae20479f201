#pragma once

#include "device/assets/address_references.h"
#include "ui/framework/screens/screen.h"
#include "ui/screens/battle/results/reward_pill_list.h"

namespace kinfolds::ui {

class ExtendedButton;
class QsText;
class IMainLoopRewardsPopupController;

// Lists what the main loop has earned and collects it. It closes once the server has agreed to take it all. One
// collection carries only so much gear: what it left behind stays listed, with a word of why, for the next. A refusal
// leaves everything listed.
class MainLoopRewardsPopup : public Popup {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::MainLoop::PF_MainLoopRewardsPopup;

    static void Describe(engine::Fields<MainLoopRewardsPopup>& fields);

    void OnClickCollectRewards();
    void OnClickClose() { LaunchCloseAnimation(); }

private:
    void LoadController() override;
    void OnInitialize() override;
    void OnOpen() override;
    void OnRefresh() override;
    // The list takes as many rows as its rewards fill, from one up to a few; beyond those it scrolls.
    void FitRewardsView();

    void OnCollected(const battle::RewardPackResult& asked, const battle::RewardPackResult& collected);
    void OnCollectFailed(const std::string& message);
    void LaunchCloseAnimation();
    void OnHidePostAnimation(ShowHideAnimator& animator);

    engine::Ref<ShowHideAnimator> m_popupAnim;
    engine::Ref<engine::Transform> m_rewardsContainer;
    engine::Ref<engine::Transform> m_rewardsView;
    engine::Ref<RewardPill> m_rewardPillTemplate;
    engine::Ref<engine::SceneObject> m_noRewardsAvailableRoot;
    engine::Ref<ExtendedButton> m_collectRewardsButton;
    // Tells what the rewards are, or why some are still there after a collection.
    engine::Ref<QsText> m_summary;
    bool m_useMockData = false;
    std::shared_ptr<engine::Asset> m_mockModel;
    int m_mostRowsShown = 3;
    std::shared_ptr<IMainLoopRewardsPopupController> m_controller;
    RewardPillList m_rewardPills;
    bool m_partlyCollected = false;
};

}  // namespace kinfolds::ui
