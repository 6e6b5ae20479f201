/*
 * Answers the missions screen's questions from the mission, context and badge services, and turns
 * missions and milestones into the DTOs that the widgets draw. Claims are passed on with their
 * callbacks, so the outcome reaches the screen straight from the service. A redirection is looked
 * up by the mission's objective in a table filled by the constructor; the function found there
 * checks a feature's lock where it has one, reports the redirection and opens the screen. Some of
 * them also set whether the main loop runs in the background.
 */
#include "ui/screens/missions/missions_screen_controller.h"

#include "content/tables/mission.h"
#include "foundation/kernel/type_name.h"
#include "foundation/localization/localization_service.h"
#include "loops/main_loop/main_loop_controller_client.h"
#include "loops/main_loop/main_loop_service.h"
#include "state/features/feature_service.h"
#include "ui/framework/screens/screen_utils.h"
#include "ui/framework/ui_service.h"
#include "ui/view_models/lookups.h"
#include "ui/view_models/mission_dtos.h"
#include "ui/view_models/ui_utils.h"

namespace kinfolds::ui {

using namespace lookups;
using Controller = MissionsScreenController;

namespace {

// An id with no screen type ends here, with nothing tracked and nothing opened. Otherwise the
// redirection is reported under the full type name of the screen before that screen is opened.
void ReportAndOpen(int missionId, const std::string& screenId) {
    const ScreenType* screen = ScreenUtils::GetScreenType(screenId);
    if (!screen) return;
    Service<missions::IMissionContextService>().TrackMissionRedirected(RequiredRow(Catalog().MissionTable(), missionId),
                                                                       foundation::FullTypeName(*screen->type));
    Service<IUIService>().OpenScreen(screenId);
}

// Does nothing when there is no main loop controller, so a redirection also works while no main
// loop exists.
void RunMainLoopInBackground(bool inBackground) {
    auto& mainLoop = Service<loops::IMainLoopService>();
    if (mainLoop.HasMainLoopController()) mainLoop.GetMainLoopController()->SetRunOnBackGround(inBackground);
}

// A mission leads nowhere the menu keeps locked: it gives the lock's word, as the menu's own button does.
bool IsUnlocked(state::FeatureService::Feature feature) {
    auto& features = Service<state::FeatureService>();
    if (features.IsFeatureUnlocked(feature)) return true;
    Service<IUIService>().ShowTextNotification(features.GetUnlockConditionText(feature));
    return false;
}

void RedirectToRegularLoops(int missionId) {
    // The lock is asked first, so a locked feature gives only its notification: no redirection is
    // tracked and the main loop's setting stays as it was.
    if (!IsUnlocked(state::FeatureService::Feature::RegularLoops)) return;
    ReportAndOpen(missionId, "RegularLoopSelectionScreen");
    RunMainLoopInBackground(true);
}

void RedirectToCampaign(int missionId) {
    ReportAndOpen(missionId, "CampaignInfoScreen");
    // The player leaves for another loop's screen, so the main loop is set to go on in the
    // background; RedirectToMainLoop sets it back.
    RunMainLoopInBackground(true);
}

// Leaves the main loop's setting alone, as the shop does.
void RedirectToHeroes(int missionId) {
    ReportAndOpen(missionId, "HeroSelectionScreen");
}

void RedirectToShop(int missionId) {
    if (!IsUnlocked(state::FeatureService::Feature::Shop)) return;
    ReportAndOpen(missionId, "ShopScreen");
}

void RedirectToMainLoop(int missionId) {
    if (!IsUnlocked(state::FeatureService::Feature::MainLoop)) return;
    ReportAndOpen(missionId, "MainLoopScreen");
    // The main loop's own screen is being opened, so it is taken out of the background again.
    RunMainLoopInBackground(false);
}

}  // namespace

// Maps an objective's sku to the function that leads to its screen, several objectives sharing one
// function: gear_equip and hero_level_up both lead to the heroes. An objective not listed has no
// redirection, so a new one must be added here to get it.
Controller::MissionsScreenController()
    : m_redirectMethodByMissionObjective{
          {"loop_secondary_complete", RedirectToRegularLoops},
          {"loop_secondary_start", RedirectToRegularLoops},
          {"loop_secondary_rank_up", RedirectToRegularLoops},
          {"loop_campaign_start", RedirectToCampaign},
          {"loop_campaign_progress", RedirectToCampaign},
          {"loop_campaign_reach_stage", RedirectToCampaign},
          {"gear_equip", RedirectToHeroes},
          {"hero_level_up", RedirectToHeroes},
          {"hero_rank_up", RedirectToHeroes},
          {"gear_get", RedirectToShop},
          {"hero_get", RedirectToShop},
          {"shop_buy", RedirectToShop},
          {"shop_buy_all", RedirectToShop},
          {"shop_refresh", RedirectToShop},
          {"loop_kinfold_collect_reward", RedirectToMainLoop},
          {"loop_kinfold_progress_online", RedirectToMainLoop},
          {"loop_kinfold_reach_region", RedirectToMainLoop},
      } {}

// Gives null for an objective without an entry, which both callers test for. The mission itself
// must have a row in the mission table.
Controller::Redirection Controller::FindRedirection(int missionContentId) const {
    return ValueOr(m_redirectMethodByMissionObjective,
                   RequiredRow(Catalog().MissionTable(), missionContentId).ObjectiveSku());
}

// Without a redirection the call does nothing.
void Controller::RedirectToRelatedScreen(int missionContentId) {
    if (const Redirection redirect = FindRedirection(missionContentId)) redirect(missionContentId);
}

// Uses the same lookup as the redirect itself, so the two agree. Locks are not considered: a
// mission leading to a locked shop still counts as having a redirection, and following it shows
// the unlock condition.
bool Controller::DoesMissionHasScreenRedirection(int missionContentId) {
    return FindRedirection(missionContentId) != nullptr;
}

// Looked up in the locator at each call, unlike the services kept in wrappers as members.
std::shared_ptr<state::IContentService> Controller::GetContentService() {
    return foundation::ServiceLocator::Instance().Get<state::IContentService>();
}

std::shared_ptr<presentation::GameVisualsService> Controller::GetVisualsService() {
    return foundation::ServiceLocator::Instance().Get<presentation::GameVisualsService>();
}

std::string Controller::LocalizeString(const std::string& tid) {
    return foundation::Localise(tid);
}

missions::MissionContextState Controller::GetContextState(int contextId) {
    return m_contextService->GetContextState(contextId);
}

void Controller::ClaimMissionReward(int missionContentId, Action onRequestSent, missions::RewardCallback onResponse,
                                    Action onFailure) {
    m_missionService->ClaimMissionReward(missionContentId, std::move(onRequestSent), std::move(onResponse),
                                         std::move(onFailure));
}

int Controller::GetSecondsLeftOfActiveState(int contextId) {
    // Both countdowns take the present moment from the context service's own UTC clock, so the
    // device's local time zone plays no part here.
    return m_contextService->GetSecondsLeftOfProgressState(contextId, m_contextService->GetCurrentDateTimeUTC());
}

int Controller::GetSecondsLeftOfCollectExtraTime(int contextId) {
    return m_contextService->GetSecondsLeftOfCollectExtraTimeState(contextId,
                                                                   m_contextService->GetCurrentDateTimeUTC());
}

// Builds new DTOs on each call, with the state each mission has at that moment. They do not follow
// later changes, and two calls give different pointers for the same mission, so pointers may be
// compared only within one list.
std::vector<UIMissionDTOPtr> Controller::GetMissionsForContext(int contextId, int dayNumber) {
    std::vector<UIMissionDTOPtr> found;
    for (const auto* mission : m_missionService->GetCurrentMissionsForContext(contextId, dayNumber)) {
        found.push_back(UIMissionDTO::CreateDTOFromMissionInstance(
            mission->Id(), m_missionService->GetMissionState(mission->Id()), Catalog().MissionTable()));
    }
    return found;
}

int Controller::GetDayNumberTheEventIsIn(int contextId) {
    return m_contextService->GetDayNumberTheContextIsIn(contextId);
}

void Controller::ClaimMilestoneReward(int contextId, int milestoneContentId, Action onRequestSent,
                                      missions::RewardCallback onResponse, Action onFailure) {
    m_contextService->ClaimMilestoneReward(contextId, milestoneContentId, std::move(onRequestSent),
                                           std::move(onResponse), std::move(onFailure));
}

std::vector<UIMilestoneDTOPtr> Controller::GetMilestonesForContext(int contextId) {
    std::vector<UIMilestoneDTOPtr> found;
    for (const missions::ContextMilestoneData& milestone : m_contextService->GetMilestonesForContext(contextId)) {
        const std::string rewards = m_contextService->GetRewardsForMilestone(contextId, milestone.contentId);
        // A milestone without a reward string gets an empty list, and the string is not handed on
        // to be read. The milestones keep the service's order.
        found.push_back(std::make_shared<UIMissionMilestoneRewardDTO>(
            milestone, rewards.empty() ? UIRewardList() : UIUtils::GetPotentialRewards(rewards)));
    }
    return found;
}

int Controller::GetCurrentContextMilestonePoints(int contextId) {
    return m_contextService->GetCurrentMilestonePoints(contextId);
}

int Controller::GetHighestNeededMilestonePoints(int contextId) {
    return m_contextService->GetHighestNeededMilestonePoints(contextId);
}

bool Controller::HasPendingNotifications(state::IUIBadgeService::Category category, const std::string& sku) {
    return m_badgeService->HasPendingNotifications(category, sku);
}

}  // namespace kinfolds::ui
