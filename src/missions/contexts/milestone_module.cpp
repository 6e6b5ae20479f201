/*
 * Turns the points of claimed missions into milestone states and pays out the rewards. A milestone
 * goes from NotReached to CanClaimReward when a check finds enough points, and on to
 * RewardAlreadyClaimed once its collect request is credited. The states live in the shared
 * persistence data, thresholds and rewards come from the managed content, and the points are
 * summed afresh from the mission service whenever they are asked for. Both steps forward end in
 * EventMilestonesUpdated, while a reset broadcasts nothing from here.
 */
#include "missions/contexts/milestone_module.h"

#include "analytics/analytics_service.h"
#include "analytics/reporters/game_analytics_reporter.h"
#include "base/numbers.h"
#include "content/tables/mission.h"
#include "content/tables/mission_context_milestone.h"
#include "foundation/kernel/logging/log_channels.h"
#include "missions/mission_service.h"
#include "network/network_service.h"
#include "state/content/content_service.h"
#include "state/player/player_profile_service.h"
#include "state/ports/progress_recorder_service.h"

namespace kinfolds::missions {

using foundation::LogChannels;
using Module = MissionContextMilestoneModule;
namespace Events = foundation::MessengerEvents;

// The catalog is read through m_services because the parameter has been moved from by then. This
// relies on the order of declaration in the class, where m_services stands ahead of
// m_managedContent and m_collector.
Module::MissionContextMilestoneModule(std::shared_ptr<PersistenceDataMissionContexts> persistenceData,
                                      MissionDependencies dependencies)
    : m_persistenceData(std::move(persistenceData)),
      m_services(std::move(dependencies)),
      m_managedContent(*m_services.content->catalog()),
      m_collector(m_services, state::CurrencyServiceTracker::Source::MilestoneCollect, "Milestone") {}

std::vector<ContextMilestoneData> Module::GetMilestonesForContext(int contextId) const {
    std::vector<ContextMilestoneData> milestones;
    for (const auto* milestone : m_managedContent.GetMilestonesSortedByRequiredPoints(contextId)) {
        milestones.push_back({milestone->Id(), m_persistenceData->GetMilestoneState(milestone->Id())});
    }
    return milestones;
}

std::vector<ContextMilestoneData> Module::GetMilestonesPendingToClaim(int contextId) const {
    auto milestones = GetMilestonesForContext(contextId);
    std::erase_if(milestones, [](const ContextMilestoneData& milestone) {
        // Collected milestones drop out along with those not reached, and the order by points
        // survives the filter.
        return milestone.milestoneState != ContextMilestoneState::CanClaimReward;
    });
    return milestones;
}

int Module::GetCurrentMilestonePoints(int contextId) const {
    // The level stored when the run began goes into the query, so levelling up midway does not
    // change which level the points are counted for.
    const int startingLevel = m_persistenceData->GetStartingLevel(contextId);
    int points = 0;
    for (const auto* mission :
         foundation::ServiceWrapper<IMissionService>()->GetClaimedMissions(contextId, startingLevel)) {
        points = SaturatingAdd(points, mission->MilestonePoint());
    }
    return points;
}

int Module::GetHighestNeededMilestonePoints(int contextId) const {
    const auto milestones = m_managedContent.GetMilestonesSortedByRequiredPoints(contextId);
    // The list is sorted by points, so its last entry holds the highest threshold: 10, 25 and 60
    // give 60.
    return milestones.empty() ? 0 : milestones.back()->PointsRequiredToComplete();
}

std::string Module::GetRewardsForMilestone(int contextId, int milestoneId) const {
    return m_managedContent.GetRewardsForMilestone(milestoneId, m_persistenceData->GetStartingLevel(contextId));
}

void Module::CheckForMilestoneCompletion(int contextId) {
    LogChannels::MissionContext().LogInformationFormat("Checking milestone completion for context: {0}",
                                                       GetContextSku(*m_services.content->catalog(), contextId));
    // Read once, so that one total is held against the whole list. With 30 points and open
    // milestones at 10, 25 and 60, the first two become claimable in the same pass, as positions 1
    // and 2, and the third stays open.
    const int points = GetCurrentMilestonePoints(contextId);
    int position = 0;
    for (const auto* milestone : m_managedContent.GetMilestonesSortedByRequiredPoints(contextId)) {
        // Milestones passed earlier are counted too, so the position sent to analytics is the rank
        // within the context, starting at 1.
        ++position;
        // Only an open milestone may advance. A repeated check therefore neither announces a
        // milestone twice nor makes a collected one claimable again.
        const bool isOpen = m_persistenceData->GetMilestoneState(milestone->Id()) == ContextMilestoneState::NotReached;
        if (isOpen && milestone->PointsRequiredToComplete() <= points)
            SetMilestoneAsClaimable(contextId, *milestone, position);
    }
}

void Module::SetMilestoneAsClaimable(int contextId, const content::IMissionContextMilestoneDefinition& milestone,
                                     int position) {
    const std::string contextSku = GetContextSku(*m_services.content->catalog(), contextId);
    // Without a reporter only the tracking is skipped; the milestone still becomes claimable.
    if (auto* reporter = m_services.analytics->reporter()) {
        reporter->SendGameMissionMilestoneReached(position, contextSku, milestone.PointsRequiredToComplete(),
                                                  ToText(m_services.playerProfile->GetPlayerLevel()));
    }
    LogChannels::MissionContext().LogInformationFormat("Setting milestone {0} of context {1} as claimable",
                                                       milestone.Id(), contextSku);
    // Stored before the broadcasts, so that a listener that reads the milestones finds the new
    // state.
    m_persistenceData->SetMilestoneState(milestone.Id(), ContextMilestoneState::CanClaimReward);
    m_services.messenger->Broadcast(Events::EventMilestonesUpdated);
    m_services.messenger->Broadcast(Events::MissionNewMilestoneClaimable, milestone.Id());
}

void Module::ResetMilestones(int contextId) {
    // The ids come from the content, so the reset reaches just the milestones that it lists for
    // this context.
    m_persistenceData->ResetMilestonesStates(m_managedContent.GetMilestonesIdsForContext(contextId));
}

bool Module::SendClaimMilestoneRewardRequest(int contextId, int milestoneId, RewardCollector::Callbacks callbacks) {
    // The state stays CanClaimReward until the reward is credited, so it cannot tell a second
    // claim from the first while a request is out. IsCollecting covers that gap.
    const bool isClaimable = m_persistenceData->GetMilestoneState(milestoneId) == ContextMilestoneState::CanClaimReward;
    if (!isClaimable || m_collector.IsCollecting(milestoneId)) return false;
    const auto reward = m_collector.Roll(GetRewardsForMilestone(contextId, milestoneId));
    LogChannels::ToDo().LogInformation("[Mission Context] Should we use another seed for milestone rewards?");
    LogChannels::ToDo().LogInformation("[Mission Context] Missing server action for collection milestone rewards");
    SendMilestoneCollectRequest(milestoneId, reward, std::move(callbacks));
    // The flush has to follow the hand-over to the collector, or it would run before there is a
    // request to send.
    m_services.network->FlushGameActions();
    return true;
}

void Module::SendMilestoneCollectRequest(int milestoneId, const battle::RewardPackResult& rewardPackResult,
                                         RewardCollector::Callbacks callbacks) {
    // Runs later, once the reward is credited, so it holds the id by value and reads the state
    // anew. The currencies obtained are recorded as progress whatever the state is by then, and
    // the update is broadcast even when the state was left alone.
    auto onCredited = [this, milestoneId](const state::CurrenciesCollection& obtained) {
        m_services.progressRecorder->RecordGetProgress(obtained,
                                                       EnumName(state::CurrencySourceType::missions_milestone));
        // When the context turned over while the request was out, the new run's milestone is still to be reached.
        if (m_persistenceData->GetMilestoneState(milestoneId) == ContextMilestoneState::CanClaimReward) {
            m_persistenceData->SetMilestoneState(milestoneId, ContextMilestoneState::RewardAlreadyClaimed);
        }
        m_services.messenger->Broadcast(Events::EventMilestonesUpdated);
    };
    m_collector.Send(milestoneId, rewardPackResult, std::move(callbacks), Bind(this, onCredited));
}

}  // namespace kinfolds::missions
