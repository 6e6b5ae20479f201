#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/collections.h"
#include "content/fwd.h"

// Indexes over the mission tables. Each is built by its first query and never again.
namespace kinfolds::missions {

using MissionList = std::vector<const content::IMissionDefinition*>;

// For log lines and analytics; the id as text when the context has no row.
std::string GetContextSku(const content::IConsumerContentCatalog& catalog, int contextId);
// "Day3", or "unassigned" for a day below 1.
std::string GetDayTabName(int day);

class MissionsManagedContent {
public:
    explicit MissionsManagedContent(const content::IConsumerContentCatalog& catalog) : m_catalog(catalog) {}

    // The enabled missions whose level band holds the level at which the context started, in table order.
    MissionList GetSelectedMissionsFromContext(int contextId, int startingPlayerLevel) const;

private:
    const content::IConsumerContentCatalog& m_catalog;
    mutable std::optional<OrderedMap<int, MissionList>> m_missionsByContextId;
};

class MissionContextMilestoneManagedContent {
public:
    using MilestoneList = std::vector<const content::IMissionContextMilestoneDefinition*>;

    explicit MissionContextMilestoneManagedContent(const content::IConsumerContentCatalog& catalog)
        : m_catalog(catalog) {}

    // Equal thresholds keep their table order.
    MilestoneList GetMilestonesSortedByRequiredPoints(int contextId) const;
    std::vector<int> GetMilestonesIdsForContext(int contextId) const;
    int GetPointsToCompleteMilestone(int milestoneId) const;
    // The reward expression; empty, with an error line, when no reward row fits the level.
    std::string GetRewardsForMilestone(int milestoneId, int playerLevel) const;

private:
    using RewardList = std::vector<const content::IMissionContextMilestoneRewardDefinition*>;

    MilestoneList GetMilestones(int contextId) const;

    const content::IConsumerContentCatalog& m_catalog;
    mutable std::optional<OrderedMap<int, RewardList>> m_rewardsByMilestone;
    mutable std::optional<OrderedMap<int, MilestoneList>> m_milestonesByContextId;
};

}  // namespace kinfolds::missions
