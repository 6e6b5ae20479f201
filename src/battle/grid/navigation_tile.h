#pragma once

#include "base/collections.h"
#include "battle/fwd.h"
#include "battle/grid/cube_index.h"
#include "foundation/kernel/value_types.h"

namespace kinfolds::battle {

// One hexagon of the battlefield. Once the grid is built only `isFree` and the pathfinder's
// bookkeeping change. A point number is -1 on a tile that is no such point.
class NavigationTile {
public:
    NavigationTile() = default;
    NavigationTile(bool isFree, CubeIndex index, Float3 position) : isFree(isFree), index(index), position(position) {}

    NavigationTile operator+(const NavigationTile& other) const { return {true, index + other.index, {}}; }

    // No hero stands here.
    bool isFree = true;
    CubeIndex index;
    // The centre, in world space.
    Float3 position;
    bool obstacle = false;
    bool allowFlyingOnly = false;
    bool enemyInstantiatePoint = false;
    int enemySpawnPoint = -1;
    int heroSpawnPoint = -1;
    int heroPreparationPoint = -1;
    int enemyPreparationPoint = -1;
    bool attackLine = false;

    // The tile is its own node in the pathfinder's priority queue.
    float priority = 0;
    int queueIndex = 0;
};

// Ties between equally good tiles go to the earlier one, so the order matters.
using NavigationGrid = OrderedMap<CubeIndex, TilePtr>;

}  // namespace kinfolds::battle
