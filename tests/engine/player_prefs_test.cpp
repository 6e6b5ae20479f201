/*
 * Puts something unusable where the preferences file belongs, then checks that it is moved to a
 * name ending in ".bad", that a warning names it, and that saving works again. Each case has its
 * own TestEngine, and the bad file must be in place before the first HasKey, which is the call
 * that reads it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/assets/player_prefs.h"
#include "support/base/log_capture.h"
#include "support/engine/test_engine.h"

namespace kinfolds::engine {
namespace {

TEST(PlayerPrefs, ADamagedFileStartsAfreshAndIsKeptAsideWithAWarning) {
    // Text cut off half-way, valid JSON that is a list and not an object, and an empty file.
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
        // The save writes a new file and must leave the copy kept aside as it was.
        EXPECT_EQ(TryReadFile(Path(file) += ".bad"), damaged);
    }
}

// Read as missing, the file would be saved over, and a folder in its place would fail every save. A pipe in its place
// is not waited on.
TEST(PlayerPrefs, AFileThatCannotBeReadOrAFolderInItsPlaceIsKeptAside) {
    for (const char* kind : {"unreadable", "folder", "pipe"}) {
        const bool folderInPlace = kind == std::string_view("folder");
        const test::TestEngine world;
        const Path file = world.folder / "data/preferences.json";
        const Path aside = Path(file) += ".bad";
        if (folderInPlace) {
            std::filesystem::create_directories(file);
        } else if (kind == std::string_view("pipe")) {
            std::filesystem::create_directories(file.parent_path());
            // Nobody opens the other end, so a plain blocking open for reading would hang the test
            // here.
            ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        } else {
            WriteFileAtomically(file, R"({"volume": 1})");
            std::filesystem::permissions(file, std::filesystem::perms::none);
            // An administrator reads it all the same.
            if (TryReadFile(file)) continue;
        }
        const test::LogCapture log;
        EXPECT_FALSE(PlayerPrefs::HasKey("volume"));
        EXPECT_TRUE(log.Has("The preferences file " + file.string() + " cannot be read")) << kind;
        PlayerPrefs::SetInt("volume", 3);
        PlayerPrefs::Save();
        // Keeping the file aside is worth a warning but must not count as an error.
        EXPECT_TRUE(log.Errors().empty());
        // Only the new value is there: the 1 in the unreadable file is not carried over.
        EXPECT_EQ(TryReadFile(file), "{\n \"volume\": 3\n}");
        EXPECT_TRUE(std::filesystem::exists(aside)) << kind;
    }
}

}  // namespace
}  // namespace kinfolds::engine
