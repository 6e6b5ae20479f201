/*
 * Builds what the missions screen shows by joining content rows with live state. A mission takes
 * its fixed values from the mission table, its state from the caller and its progress from the
 * mission service. A milestone takes its id and state from the record passed in and looks up the
 * rest by that id. Both objects are filled once and do not follow later changes.
 */
#include "ui/view_models/mission_dtos.h"

#include "content/tables/mission.h"
#include "content/tables/mission_context_milestone.h"
#include "foundation/localization/localization_service.h"
#include "missions/mission_localizer.h"
#include "missions/mission_service.h"
#include "ui/view_models/lookups.h"
#include "ui/view_models/ui_utils.h"

namespace kinfolds::ui {

using namespace lookups;

std::shared_ptr<UIMissionDTO> UIMissionDTO::CreateDTOFromMissionInstance(int missionId, missions::MissionState state,
                                                                         const content::IMissionTable* missionTable) {
    const auto& mission = RequiredRow(missionTable, missionId);
    const auto& missionService = Service<missions::IMissionService>();
    auto dto = std::make_shared<UIMissionDTO>();
    dto->missionContentId = mission.Id();
    dto->missionSku = mission.Sku();
    dto->contextId = mission.MissionContextId();
    dto->uiPriority = mission.UiPriority();
    dto->milestonePoints = mission.MilestonePoint();
    dto->missionState = state;
    // A mission without a reward expression keeps an empty list, and nothing is parsed for it.
    if (!mission.Rewards().empty()) dto->potentialRewards = UIUtils::GetPotentialRewards(mission.Rewards());
    dto->localizedMissionDescription = missions::MissionLocalizer::GetMissionLocalizedDescription(
        Service<foundation::ILocalizationService>(), Service<state::IContentService>(), mission);
    dto->targetValue = missionService.GetTargetValueOfAMission(mission);
    // The target must be set first, since it caps the progress: 12 done of a target of 10 shows as
    // 10.
    dto->currentValue = std::min(missionService.GetProgressOfAMission(mission), dto->targetValue);
    return dto;
}

UIMissionMilestoneRewardDTO::UIMissionMilestoneRewardDTO(const missions::ContextMilestoneData& milestone,
                                                         UIRewardList milestoneRewards)
    : contentId(milestone.contentId), milestoneState(milestone.milestoneState), rewards(std::move(milestoneRewards)) {
    // Reads the member `contentId`, which the initialiser list has already set from the record.
    const auto& row = RequiredRow(Catalog().MissionContextMilestoneTable(), contentId);
    sku = row.Sku();
    contextId = row.MissionContextId();
    pointsRequiredToComplete = row.PointsRequiredToComplete();
}

}  // namespace kinfolds::ui
