/*
 * Runs all linked tests, with the console echo set to errors.
 */
#include <gtest/gtest.h>

#include "base/console.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    kinfolds::Console::SetEchoLevel(kinfolds::LogType::Error);
    return RUN_ALL_TESTS();
}
