/*
 * Checks hexagon arithmetic and tile searches on a small field. The fixture fills a model with
 * tiles and hands it to a NavigationGraph, and the tests then mark tiles as busy or blocked and
 * ask the graph for rings, neighbours and nearest tiles. The order of the answers is part of what
 * is checked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "battle/grid/navigation_graph.h"
#include "battle/training_ground.h"

namespace kinfolds::battle {
namespace {

// A field of radius 3, on which a tile's world position is its x and z index.
class Grid : public testing::Test {
protected:
    Grid() {
        for (int x = -3; x <= 3; ++x) {
            // The bounds keep x + z within 3 as well, which makes a hexagon of 37 tiles: for x =
            // 3, z runs from -3 to 0.
            for (int z = std::max(-3, -x - 3); z <= std::min(3, 3 - x); ++z) {
                const Float3 position{static_cast<float>(x), 0, static_cast<float>(z)};
                model->AddTile({x, z}, std::make_shared<NavigationTile>(true, CubeIndex(x, z), position));
            }
        }
        model->CacheNeighbours();
    }

    TilePtr At(int x, int z) const { return model->GetTile({x, z}); }

    // Must stay above graph, since members are initialised in the order declared and graph is
    // built from it.
    std::shared_ptr<LoopModel> model = std::make_shared<MainLoopModel>();
    NavigationGraph graph{model};
};

TEST(CubeIndex, SnapsAndTurnsDirections) {
    // {2, -1, -1} lies midway between two unit directions, and so do {-1, 2, -1} and {-1, -1, 2}:
    // these rows fix which one wins.
    const std::pair<CubeIndex, CubeIndex> snaps[] = {
        {{3, -2, -1}, {1, -1, 0}}, {{2, -1, -1}, {1, 0, -1}}, {{-1, 2, -1}, {-1, 1, 0}},
        {{-1, -1, 2}, {-1, 0, 1}}, {{1, -3, 2}, {0, -1, 1}},  {{0, 4, -4}, {0, 1, -1}},
    };
    for (auto [offset, unit] : snaps) {
        EXPECT_EQ(CubeIndex::GetNormalizedDirection(offset), unit) << offset.ToString();
    }
    EXPECT_EQ(NavigationGraph::Rotate({3, -2, -1}, NavigationGraph::CtClockwise), CubeIndex(1, 0, -1));
    // Six steps make a full turn, so -13 is one step backwards.
    EXPECT_EQ(NavigationGraph::Rotate({1, -1, 0}, -13), CubeIndex(0, -1, 1));
    EXPECT_EQ(NavigationGraph::Rotate({}, 1), CubeIndex::zero());
    EXPECT_THROW(NavigationGraph::Rotate({5, 0, 0}, 1), ArgumentException);
    // INT_MIN / -1 overflows an int, which is undefined in C++, so the division has to treat it
    // apart.
    EXPECT_EQ(CubeIndex(INT_MIN, 3, 0) / -1, CubeIndex(INT_MIN, -3, 0));
}

TEST_F(Grid, RingsAndRangesComeInWalkingOrder) {
    EXPECT_THAT(graph.GetNeighborsSingleRing(*At(0, 0), 1, false),
                ElementsAre(At(-1, 1), At(0, 1), At(1, 0), At(1, -1), At(0, -1), At(-1, 0)));
    EXPECT_EQ(graph.TilesInRange(*At(0, 0), 1).at(3), At(0, 0));
    EXPECT_EQ(graph.GetNeighborsSpiralRing(*At(0, 0), 9, true).size(), 36u);
    EXPECT_THAT(graph.Neighbours(*At(3, 0)), ElementsAre(At(3, -1), At(2, 0), At(2, 1)));
    EXPECT_THROW(graph.Neighbours(CubeIndex(9, 9)), KeyNotFoundException);
    EXPECT_EQ(NavigationGraph::Distance(*At(0, 0), *At(2, -1)), 2);
}

TEST_F(Grid, SearchesPassOverBusyTilesAndObstacles) {
    const NavigationTile& corner = *At(3, 0);
    At(3, -1)->obstacle = true;
    At(2, 0)->isFree = false;
    EXPECT_FALSE(graph.IsTileSurrounded(corner));
    At(2, 1)->isFree = false;
    EXPECT_TRUE(graph.IsTileSurrounded(corner));

    // The last argument lets busy tiles count, but not obstacles. Within 1 of the corner nothing
    // is free, hence the nullptr below.
    EXPECT_EQ(graph.GetClosestTileClosestToSecondaryTile(corner, {}, 3, false), At(1, 0));
    EXPECT_EQ(graph.GetClosestTileClosestToSecondaryTile(corner, {}, 3, true), At(2, 0));
    EXPECT_EQ(graph.GetClosestTileClosestToSecondaryTile(corner, {}, 1, false), nullptr);
    EXPECT_EQ(graph.GetClosestTile({2.1f, 50, 0}, false), At(3, 0));
    EXPECT_EQ(graph.GetRangedTile(corner, {-9, 0, 0}, 2), At(1, 0));
    // (2, 0) lies just as far from that point, but it is busy.
    EXPECT_EQ(graph.GetFurthestNeighbour(*At(0, 0), {-9, 0, -1}, 2), At(2, -2));
}

}  // namespace
}  // namespace kinfolds::battle
