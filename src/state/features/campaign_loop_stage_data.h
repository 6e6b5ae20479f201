#pragma once

#include <compare>
#include <string>

#include "engine/scene/fwd.h"

namespace kinfolds::state {

// A place in a campaign, ordered by chapter and then by stage. Both count from 1.
struct CampaignLoopStageData {
    auto operator<=>(const CampaignLoopStageData&) const = default;

    // As in "2-5".
    std::string ToString() const { return std::to_string(chapterIdx) + "-" + std::to_string(stageIdx); }
    std::size_t GetHashCode() const {
        return static_cast<std::size_t>(chapterIdx) * 397 ^ static_cast<std::size_t>(stageIdx);
    }

    int chapterIdx = -1;
    int stageIdx = -1;
};

// A place as settings name it, together with the rows that it stands for.
struct CampaignLoopStageDataExtended : CampaignLoopStageData {
    static void Describe(engine::Fields<CampaignLoopStageDataExtended>& fields);

    std::string stageSku;
    int stageContentId = -1;
    std::string chapterSku;
    int chapterContentId = -1;
    std::string campaignLoopSku;
    int campaignLoopContentId = -1;
};

}  // namespace kinfolds::state
