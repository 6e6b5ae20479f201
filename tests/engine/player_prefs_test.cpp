#include <gtest/gtest.h>

#include "engine/assets/player_prefs.h"
#include "support/base/log_capture.h"
#include "support/engine/test_engine.h"

namespace kinfolds::engine {
namespace {

TEST(PlayerPrefs, ADamagedFileStartsAfreshAndIsKeptAsideWithAWarning) {
    for (const char* damaged : {"{\"volume\": 0.", "[1, 2]", ""}) {
        const test::TestEngine world;
        const Path file = world.folder / "data/preferences.json";
        WriteFileAtomically(file, damaged);
        const test::LogCapture log;
        EXPECT_FALSE(PlayerPrefs::HasKey("volume"));
        EXPECT_TRUE(log.Has("The preferences file " + file.string() + " is damaged")) << damaged;
        EXPECT_EQ(TryReadFile(Path(file) += ".bad"), damaged);
        PlayerPrefs::SetInt("volume", 3);
        PlayerPrefs::Save();
        EXPECT_EQ(TryReadFile(Path(file) += ".bad"), damaged);
    }
}

}  // namespace
}  // namespace kinfolds::engine
