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

// Read as missing, the file would be saved over, and a folder in its place would fail every save.
TEST(PlayerPrefs, AFileThatCannotBeReadOrAFolderInItsPlaceIsKeptAside) {
    for (const bool folderInPlace : {false, true}) {
        const test::TestEngine world;
        const Path file = world.folder / "data/preferences.json";
        const Path aside = Path(file) += ".bad";
        if (folderInPlace) {
            std::filesystem::create_directories(file);
        } else {
            WriteFileAtomically(file, R"({"volume": 1})");
            std::filesystem::permissions(file, std::filesystem::perms::none);
            // An administrator reads it all the same.
            if (TryReadFile(file)) continue;
        }
        const test::LogCapture log;
        EXPECT_FALSE(PlayerPrefs::HasKey("volume"));
        EXPECT_TRUE(log.Has("The preferences file " + file.string() + " cannot be read")) << folderInPlace;
        PlayerPrefs::SetInt("volume", 3);
        PlayerPrefs::Save();
        EXPECT_TRUE(log.Errors().empty());
        EXPECT_EQ(TryReadFile(file), "{\n \"volume\": 3\n}");
        EXPECT_TRUE(folderInPlace ? std::filesystem::is_directory(aside) : std::filesystem::is_regular_file(aside));
    }
}

}  // namespace
}  // namespace kinfolds::engine
