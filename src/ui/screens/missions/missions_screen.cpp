/*
 * Fills the missions screen for whichever context the tab menu has selected: title, mission pills,
 * milestone gauge, countdown and day badges. A full refresh redraws all of these, while some
 * broadcasts renew only the gauge or the day badges. A repeating tick, kept to the time in focus,
 * renews the countdown and retires the onboarding tab once its event has ended. Claims go to the
 * controller, and the answer comes back through callbacks that lift the loading overlay and either
 * launch the reward's trails or refresh the screen. The controller must be loaded before
 * OnInitialize, which hands its services to the child widgets.
 */
#include "ui/screens/missions/missions_screen.h"

#include "base/numbers.h"
#include "content/definitions/extended_definitions.h"
#include "content/tables/mission_context.h"
#include "foundation/routines/coroutine_manager.h"
#include "foundation/time/time_utils.h"
#include "ui/framework/ui_service.h"
#include "ui/view_models/lookups.h"
#include "ui/widgets/trails/currency_trail_manager.h"
#include "ui/widgets/tutorial_ids.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using namespace engine;
namespace Events = foundation::MessengerEvents;
using missions::MissionContextState;

namespace {

// The one context treated apart here: it has days, a period for collecting after the active one,
// and a tab that can be retired.
constexpr int kOnboarding = content::MissionContextDefinition::OnBoardingContextId;

}  // namespace

void MissionsScreen::Describe(Fields<MissionsScreen>& fields) {
    fields.Base<Screen>();
    fields.Required("m_titleLabel", &MissionsScreen::m_titleLabel);
    fields.Required("m_timeRemainingLabel", &MissionsScreen::m_timeRemainingLabel);
    fields.Required("m_missionPillTemplate", &MissionsScreen::m_missionPillTemplate);
    fields.Required("m_missionsScroll", &MissionsScreen::m_missionsScroll);
    fields.Required("m_noMissionsAvailableLabel", &MissionsScreen::m_noMissionsAvailableLabel);
    fields.Required("m_onboardingMissionsBadge", &MissionsScreen::m_onboardingMissionsBadge);
    fields.Required("m_missionRewardPillTemplate", &MissionsScreen::m_missionRewardPillTemplate);
    fields.Required("m_missionRewardPillHolder", &MissionsScreen::m_missionRewardPillHolder);
    fields.Required("m_missionsMilestoneController", &MissionsScreen::m_missionsMilestoneController);
    fields.Required("m_milestonePointsTrailDestination", &MissionsScreen::m_milestonePointsTrailDestination);
    fields.Required("m_milestonePointsLabel", &MissionsScreen::m_milestonePointsLabel);
    fields.Required("m_tabMenu", &MissionsScreen::m_tabMenu);
    fields.Required("m_daysContainerGO", &MissionsScreen::m_daysContainerGO);
    fields.Required("m_missionsDaysMenu", &MissionsScreen::m_missionsDaysMenu);
    // Optional, so a screen laid out without these two keeps m_useMockData at its default of
    // false.
    fields.Optional("m_useMockData", &MissionsScreen::m_useMockData);
    fields.Optional("m_mockModel", &MissionsScreen::m_mockModel);
}

void MissionsScreen::LoadController() {
    m_controller = ChooseController<IMissionsScreenController, MissionsScreenController>(m_useMockData, m_mockModel);
}

void MissionsScreen::OnInitialize() {
    m_missionsMilestoneController->SetUp(m_controller->GetUIBadgeService());
    m_missionsDaysMenu->SetUp(this);
    m_tabMenu->SetUp(this);
    // Clears the scroll's content before m_missionPills puts its pills under that same parent, so
    // nothing else is left standing among them.
    DiscardChildren(*m_missionsScroll->content);
    // Built once and passed to each pill's Init. The reward pills sit in one shared pool, so what
    // one mission pill gives back another can use. The pool's factory copies the two references
    // and does not hold the screen.
    m_pillHost = {
        .visualsService = m_controller->GetVisualsService(),
        .badgeService = m_controller->GetUIBadgeService(),
        .onClaim = Bind(this, &MissionsScreen::OnClaimMission),
        .onRedirect = Bind(this, [this](int missionId) { m_controller->RedirectToRelatedScreen(missionId); }),
        .rewardPills = std::make_shared<foundation::Pool<MissionRewardPill>>(
            [pill = m_missionRewardPillTemplate, holder = m_missionRewardPillHolder] {
                return Instantiate(pill, holder.get());
            }),
        .rewardPillHolder = m_missionRewardPillHolder,
    };
}

// Retires the tab first, so that opening after the event's end does not start on it, and puts the
// list back at its top.
void MissionsScreen::OnOpen() {
    RetireOnboardingTabIfEnded();
    m_missionsScroll->content->SetAnchoredPosition({0, 0});
}

void MissionsScreen::OnGetFocus() {
    // Stopped first, so that gaining focus twice without a loss between leaves one tick and not
    // two.
    m_tick.Stop();
    m_tick = foundation::CoroutineManager::InvokeRepeating(this, [this] { RepeatedRefresh(); }, 0, 1);
    m_events.Listen();
}

void MissionsScreen::OnLoseFocus() {
    m_tick.Stop();
    m_events.Stop();
}

// Does no more than the message calls for. New milestones redraw the gauge and a badge change the
// day badges, both leaving the mission list as it stands; the other two subscribed messages
// refresh the whole screen.
void MissionsScreen::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData&) {
    if (eventName == Events::EventMilestonesUpdated) return RefreshMilestones();
    eventName == Events::UIBadgeChanged ? RefreshDayBadges() : Refresh();
}

bool MissionsScreen::IsContextOnboardingMission() const {
    return GetCurrentSelectedContextId() == kOnboarding;
}

void MissionsScreen::OnRefresh() {
    m_onboardingMissionsBadge->Refresh();
    const auto* contexts = m_controller->GetContentService()->catalog()->MissionContextTable();
    m_titleLabel->SetText(
        m_controller->LocalizeString(lookups::RequiredRow(contexts, GetCurrentSelectedContextId()).Tid()));
    RefreshMissions();
    RefreshMilestones();
    RepeatedRefresh();
    RefreshDayBadges();
}

void MissionsScreen::RefreshMissions() {
    m_missionPills.ReturnAll();
    const int contextId = GetCurrentSelectedContextId();
    const MissionContextState contextState = m_controller->GetContextState(contextId);
    const bool isEvent = IsContextOnboardingMission();
    // Day 0 asks for the missions of all days, as contexts other than the onboarding one have no
    // day menu to narrow them by.
    auto listed = m_controller->GetMissionsForContext(contextId, isEvent ? m_missionsDaysMenu->currentDayNumber() : 0);
    // Once only collecting is left, missions still in progress are dropped from the list.
    if (isEvent && contextState == MissionContextState::CollectExtraTime)
        std::erase_if(listed,
                      [](const auto& each) { return each->missionState == missions::MissionState::InProgress; });
    // Sorts by the state's rank and then by uiPriority, lower first. A mission of rank 0 with
    // priority 5 gives (0, 5) and so stands before one of rank 1 with priority 1, which gives (1,
    // 1). Equal pairs keep the order the controller gave.
    std::ranges::stable_sort(listed, {}, [](const UIMissionDTOPtr& each) {
        return std::pair(m_missionStateOrderMap.at(static_cast<size_t>(each->missionState)), each->uiPriority);
    });

    m_noMissionsAvailableLabel->SetActive(listed.empty());
    m_missionsScroll->SetObjectActive(!listed.empty());
    for (const UIMissionDTOPtr& mission : listed) {
        const auto pill = m_missionPills.Get();
        // A reused pill keeps its old place among its siblings, so each is moved to the end in
        // turn; after the loop the children stand in the sorted order.
        pill->GetTransform().SetAsLastSibling();
        pill->GetSceneObject().SetName(mission->missionSku);
        pill->Init(mission, contextState, m_controller->DoesMissionHasScreenRedirection(mission->missionContentId),
                   m_pillHost);
        // Claimable missions sort to the front, so looking at the first is enough, and at most one
        // pill gets the tutorial's id. An empty list never reaches front(), as the loop does not
        // run.
        if (mission == listed.front() && mission->missionState == missions::MissionState::CanClaimReward)
            pill->SetClaimTutorialId(tutorial_ids::MissionClaimButton.start);
    }
}

void MissionsScreen::RefreshMilestones() {
    const int contextId = GetCurrentSelectedContextId();
    const int points = m_controller->GetCurrentContextMilestonePoints(contextId);
    const int highest = m_controller->GetHighestNeededMilestonePoints(contextId);
    m_missionsMilestoneController->RefreshMilestonePoints(points, highest);
    // Only the label is capped: with 130 points and a highest milestone of 100 it reads 100/100,
    // while the gauge above is given the full 130.
    m_milestonePointsLabel->SetText(Format("{0}{1}{2}", std::min(points, highest), MilestonePointsSeparator, highest));
    m_missionsMilestoneController->RefreshMilestoneButtons(m_controller->GetMilestonesForContext(contextId), highest,
                                                           Bind(this, &MissionsScreen::OnClaimMilestone));
}

// Runs on each tick and at the end of a full refresh. Retiring comes first because it can change
// the selected context, which the countdown and the check below then read afresh.
void MissionsScreen::RepeatedRefresh() {
    RetireOnboardingTabIfEnded();
    RefreshCountdown();
    if (!IsContextOnboardingMission()) return;
    m_missionsDaysMenu->m_dayNumberTheEventIsIn = m_controller->GetDayNumberTheEventIsIn(kOnboarding);
    m_missionsDaysMenu->RefreshDaysInteractability();
}

void MissionsScreen::RetireOnboardingTabIfEnded() {
    if (m_isOnboardingTabDeactivate || m_controller->GetContextState(kOnboarding) != MissionContextState::Ended) return;
    // Moves the selection off the onboarding tab before that tab is disabled, so the screen is not
    // left on a context that can no longer be chosen. The flag set last makes later ticks return
    // at once, without asking for the state again.
    if (IsContextOnboardingMission()) m_tabMenu->SetDailyAsSelected();
    m_tabMenu->DisableOnboardingTab();
    m_isOnboardingTabDeactivate = true;
}

void MissionsScreen::RefreshCountdown() {
    const int contextId = GetCurrentSelectedContextId();
    const auto show = [this](const std::string& tid, int seconds) {
        m_timeRemainingLabel->SetText(
            m_controller->LocalizeString(tid) + BackspaceStr +
            foundation::TimeUtils::FormatTime(seconds, foundation::EFormat::Abbreviations, 4));
    };
    // Other contexts have one countdown whatever their state; only the onboarding event changes
    // its text and its source of seconds between the active and the collecting period.
    if (!IsContextOnboardingMission())
        return show("TID_MISSIONS_DAILY_WEEKLY_REFRESH_IN", m_controller->GetSecondsLeftOfActiveState(contextId));
    switch (m_controller->GetContextState(contextId)) {
        case MissionContextState::Ongoing:
            return show("TID_MISSIONS_EVENTS_TIME_TO_COMPLETE", m_controller->GetSecondsLeftOfActiveState(contextId));
        case MissionContextState::CollectExtraTime:
            return show("TID_MISSIONS_EVENTS_TIME_TO_COLLECT",
                        m_controller->GetSecondsLeftOfCollectExtraTime(contextId));
        case MissionContextState::Ended: return show("", 0);
    }
}

void MissionsScreen::RefreshDayBadges() {
    m_daysContainerGO->SetActive(IsContextOnboardingMission());
    if (!IsContextOnboardingMission()) return;
    const int today = m_controller->GetDayNumberTheEventIsIn(kOnboarding);
    for (const auto& day : m_missionsDaysMenu->dayButtons()) {
        // Days still to come show no badge even if they have news: when today is 3, day 4 stays
        // unmarked and days 1 to 3 are looked up.
        day->badge()->SetBadgeVisible(today >= day->dayNumber() && HasNews(kOnboarding, day->dayNumber()));
    }
}

// Stops at the first pending notification found for any mission of the day in any of the three
// categories. A day without missions has no news.
bool MissionsScreen::HasNews(int contextId, int dayNumber) const {
    using enum state::IUIBadgeService::Category;
    for (const UIMissionDTOPtr& mission : m_controller->GetMissionsForContext(contextId, dayNumber)) {
        for (const auto category : {MissionCompletedOnboarding, MissionRecentlyAdded, MissionMilestoneOnboarding}) {
            if (m_controller->HasPendingNotifications(category, mission->missionSku)) return true;
        }
    }
    return false;
}

// The place and the points are read now, since the pill may show another mission by the time of the answer.
void MissionsScreen::OnClaimMission(MissionPill& pill) {
    const auto onClaimed = [this, origin = Vector2(pill.missionPillWorldPostion()),
                            points = pill.missionMilestonePoints()](const battle::RewardPackResult& reward) {
        ShowReward(reward, origin);
        FlyMilestonePoints(points, origin);
    };
    // The overlay goes up when the request is sent, and both ways out take it down: ShowReward
    // after a success, OnClaimFailed otherwise. A new way out must do the same, or the overlay
    // stays.
    m_controller->ClaimMissionReward(pill.missionContentId(), Bind(this, &MissionsScreen::BlockInput),
                                     Bind(this, onClaimed), Bind(this, &MissionsScreen::OnClaimFailed));
}

void MissionsScreen::OnClaimMilestone(MissionsMilestoneButton& button) {
    // Keeps the milestone's id and not the button, since a pooled button may stand for another
    // milestone when the answer comes. ShowClaimed is then given the id to find the chest by.
    const auto onClaimed = [this, origin = Vector2(button.milestoneWorldPostion()),
                            milestone = button.milestoneContentId()](const battle::RewardPackResult& reward) {
        ShowReward(reward, origin);
        m_missionsMilestoneController->ShowClaimed(milestone, reward);
    };
    m_controller->ClaimMilestoneReward(GetCurrentSelectedContextId(), button.milestoneContentId(),
                                       Bind(this, &MissionsScreen::BlockInput), Bind(this, onClaimed),
                                       Bind(this, &MissionsScreen::OnClaimFailed));
}

void MissionsScreen::BlockInput() {
    messengerService()->Broadcast(Events::ShowLoadingOverlay, false);
}

// Draws the screen again as well, so that pills and chests follow what the controller reports
// after the failure.
void MissionsScreen::OnClaimFailed() {
    messengerService()->Broadcast(Events::HideLoadingOverlay);
    Refresh();
}

void MissionsScreen::ShowReward(const battle::RewardPackResult& reward, Vector2 origin) const {
    messengerService()->Broadcast(Events::HideLoadingOverlay);
    for (const auto& [sku, amount] : reward.currencies()) {
        // An amount beyond the range of int is held at its limit instead of wrapping round:
        // 3000000000 flies as 2147483647.
        uiService()->currencyTrailManager()->LaunchCurrencyTrailAnimation(sku, origin, Saturate<int>(amount));
    }
}

void MissionsScreen::FlyMilestonePoints(int points, Vector2 origin) {
    // The trail starts only once the icon is there, so points and origin travel by value, while
    // the destination is read at that later moment.
    LoadSprite(this, m_controller->GetVisualsService()->GetMissionsVisualsDatabase()->GetMilestoneIcon(),
               [this, points, origin](std::shared_ptr<Sprite> icon) {
                   uiService()->currencyTrailManager()->LaunchCurrencyTrailAnimation(
                       std::move(icon), origin, Vector2(m_milestonePointsTrailDestination->Position()), points);
               });
}

}  // namespace kinfolds::ui
