#include <gtest/gtest.h>

#include "app/startup/loading_screen.h"
#include "support/base/log_capture.h"
#include "support/engine/test_engine.h"

namespace kinfolds::app {
namespace {

// A network service whose initialisation failed never comes up: the wait gives up after the time-out, with its line,
// so that the login time-out popup can follow.
TEST(LoadingScreenWait, GivesUpOnAServerThatNeverAnswersAfterTheTimeOut) {
    test::TestEngine game;
    test::LogCapture log;
    const auto wait = LoadingScreen::WaitForServer([] { return false; }, "LOGIN TIMEOUT! >_<");
    game.Run(LoadingScreen::ActionsRequestTimeout - 1);
    EXPECT_FALSE(wait.IsCompleted());
    ASSERT_TRUE(game.RunUntil([&] { return wait.IsCompleted(); }, 2));
    EXPECT_FALSE(wait.Result());
    EXPECT_EQ(log.Errors().size(), 1u);

    bool up = false;
    const auto answered = LoadingScreen::WaitForServer([&] { return up; }, "LOGIN TIMEOUT! >_<");
    game.Run(5);
    up = true;
    ASSERT_TRUE(game.RunUntil([&] { return answered.IsCompleted(); }, 1));
    EXPECT_TRUE(answered.Result());
}

// A player without heroes is reported with averages of 0, not the result of dividing by no heroes.
TEST(LoadingScreenInventory, AveragesAreZeroWithoutHeroesAndRoundedToThreeDecimals) {
    EXPECT_EQ(LoadingScreen::InventoryAverage(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(LoadingScreen::InventoryAverage(7, 3), 2.333f);
    EXPECT_FLOAT_EQ(LoadingScreen::InventoryAverage(12, 4), 3.0f);
}

}  // namespace
}  // namespace kinfolds::app
