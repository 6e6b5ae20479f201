/*
 * Declares the values behind the missions screen: one object for a mission and one for a milestone
 * chest. Each is a snapshot to be built anew when progress changes, as nothing here updates
 * itself.
 */
#pragma once

#include <string>

#include "missions/records/mission_records.h"
#include "ui/view_models/fwd.h"

namespace kinfolds::content {
class IMissionTable;
}

namespace kinfolds::ui {

// One row of the missions screen.
class UIMissionDTO {
public:
    // The state is stored as the caller gives it, while progress and target are asked from the
    // mission service during the call.
    static std::shared_ptr<UIMissionDTO> CreateDTOFromMissionInstance(int missionId, missions::MissionState state,
                                                                      const content::IMissionTable* missionTable);

    int missionContentId = 0;
    int uiPriority = 0;
    std::string missionSku;
    int contextId = 0;
    std::string localizedMissionDescription;
    int targetValue = 0;
    // Never above the target.
    int currentValue = 0;
    int milestonePoints = 0;
    // Empty for a mission that has no reward expression.
    UIRewardList potentialRewards;
    missions::MissionState missionState = missions::MissionState::InProgress;
};

// One chest on the milestone bar of a mission context.
class UIMissionMilestoneRewardDTO {
public:
    UIMissionMilestoneRewardDTO() = default;
    // The rewards are taken by value and moved in, so the caller works them out beforehand.
    UIMissionMilestoneRewardDTO(const missions::ContextMilestoneData& milestone, UIRewardList milestoneRewards);

    int contentId = 0;
    std::string sku;
    int contextId = 0;
    int pointsRequiredToComplete = 0;
    missions::ContextMilestoneState milestoneState = missions::ContextMilestoneState::NotReached;
    UIRewardList rewards;
};

}  // namespace kinfolds::ui
