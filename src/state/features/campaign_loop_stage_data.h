#pragma once

#include <compare>
#include <string>

#include "engine/scene/fwd.h"

namespace kinfolds::state {

// A place in a campaign, ordered by chapter and then by stage. Both count from 1.
struct CampaignLoopStageData {
    auto operator<=>(const CampaignLoopStageData&) const = default;

    int chapterIdx = 0;
    int stageIdx = 0;
};

// A place as settings name it, together with the rows that it stands for.
struct CampaignLoopStageDataExtended : CampaignLoopStageData {
    static void Describe(engine::Fields<CampaignLoopStageDataExtended>& fields);

    std::string stageSku;
    int stageContentId = 0;
    std::string chapterSku;
    int chapterContentId = 0;
    std::string campaignLoopSku;
    int campaignLoopContentId = 0;
};

}  // namespace kinfolds::state
