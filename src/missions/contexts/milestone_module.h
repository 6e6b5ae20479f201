#pragma once

#include <memory>
#include <string>
#include <vector>

#include "missions/managed_content.h"
#include "missions/records/mission_records.h"
#include "missions/reward_collector.h"

namespace kinfolds::missions {

// The milestones of the contexts: thresholds of the points that collected missions bring, each with
// a reward chosen by the level at which its context started. Finds the mission service in the locator.
class MissionContextMilestoneModule : public virtual Owner {
public:
    MissionContextMilestoneModule(std::shared_ptr<PersistenceDataMissionContexts> persistenceData,
                                  MissionDependencies dependencies);

    void Dispose() { m_collector.EndLifetime(); }

    // From the lowest threshold to the highest.
    std::vector<ContextMilestoneData> GetMilestonesForContext(int contextId) const;
    std::vector<ContextMilestoneData> GetMilestonesPendingToClaim(int contextId) const;
    int GetCurrentMilestonePoints(int contextId) const;
    int GetHighestNeededMilestonePoints(int contextId) const;
    std::string GetRewardsForMilestone(int contextId, int milestoneId) const;

    void CheckForMilestoneCompletion(int contextId);
    void ResetMilestones(int contextId);
    // False, without any callback, unless the milestone is claimable and not being collected already.
    bool SendClaimMilestoneRewardRequest(int contextId, int milestoneId, RewardCollector::Callbacks callbacks);

private:
    void SetMilestoneAsClaimable(int contextId, const content::IMissionContextMilestoneDefinition& milestone,
                                 int position);
    void SendMilestoneCollectRequest(int milestoneId, const battle::RewardPackResult& rewardPackResult,
                                     RewardCollector::Callbacks callbacks);

    std::shared_ptr<PersistenceDataMissionContexts> m_persistenceData;
    MissionDependencies m_services;
    MissionContextMilestoneManagedContent m_managedContent;
    RewardCollector m_collector;
};

}  // namespace kinfolds::missions
