#pragma once

#include "battle/fwd.h"

namespace kinfolds::loops {

// Finds a hero's way across the hex grid with A*. Busy tiles and obstacles are dear but not forbidden, so heroes walk
// around each other when they can. Which of two equally good paths it finds depends on the exact order of its heap.
class Pathfinder {
public:
    enum class HeuristicFormula {
        Chebyshev,
        Custom,
        DiagonalShortCut,
        Dijkstra,
        Euclidean,
        EuclideanNoSQR,
        MaxDXDY,
        Manhattan
    };
    enum class PathStatus { PathComplete, PathInvalid };

    // The size that a search starts with; it grows when it must.
    static constexpr int MaxNodes = 100;
    static constexpr HeuristicFormula s_formula = HeuristicFormula::Manhattan;

    // The tiles after the start up to and including the goal; none when the goal cannot be reached.
    static battle::TileList CalculatePath(const battle::NavigationGraph& graph, const battle::TilePtr& start,
                                          const battle::TilePtr& goal, PathStatus& pathStatus, bool characterCanFly);
    // Over world x and height; depth plays no part.
    static float Heuristic(const battle::NavigationTile& a, const battle::NavigationTile& b);
};

}  // namespace kinfolds::loops
