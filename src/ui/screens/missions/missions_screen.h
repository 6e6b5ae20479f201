/*
 * Declares the missions screen, which ties the tab menu, day menu, mission list and milestone
 * gauge to one controller. The selected context is held by the tab menu alone, and the refresh
 * methods ask for it anew, so there is no second copy to keep in step. Pills come from a pool and
 * share one host with the services and callbacks they need. The tick and the message subscriptions
 * run between gaining and losing focus.
 */
#pragma once

#include "device/assets/address_references.h"
#include "engine/ui/controls/scroll_view.h"
#include "foundation/messaging/messenger_events.h"
#include "ui/framework/screens/message_subscriptions.h"
#include "ui/framework/screens/screen.h"
#include "ui/screens/missions/mission_pill.h"
#include "ui/screens/missions/missions_menus.h"
#include "ui/screens/missions/missions_milestones.h"
#include "ui/screens/missions/missions_screen_controller.h"

namespace kinfolds::ui {

// Lists the missions of one context at a time, under its milestone gauge and the countdown to its end. The tab of the
// onboarding event goes for good once that has ended.
class MissionsScreen : public Screen, public foundation::IMessageListener {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::Missions::PF_MissionsScreen;
    // A single space, put between the countdown's text and its time.
    static constexpr const char* BackspaceStr = " ";
    static constexpr const char* MilestonePointsSeparator = "/";

    static void Describe(engine::Fields<MissionsScreen>& fields);

    bool screenIsRoot() const override { return true; }
    int GetCurrentSelectedContextId() const { return m_tabMenu->currentSelectedContextId(); }
    bool IsContextOnboardingMission() const;
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

private:
    // By mission state: what can be claimed comes first, what has been claimed last.
    static constexpr std::array m_missionStateOrderMap{1, 0, 2};

    void LoadController() override;
    void OnInitialize() override;
    void OnOpen() override;
    void OnGetFocus() override;
    void OnLoseFocus() override;
    void OnRefresh() override;

    void RefreshMissions();
    void RefreshMilestones();
    // The part of a refresh that depends on the passing of time, light enough to be repeated by
    // m_tick.
    void RepeatedRefresh();
    void RetireOnboardingTabIfEnded();
    void RefreshCountdown();
    void RefreshDayBadges();
    // Tells whether a day's missions have a pending notification; it reads only and leaves the
    // badges to its caller.
    bool HasNews(int contextId, int dayNumber) const;

    void OnClaimMission(MissionPill& pill);
    void OnClaimMilestone(MissionsMilestoneButton& button);
    void BlockInput();
    void OnClaimFailed();
    void ShowReward(const battle::RewardPackResult& reward, engine::Vector2 origin) const;
    void FlyMilestonePoints(int points, engine::Vector2 origin);

    engine::Ref<engine::Text> m_titleLabel;
    engine::Ref<engine::Text> m_timeRemainingLabel;
    engine::Ref<MissionPill> m_missionPillTemplate;
    engine::Ref<engine::ScrollView> m_missionsScroll;
    engine::Ref<engine::SceneObject> m_noMissionsAvailableLabel;
    engine::Ref<UIBadgeFilteredByDay> m_onboardingMissionsBadge;
    engine::Ref<MissionRewardPill> m_missionRewardPillTemplate;
    engine::Ref<engine::Transform> m_missionRewardPillHolder;
    engine::Ref<MissionsMilestoneController> m_missionsMilestoneController;
    engine::Ref<engine::Transform> m_milestonePointsTrailDestination;
    engine::Ref<engine::Text> m_milestonePointsLabel;
    engine::Ref<ContextTabMenu> m_tabMenu;
    engine::Ref<engine::SceneObject> m_daysContainerGO;
    engine::Ref<MissionsDaysMenu> m_missionsDaysMenu;
    bool m_useMockData = false;
    std::shared_ptr<engine::Asset> m_mockModel;

    std::shared_ptr<IMissionsScreenController> m_controller;
    // The factory reads the template and the scroll through this when a pill is made, so the pool
    // can be set up before those fields are filled.
    foundation::Pool<MissionPill> m_missionPills{
        [this] { return engine::Instantiate(m_missionPillTemplate, m_missionsScroll->content.get()); }};
    MissionPill::Host m_pillHost;
    // Set once when the onboarding tab is retired and not cleared again by this class.
    bool m_isOnboardingTabDeactivate = false;
    engine::RoutineHandle m_tick;
    // Each name listed here needs its answer in OnBroadcastMessage, where those without a branch
    // of their own lead to a full refresh.
    MessageSubscriptions m_events{
        this,
        {foundation::MessengerEvents::MissionsUpdated, foundation::MessengerEvents::MissionHasBeenReseted,
         foundation::MessengerEvents::EventMilestonesUpdated, foundation::MessengerEvents::UIBadgeChanged}};
};

}  // namespace kinfolds::ui
