#pragma once

#include "battle/fwd.h"
#include "battle/grid/cube_index.h"
#include "foundation/kernel/value_types.h"

#include <string>
#include <vector>

namespace kinfolds::battle {

struct LoopMemberVisualData {
    int battleId = 0;
    Float3 worldPos;
    // (-1, -1, -1) for a hero that stood on no tile.
    CubeIndex tileIndex;
    // In degrees.
    Float3 eulerRotation;
    bool isFlying = false;
};

struct VfxData {
    std::string assetGUID;
    // Unscaled real time, in seconds.
    float spawnTimestamp = 0;
    Float3 worldPos;
    Float3 angle;
};

// How a loop looked when it was put aside: what the logical state leaves out.
struct LoopVisualRestoreData {
    int waveNumber = 0;
    bool wereRegrouping = false;
    std::vector<LoopMemberVisualData> heroesVisualData;
    std::vector<VfxData> vfxData;

    // A record with battle id 0 when the hero has none.
    LoopMemberVisualData GetVisualDataOfHero(int battleId) const;
};

}  // namespace kinfolds::battle
