/*
 * Checks which tiles a walking and a flying hero may cross, on small hexagonal grids built in a
 * LoopModel. Path wraps that model in a fresh NavigationGraph and returns the tiles, while the
 * verdict lands in the fixture's status, which the next call overwrites.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "loops/hero/pathfinder.h"

#include "battle/grid/navigation_graph.h"
#include "battle/loops/loop_model.h"

namespace kinfolds::loops {
namespace {

using battle::CubeIndex;
using battle::TileList;
using Status = Pathfinder::PathStatus;

class PathfinderTest : public testing::Test {
protected:
    // A hexagon of pointy tiles, and one tile far from it.
    void MakeGrid(int radius) {
        for (int x = -radius; x <= radius; ++x) {
            for (int z = -radius; z <= radius; ++z) {
                // The third cube coordinate is -(x + z), and bounding it cuts two corners off the
                // square of pairs: radius 3 keeps 37 of 49.
                if (std::abs(x + z) <= radius) AddTile({x, z});
            }
        }
        AddTile({50, 0});
        // Comes after the last AddTile, so that the cache covers the far tile too.
        model->CacheNeighbours();
    }
    void AddTile(CubeIndex index) {
        const battle::Float3 position{1.732f * (index.x + index.z / 2.0f), 0, 1.5f * index.z};
        model->AddTile(index, std::make_shared<battle::NavigationTile>(true, index, position));
    }
    TileList Path(CubeIndex from, CubeIndex to, bool canFly = false) {
        return Pathfinder::CalculatePath(battle::NavigationGraph(model), model->GetTile(from), model->GetTile(to),
                                         status, canFly);
    }

    std::shared_ptr<battle::LoopModel> model = std::make_shared<battle::MainLoopModel>();
    Status status = Status::PathInvalid;
};

TEST_F(PathfinderTest, WalksAroundWhatItCannotCrossButStillReachesABusyGoal) {
    MakeGrid(3);
    const battle::TilePtr middle = model->GetTile({0, 0});
    const battle::TilePtr goal = model->GetTile({1, 0});
    goal->isFree = false;
    middle->allowFlyingOnly = true;
    EXPECT_EQ(Path({-1, 0}, {1, 0}, true), (TileList{middle, goal}));

    const TileList around = Path({-1, 0}, {1, 0});
    EXPECT_EQ(status, Status::PathComplete);
    // The start is not part of the path, so going around takes three steps: two other tiles, then
    // the goal, although it is not free.
    EXPECT_THAT(around, testing::ElementsAre(testing::Ne(middle), testing::Ne(middle), goal));
}

TEST_F(PathfinderTest, AnEmptyPathIsCompleteOnlyOnTheGoalHoweverLargeTheGrid) {
    MakeGrid(20);
    EXPECT_TRUE(Path({2, 1}, {2, 1}).empty());
    EXPECT_EQ(status, Status::PathComplete);
    EXPECT_TRUE(Path({0, 0}, {50, 0}).empty());
    EXPECT_EQ(status, Status::PathInvalid);
}

}  // namespace
}  // namespace kinfolds::loops
