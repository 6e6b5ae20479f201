#pragma once

#include <string>

#include "content/fwd.h"

namespace kinfolds::foundation {
class ILocalizationService;
}

namespace kinfolds::state {
class IContentService;
}

namespace kinfolds::missions {

// Turns a mission row into the sentence that the missions screen shows. A name that the content lacks is left out of
// it.
struct MissionLocalizer {
    // The counted words; a count below 2 takes the singular.
    struct TIDs {
        static constexpr const char* PluralSufix = "_PL";
        static constexpr const char* TimesSingularTID = "TID_MISSION_TIME";
        static constexpr const char* TimesPluralTID = "TID_MISSION_TIMES";
        static constexpr const char* HeroSingularTID = "TID_HERO";
        static constexpr const char* HeroPluralTID = "TID_HERO_PL";
        static constexpr const char* GearSingularTID = "TID_GEN_GEAR";
        static constexpr const char* GearPluralTID = "TID_GEN_GEAR_PL";
        static constexpr const char* PiecesSingularTID = "TID_MISSION_PIECE";
        static constexpr const char* PiecesPluralTID = "TID_MISSION_PIECE_PL";
        static constexpr const char* AdvLoopSingularTID = "TID_GEN_ADVENTURE_LOOP";
        static constexpr const char* AdvLoopPluralTID = "TID_GEN_ADVENTURE_LOOP_PL";
        static constexpr const char* DaySingularTID = "TID_GEN_TIME_DAY";
        static constexpr const char* DayPluralTID = "TID_GEN_TIME_DAYS";
        static constexpr const char* WaveSingularTID = "TID_MISSION_WAVE";
        static constexpr const char* WavePluralTID = "TID_MISSION_WAVE_PL";
        static constexpr const char* StageSingularTID = "TID_MISSION_STAGE";
        static constexpr const char* StagePluralTID = "TID_MISSION_STAGE_PL";
    };

    // A mission whose text id is not a known sentence shows that id, or its sku when it has none.
    static std::string GetMissionLocalizedDescription(const foundation::ILocalizationService& localizationService,
                                                      const state::IContentService& contentService,
                                                      const content::IMissionDefinition& mission);
};

}  // namespace kinfolds::missions
