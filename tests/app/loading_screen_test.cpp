#include <gtest/gtest.h>

#include "app/startup/loading_screen.h"

namespace kinfolds::app {
namespace {

// A player without heroes is reported with averages of 0, not the result of dividing by no heroes.
TEST(LoadingScreenInventory, AveragesAreZeroWithoutHeroesAndRoundedToThreeDecimals) {
    EXPECT_EQ(LoadingScreen::InventoryAverage(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(LoadingScreen::InventoryAverage(7, 3), 2.333f);
    EXPECT_FLOAT_EQ(LoadingScreen::InventoryAverage(12, 4), 3.0f);
}

}  // namespace
}  // namespace kinfolds::app
