/*
 * Answers questions about missions, milestones and their rewards from catalog rows grouped by the
 * id of their owner. A query fills its group map if it is still empty, takes a copy of one group,
 * then filters, sorts or searches that. The results point at the catalog's own rows, so they are
 * usable only while those rows live, and the catalog must outlive the objects here.
 */
#include "missions/managed_content.h"

#include <algorithm>

#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/mission.h"
#include "content/tables/mission_context.h"
#include "content/tables/mission_context_milestone.h"
#include "content/tables/mission_context_milestone_reward.h"
#include "foundation/kernel/logging/log_channels.h"
#include "missions/contexts/mission_context_service.h"
#include "state/rules/content_rows.h"

namespace kinfolds::missions {
namespace {

using foundation::LogChannels;
using Milestone = content::IMissionContextMilestoneDefinition;

constexpr int kNoMaximumLevel = -1;

// The getter passed as keyOf supplies the owner's id, which lets one function serve three tables.
// Rows enter a group in table order, and both the stable sort and the reward search rely on that.
// An owner with no enabled rows gets no group.
template <class Table, class Row>
OrderedMap<int, std::vector<const Row*>> GroupEnabledRows(const Table* table, int (Row::*keyOf)() const) {
    OrderedMap<int, std::vector<const Row*>> groups;
    for (const Row* row : table->GetDefinitions()) {
        if (row->Enabled()) groups[(row->*keyOf)()].push_back(row);
    }
    return groups;
}

template <class Row>
bool FitsLevel(const Row& row, int level) {
    // Both bounds are inclusive: a band of 10 to 20 takes levels 10 and 20 but not 21, and a band
    // of 10 to -1 takes level 10 and everything above.
    return row.MinPlayerLevel() <= level && (row.MaxPlayerLevel() == kNoMaximumLevel || row.MaxPlayerLevel() >= level);
}

}  // namespace

std::string GetContextSku(const content::IConsumerContentCatalog& catalog, int contextId) {
    const auto* context = catalog.MissionContextTable()->GetDefinition(contextId);
    return context ? context->Sku() : ToText(contextId);
}

std::string GetDayTabName(int day) {
    using Contexts = MissionContextService;
    return day < 1 ? Contexts::TrackingUnassignedStr : Contexts::TrackingDayStr + ToText(day);
}

MissionList MissionsManagedContent::GetSelectedMissionsFromContext(int contextId, int startingPlayerLevel) const {
    if (!m_missionsByContextId)
        m_missionsByContextId =
            GroupEnabledRows(m_catalog.MissionTable(), &content::IMissionDefinition::MissionContextId);
    // This is a copy, so the erase below doesn't thin the stored group for a later call with
    // another level.
    MissionList missions = ValueOr(*m_missionsByContextId, contextId);
    // Tested before the level filter, so the warning means that the context has no enabled
    // missions. A level that fits none of them gives an empty list without a warning.
    if (missions.empty())
        LogChannels::Missions().LogWarningFormat("There aren't any missions for context: {0}",
                                                 GetContextSku(m_catalog, contextId));
    std::erase_if(missions, [&](const auto* mission) {
        // The group remembers which rows were enabled when it was built. Asking again drops a row
        // disabled since then, but one enabled since then stays out.
        return !mission->Enabled() || !FitsLevel(*mission, startingPlayerLevel);
    });
    return missions;
}

MissionContextMilestoneManagedContent::MilestoneList MissionContextMilestoneManagedContent::GetMilestones(
    int contextId) const {
    if (!m_milestonesByContextId)
        m_milestonesByContextId =
            GroupEnabledRows(m_catalog.MissionContextMilestoneTable(), &Milestone::MissionContextId);
    MilestoneList milestones = ValueOr(*m_milestonesByContextId, contextId);
    if (milestones.empty())
        LogChannels::MissionContext().LogWarningFormat("Could not find any milestones for context: {0}",
                                                       GetContextSku(m_catalog, contextId));
    return milestones;
}

MissionContextMilestoneManagedContent::MilestoneList
MissionContextMilestoneManagedContent::GetMilestonesSortedByRequiredPoints(int contextId) const {
    MilestoneList milestones = GetMilestones(contextId);
    std::ranges::stable_sort(milestones, {}, &Milestone::PointsRequiredToComplete);
    return milestones;
}

// The ids come in table order, not in order of points.
std::vector<int> MissionContextMilestoneManagedContent::GetMilestonesIdsForContext(int contextId) const {
    std::vector<int> ids;
    for (const Milestone* milestone : GetMilestones(contextId)) {
        ids.push_back(milestone->Id());
    }
    return ids;
}

int MissionContextMilestoneManagedContent::GetPointsToCompleteMilestone(int milestoneId) const {
    return state::RequireRow(m_catalog.MissionContextMilestoneTable(), milestoneId).PointsRequiredToComplete();
}

std::string MissionContextMilestoneManagedContent::GetRewardsForMilestone(int milestoneId, int playerLevel) const {
    if (!m_rewardsByMilestone)
        m_rewardsByMilestone =
            GroupEnabledRows(m_catalog.MissionContextMilestoneRewardTable(),
                             &content::IMissionContextMilestoneRewardDefinition::MissionContextMilestoneId);
    // The first fitting row wins. If bands of 1 to 10 and 5 to 20 overlap, level 7 gets whichever
    // stands earlier in the table.
    for (const auto* reward : ValueOr(*m_rewardsByMilestone, milestoneId)) {
        if (FitsLevel(*reward, playerLevel)) return reward->Rewards();
    }
    // Looked up only to name the milestone in the log; the row may be absent, and then its id is
    // printed.
    const Milestone* milestone = m_catalog.MissionContextMilestoneTable()->GetDefinition(milestoneId);
    LogChannels::MissionContext().LogErrorFormat("Could not get reward for milestone {0} with player level {1}",
                                                 milestone ? milestone->Sku() : ToText(milestoneId), playerLevel);
    return {};
}

}  // namespace kinfolds::missions
