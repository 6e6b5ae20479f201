/*
 * Measures distances on a hex grid, turns directions and picks tiles by ring, range or nearness to
 * a point in the world. The grid stays in the loop's model, which each query reaches through a
 * weak pointer, so results reflect the tiles as they are at the call. The ring and range queries
 * gather candidates in a fixed order, and the closest and furthest searches keep the first of
 * equals, so that order decides ties.
 */
#include "battle/grid/navigation_graph.h"

#include "base/exceptions.h"
#include "battle/loops/loop_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kinfolds::battle {
namespace {

// An int, so that the remainder of a negative rotation stays negative in `Rotate` instead of
// turning into a huge unsigned number.
constexpr int DirectionCount = static_cast<int>(NavigationGraph::Directions.size());
// Starting from this corner, the six directions in table order walk once round a ring.
constexpr int RingStartDirection = 4;

float PlanarDistance(const NavigationTile& tile, Float3 position) {
    return NavigationGraph::VectorDistance({tile.position.x, 0, tile.position.z}, {position.x, 0, position.z});
}

// Keeps the first of the nearest tiles it is offered.
struct NearestTile {
    void Offer(const TilePtr& candidate, float candidateDistance) {
        // Strictly less, or a later tile at the same distance would replace the earlier one.
        if (candidateDistance < distance) {
            distance = candidateDistance;
            tile = candidate;
        }
    }

    TilePtr tile;
    float distance = std::numeric_limits<float>::max();
};

}  // namespace

NavigationGraph::NavigationGraph(const std::shared_ptr<LoopModel>& loopModel) : m_loopModel(loopModel) {}

const NavigationGrid& NavigationGraph::grid() const {
    return Model().GetGrid();
}

// An obstacle costs 100 even to a flyer, while a free flying-only tile costs a flyer 1 and a
// walker 100.
float NavigationGraph::Cost(const NavigationTile& tile, bool flyingCharacter) {
    return !tile.obstacle && tile.isFree && (!tile.allowFlyingOnly || flyingCharacter) ? Walkable : NonWalkable;
}

// A step changes two coordinates by one each, hence the half: an offset of (3,-1,-2) adds up to 6
// and is 3 steps.
int NavigationGraph::Distance(CubeIndex a, CubeIndex b) {
    const CubeIndex offset = a - b;
    return (std::abs(offset.x) + std::abs(offset.y) + std::abs(offset.z)) / 2;
}

int NavigationGraph::Distance(const NavigationTile& a, const NavigationTile& b) {
    return Distance(a.index, b.index);
}

// A null tile is never close enough, and a range of 0 accepts just the same cell.
bool NavigationGraph::IsTileCloseEnough(const TilePtr& origin, const TilePtr& destination, int range) {
    return origin && destination && Distance(*origin, *destination) <= range;
}

float NavigationGraph::VectorDistance(Float3 a, Float3 b) {
    const double x = a.x - b.x;
    const double y = a.y - b.y;
    const double z = a.z - b.z;
    return static_cast<float>(std::sqrt(x * x + y * y + z * z));
}

// The direction is a position in `Directions`, 0 to 5. Any other number, negative ones included,
// makes `at` throw.
CubeIndex NavigationGraph::NeighborIndex(CubeIndex index, int direction) {
    return index + Directions.at(static_cast<std::size_t>(direction));
}

// The length is lost: (2,-2,0) turned by -1 becomes the unit (0,-1,1), the entry at 5 reached from
// the one at 0.
CubeIndex NavigationGraph::Rotate(CubeIndex direction, int rotation) {
    // Zero has no place in the table and would end in the exception below.
    if (direction == CubeIndex::zero()) {
        return direction;
    }
    const int code = CubeIndex::GetNormalizedDirection(direction).ToDirectionIndex();
    const auto found = std::ranges::find(Directions, code, &CubeIndex::ToDirectionIndex);
    if (found == Directions.end()) {
        throw ArgumentException(direction.ToString() + " is not a direction of the hex grid.");
    }
    // Adding a full turn keeps the sum from going negative, so the position below stays within the
    // table for any rotation.
    const auto steps = GetRotationIndexOffset(rotation) % DirectionCount + DirectionCount;
    return Directions[static_cast<std::size_t>((found - Directions.begin() + steps) % DirectionCount)];
}

// The list belongs to the model's cache, so the reference must not outlive the model.
const TileList& NavigationGraph::Neighbours(CubeIndex index) const {
    const auto& cache = Model().cachedNeighbours();
    const auto found = cache.find(index);
    if (found == cache.end()) {
        throw KeyNotFoundException("The grid has no neighbours for " + index.ToString() + ".");
    }
    return found->second;
}

const TileList& NavigationGraph::Neighbours(const NavigationTile& tile) const {
    return Neighbours(tile.index);
}

TileList NavigationGraph::TilesInRange(const NavigationTile& center, int range) const {
    const LoopModel& model = Model();
    TileList tiles;
    for (int x = -range; x <= range; ++x) {
        // These bounds also keep z within the range. For a range of 1 the columns hold 2, 3 and 2
        // tiles, 7 with the centre. A negative range gives none.
        for (int y = std::max(-range, -x - range); y <= std::min(range, range - x); ++y) {
            if (TilePtr tile = model.GetTile(center.index + CubeIndex(x, y, -x - y))) {
                tiles.push_back(std::move(tile));
            }
        }
    }
    return tiles;
}

TileList NavigationGraph::GetNeighborsSingleRing(const NavigationTile& center, int radius,
                                                 bool includeBusyTiles) const {
    if (radius < 1) {
        return Neighbours(center);
    }
    TileList tiles;
    AppendRing(tiles, center.index, radius, includeBusyTiles);
    return tiles;
}

TileList NavigationGraph::GetNeighborsSpiralRing(const NavigationTile& center, int radius,
                                                 bool includeBusyTiles) const {
    if (radius < 1) {
        return Neighbours(center);
    }
    TileList tiles;
    // Rings go from the inside out, so on equal distance a search of the result prefers the inner
    // ring.
    for (int ring = 1; ring <= radius; ++ring) {
        AppendRing(tiles, center.index, ring, includeBusyTiles);
    }
    return tiles;
}

// Cells off the grid, obstacles and busy tiles all close a side. A free flying-only tile counts as
// a way out.
bool NavigationGraph::IsTileSurrounded(const NavigationTile& center) const {
    return GetNeighborsSingleRing(center, 1, false).empty();
}

// The list must hold no null tile. An empty list, or one with nothing but busy tiles when those
// are not wanted, gives null.
TilePtr NavigationGraph::GetClosestTileFromList(const TileList& tiles, Float3 position, bool includeBusyTiles) {
    NearestTile nearest;
    for (const TilePtr& tile : tiles) {
        if (includeBusyTiles || tile->isFree) {
            nearest.Offer(tile, VectorDistance({tile->position.x, 0, tile->position.z}, position));
        }
    }
    return nearest.tile;
}

TilePtr NavigationGraph::GetClosestNeighbour(const NavigationTile& tile, Float3 position, bool includeBusyTiles) const {
    return GetClosestTileFromList(Neighbours(tile), position, includeBusyTiles);
}

TilePtr NavigationGraph::GetClosestTileInRing(const NavigationTile& tile, Float3 position, int radius,
                                              bool includeBusyTiles) const {
    // The busy flag is needed twice, since a radius below 1 yields neighbours that the ring walk
    // has not filtered.
    return GetClosestTileFromList(GetNeighborsSingleRing(tile, radius, includeBusyTiles), position, includeBusyTiles);
}

TilePtr NavigationGraph::GetClosestTileClosestToSecondaryTile(const NavigationTile& tile, Float3 position,
                                                              int maxRadius, bool includeBusyTiles) const {
    for (int radius = 1; radius <= maxRadius; ++radius) {
        // The first ring with a match ends the search, even if a tile further out lies closer to
        // the position. A `maxRadius` below 1 gives null.
        if (TilePtr closest = GetClosestTileInRing(tile, position, radius, includeBusyTiles)) {
            return closest;
        }
    }
    return nullptr;
}

TilePtr NavigationGraph::GetFurthestNeighbour(const NavigationTile& tile, Float3 position, int radius) const {
    TilePtr furthest;
    float greatest = 0;
    // The cached neighbours can include busy tiles, which is why the loop tests `isFree` again.
    for (const TilePtr& candidate : radius < 2 ? Neighbours(tile) : GetNeighborsSpiralRing(tile, radius, false)) {
        const float distance = PlanarDistance(*candidate, position);
        // As `greatest` starts at 0, a tile whose centre is exactly at the position is never
        // chosen.
        if (candidate->isFree && distance > greatest) {
            greatest = distance;
            furthest = candidate;
        }
    }
    return furthest;
}

TilePtr NavigationGraph::GetClosestTile(Float3 position, bool includeBusyTile) const {
    NearestTile nearest;
    for (const auto& [index, tile] : grid()) {
        if (includeBusyTile || tile->isFree) {
            nearest.Offer(tile, PlanarDistance(*tile, position));
        }
    }
    return nearest.tile;
}

// The centre tile is a candidate too, if it is free.
TilePtr NavigationGraph::GetRangedTile(const NavigationTile& tile, Float3 position, int range) const {
    return GetClosestTileFromList(TilesInRange(tile, range), {position.x, 0, position.z}, false);
}

// The lock is released on return, so the reference relies on the model's owner keeping it alive.
// Use it within the call and don't store it.
LoopModel& NavigationGraph::Model() const {
    const auto model = m_loopModel.lock();
    if (!model) {
        throw InvalidOperationException("The loop of this navigation graph has ended.");
    }
    return *model;
}

// Walks six sides of `radius` steps each. For a radius of 2 it starts at the offset (-2,0,2),
// reaches (0,-2,2) after the first side and visits 12 cells in all. The radius must be at least 1
// for anything to be added.
void NavigationGraph::AppendRing(TileList& tiles, CubeIndex center, int radius, bool includeBusyTiles) const {
    const LoopModel& model = Model();
    CubeIndex index = center + Directions[RingStartDirection] * radius;
    for (const CubeIndex direction : Directions) {
        for (int step = 0; step < radius; ++step) {
            TilePtr tile = model.GetTile(index);
            if (tile && !tile->obstacle && (tile->isFree || includeBusyTiles)) {
                tiles.push_back(std::move(tile));
            }
            // Moves on even when the cell was skipped, or one gap would shift the rest of the
            // ring.
            index = index + direction;
        }
    }
}

}  // namespace kinfolds::battle
