/*
 * Sets out what the missions screen may ask and do, and the implementation that passes it on to
 * the game's services. The screen holds only the interface, so a mock can take the real
 * controller's place. Queries answer for the moment of the call, and contexts, missions and
 * milestones are named by their content ids. Claims answer later, through callbacks.
 */
#pragma once

#include "foundation/services/service_locator.h"
#include "missions/contexts/mission_context_service.h"
#include "missions/mission_service.h"
#include "state/ports/ui_badge_service.h"
#include "ui/view_models/fwd.h"

namespace kinfolds::ui {

using UIMissionDTOPtr = std::shared_ptr<UIMissionDTO>;
using UIMilestoneDTOPtr = std::shared_ptr<UIMissionMilestoneRewardDTO>;

// The missions as their screen sees them. A claim that has been sent ends in one of its last two callbacks.
class IMissionsScreenController {
public:
    virtual ~IMissionsScreenController() = default;

    virtual std::shared_ptr<state::IContentService> GetContentService() = 0;
    virtual std::shared_ptr<presentation::GameVisualsService> GetVisualsService() = 0;
    virtual std::shared_ptr<state::IUIBadgeService> GetUIBadgeService() = 0;
    // Takes the text's id, not the text itself.
    virtual std::string LocalizeString(const std::string& tid) = 0;
    // Opens the screen where the mission's objective is done, if there is one.
    virtual void RedirectToRelatedScreen(int missionContentId) = 0;
    // The state decides which of the two countdowns below applies: the active one while ongoing,
    // the other in the extra time for collecting.
    virtual missions::MissionContextState GetContextState(int contextId) = 0;
    // The first callback tells that the request is on its way, which is when the screen blocks
    // input. The other two report the outcome, and the screen lifts the block in both.
    virtual void ClaimMissionReward(int missionContentId, Action onRequestSent, missions::RewardCallback onResponse,
                                    Action onFailure) = 0;
    virtual int GetSecondsLeftOfActiveState(int contextId) = 0;
    virtual int GetSecondsLeftOfCollectExtraTime(int contextId) = 0;
    // Those of all days for a day below 1.
    virtual std::vector<UIMissionDTOPtr> GetMissionsForContext(int contextId, int dayNumber) = 0;
    // The screen compares this with the numbers on the day buttons to hold back the badges of days
    // still to come.
    virtual int GetDayNumberTheEventIsIn(int contextId) = 0;
    // True exactly when RedirectToRelatedScreen has somewhere to lead, even if that place is still
    // locked.
    virtual bool DoesMissionHasScreenRedirection(int missionContentId) = 0;
    virtual void ClaimMilestoneReward(int contextId, int milestoneContentId, Action onRequestSent,
                                      missions::RewardCallback onResponse, Action onFailure) = 0;
    // Each entry carries the milestone's data and its potential rewards, which may be an empty
    // list.
    virtual std::vector<UIMilestoneDTOPtr> GetMilestonesForContext(int contextId) = 0;
    virtual int GetCurrentContextMilestonePoints(int contextId) = 0;
    // The top of the gauge, against which the current points are shown. The current points may
    // exceed it, so a caller that prints both has to cap them.
    virtual int GetHighestNeededMilestonePoints(int contextId) = 0;
    // Asks about one category and one sku at a time; a caller with several must combine the
    // answers.
    virtual bool HasPendingNotifications(state::IUIBadgeService::Category category, const std::string& sku) = 0;
};

// Keeps no mission state of its own. Besides the service wrappers it holds only the redirection
// table, which is filled on construction and only read afterwards.
class MissionsScreenController : public IMissionsScreenController {
public:
    MissionsScreenController();

    std::shared_ptr<state::IContentService> GetContentService() override;
    std::shared_ptr<presentation::GameVisualsService> GetVisualsService() override;
    std::shared_ptr<state::IUIBadgeService> GetUIBadgeService() override { return m_badgeService.service(); }
    std::string LocalizeString(const std::string& tid) override;
    void RedirectToRelatedScreen(int missionContentId) override;
    missions::MissionContextState GetContextState(int contextId) override;
    void ClaimMissionReward(int missionContentId, Action onRequestSent, missions::RewardCallback onResponse,
                            Action onFailure) override;
    int GetSecondsLeftOfActiveState(int contextId) override;
    int GetSecondsLeftOfCollectExtraTime(int contextId) override;
    std::vector<UIMissionDTOPtr> GetMissionsForContext(int contextId, int dayNumber) override;
    int GetDayNumberTheEventIsIn(int contextId) override;
    bool DoesMissionHasScreenRedirection(int missionContentId) override;
    void ClaimMilestoneReward(int contextId, int milestoneContentId, Action onRequestSent,
                              missions::RewardCallback onResponse, Action onFailure) override;
    std::vector<UIMilestoneDTOPtr> GetMilestonesForContext(int contextId) override;
    int GetCurrentContextMilestonePoints(int contextId) override;
    int GetHighestNeededMilestonePoints(int contextId) override;
    bool HasPendingNotifications(state::IUIBadgeService::Category category, const std::string& sku) override;

private:
    using Redirection = void (*)(int missionContentId);

    // Null when the objective has no redirection.
    Redirection FindRedirection(int missionContentId) const;

    // Keyed by objective sku, not by mission, so missions with the same objective lead to the same
    // screen.
    std::map<std::string, Redirection> m_redirectMethodByMissionObjective;
    foundation::ServiceWrapper<missions::IMissionService> m_missionService;
    foundation::ServiceWrapper<missions::IMissionContextService> m_contextService;
    foundation::ServiceWrapper<state::IUIBadgeService> m_badgeService;
};

}  // namespace kinfolds::ui
