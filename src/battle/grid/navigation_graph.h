#pragma once

#include "battle/grid/navigation_tile.h"

#include <array>

namespace kinfolds::battle {

// Answers questions about a loop's hex grid for pathfinding, pushes and range checks. It reads
// the model's live grid. "Busy" means not free, and a query that finds nothing returns null.
class NavigationGraph {
public:
    // Unscoped, because a rotation is also a number of steps.
    enum HexRotation : int { CtClockwise = 1, Clockwise = -1 };

    static constexpr float Walkable = 1;
    static constexpr float NonWalkable = 100;
    // Each is a sixth of a turn from the one before.
    static constexpr std::array<CubeIndex, 6> Directions{
        {{1, -1, 0}, {1, 0, -1}, {0, 1, -1}, {-1, 1, 0}, {-1, 0, 1}, {0, -1, 1}}};

    explicit NavigationGraph(const std::shared_ptr<LoopModel>& loopModel);

    const NavigationGrid& grid() const;

    static float Cost(const NavigationTile& tile, bool flyingCharacter);
    // In steps from hexagon to hexagon.
    static int Distance(CubeIndex a, CubeIndex b);
    static int Distance(const NavigationTile& a, const NavigationTile& b);
    static bool IsTileCloseEnough(const TilePtr& origin, const TilePtr& destination, int range);
    static float VectorDistance(Float3 a, Float3 b);

    static CubeIndex NeighborIndex(CubeIndex index, int direction);
    static int GetRotationIndexOffset(int rotation) { return rotation; }
    // Throws ArgumentException for an offset that is no hex direction.
    static CubeIndex Rotate(CubeIndex direction, int rotation);

    // Free or not. Throws KeyNotFoundException for an index outside the grid.
    const TileList& Neighbours(CubeIndex index) const;
    const TileList& Neighbours(const NavigationTile& tile) const;

    // The centre, obstacles and busy tiles included.
    TileList TilesInRange(const NavigationTile& center, int range) const;
    // Rings hold no obstacles. A radius below 1 gives the unfiltered neighbours.
    TileList GetNeighborsSingleRing(const NavigationTile& center, int radius, bool includeBusyTiles) const;
    TileList GetNeighborsSpiralRing(const NavigationTile& center, int radius, bool includeBusyTiles) const;
    bool IsTileSurrounded(const NavigationTile& center) const;

    static TilePtr GetClosestTileFromList(const TileList& tiles, Float3 position, bool includeBusyTiles);
    TilePtr GetClosestNeighbour(const NavigationTile& tile, Float3 position, bool includeBusyTiles) const;
    TilePtr GetClosestTileInRing(const NavigationTile& tile, Float3 position, int radius, bool includeBusyTiles) const;
    // Of the innermost ring around `tile` that has any, the tile closest to the position.
    TilePtr GetClosestTileClosestToSecondaryTile(const NavigationTile& tile, Float3 position, int maxRadius,
                                                 bool includeBusyTiles) const;
    TilePtr GetFurthestNeighbour(const NavigationTile& tile, Float3 position, int radius) const;
    TilePtr GetClosestTile(Float3 position, bool includeBusyTile) const;
    // The free tile within `range` of `tile` that is closest to the position.
    TilePtr GetRangedTile(const NavigationTile& tile, Float3 position, int range) const;

private:
    LoopModel& Model() const;
    void AppendRing(TileList& tiles, CubeIndex center, int radius, bool includeBusyTiles) const;

    // Weak, because the model owns the heroes that own the graphs.
    std::weak_ptr<LoopModel> m_loopModel;
};

}  // namespace kinfolds::battle
