/*
 * Checks the preference channels at three levels: the plain, cached and memory implementations,
 * the service with the game's channels, and the factory behind channel creation. Engine-backed
 * channels keep a key index, "name:Type" entries joined by commas, beside their values in the
 * engine's store. Most checks therefore write through one object and read back through another,
 * through the raw store or from the files on disk.
 */
#include <gmock/gmock.h>

#include "device/prefs/engine_player_prefs.h"
#include "device/prefs/player_prefs_service.h"
#include "engine/assets/player_prefs.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "support/base/log_capture.h"
#include "support/engine/test_engine.h"

namespace kinfolds::device {
namespace {

using Store = engine::PlayerPrefs;
using EType = IQsPlayerPrefs::EType;

struct PrefsTest : testing::Test {
    // Reads the index past the channel classes. The default makes an index that was deleted differ
    // from one that is empty.
    static std::string Index() { return Store::GetString("c.__storedKeys", "<none>"); }

    // Looks for the text in every file of the data folder and counts an unreadable file as empty.
    // It matches any substring, so a test needs a key that occurs nowhere else.
    bool IsOnDisk(const std::string& key) const {
        return std::ranges::any_of(std::filesystem::directory_iterator(engine.folder / "data"),
                                   [&](const auto& file) { return ContainsText(TryReadFile(file).value_or(""), key); });
    }

    test::TestEngine engine;
    test::LogCapture log;
};

TEST_F(PrefsTest, ADamagedIndexIsRepairedOnce) {
    // The first entry of a name wins, surrounding spaces are trimmed, and an unknown type or an
    // entry without a type is dropped. A third part is cut off without an error of its own:
    // "c,e:Int:x" reports "c" and keeps "e:Int".
    const struct {
        const char* stored;
        const char* repaired;
        const char* error;
    } cases[] = {
        {"a:Int,,b:Float", "a:Int,b:Float", "Empty raw stored key in 'a:Int,,b:Float'"},
        {"a:Int,a:Bool", "a:Int", "Duplicate raw stored key 'a:Bool' in 'a:Int,a:Bool'"},
        {"c:Double, d:String ", "d:String", "Unsupported type 'Double' in raw stored key 'c:Double'"},
        {"c,e:Int:x", "e:Int", "Malformed raw stored key 'c'"},
    };
    for (const auto& [stored, repaired, error] : cases) {
        // Each case expects exactly one error, so those of the case before must go.
        log.Clear();
        Store::SetString("c.__storedKeys", stored);
        EXPECT_TRUE(QsPlayerPrefs_Engine("c").NeedsToSave());
        EXPECT_EQ(Index(), repaired);
        // The second opening finds the repaired index already stored: it has nothing to save and
        // adds no second error.
        EXPECT_FALSE(QsPlayerPrefs_Engine_Cached("c").NeedsToSave());
        EXPECT_THAT(log.Errors(), testing::ElementsAre(testing::EndsWith(error)));
    }
}

TEST_F(PrefsTest, PlainChannelWritesThroughInItsStoredForms) {
    QsPlayerPrefs_Engine prefs("c");
    prefs.SetBool("b", true);
    prefs.SetLong("l", -5'000'000'000);
    prefs.SetString("s", "text");
    // The plain channel stores a bool as an int and indexes it as Int. A long is stored as text,
    // since -5,000,000,000 does not fit in 32 bits, and only the index tells it from a string.
    EXPECT_EQ(Store::GetInt("c.b"), 1);
    EXPECT_EQ(Store::GetString("c.l"), "-5000000000");
    EXPECT_EQ(QsPlayerPrefs_Engine("c").ToString(),
              "StoredKeys: b:Int,l:Long,s:String\nContent: b:1,l:-5000000000,s:text");
    // A value that cannot be parsed gives the caller's default and a log entry, not an exception.
    EXPECT_EQ(prefs.GetLong("s", 7), 7);
    EXPECT_TRUE(log.Has("Error parsing 'text' for key s: Expected a long value."));

    prefs.DeleteKey("l");
    EXPECT_EQ(prefs.GetLong("l"), 0);
    EXPECT_EQ(Index(), "b:Int,s:String");
    prefs.DeleteAll();
    EXPECT_EQ(Index(), "<none>");
    EXPECT_FALSE(Store::HasKey("c.b"));
}

TEST_F(PrefsTest, CachedChannelReachesTheStoreOnlyWhenItFlushes) {
    QsPlayerPrefs_Engine_Cached prefs("c");
    prefs.SetBool("b", true);
    prefs.SetInt("i", 1);
    // The key already holds an Int, so this write is refused and the flushed value is still 1.
    prefs.SetString("i", "second type");
    EXPECT_EQ(Index(), "<none>");
    prefs.Update();
    // Unlike the plain channel, the cached one keeps Bool as the type in its index.
    EXPECT_EQ(QsPlayerPrefs_Engine_Cached("c").ToString(), "StoredKeys: b:Bool,i:Int\nContent: b:True, i:1");

    prefs.DeleteAll();
    prefs.SetInt("i", 2);
    // Deletion only marks the cached entries until the next flush. Setting "i" again turns its
    // mark into a pending write, while "b" stays marked and reads as False. Update then removes
    // c.b from the store and leaves "i:Int" in the index.
    EXPECT_EQ(prefs.ToString(), "StoredKeys: b:Bool,i:Int\nContent: b:False (DELETED), i:2 (DIRTY)");
    prefs.Update();
    EXPECT_EQ(Index(), "i:Int");
    EXPECT_FALSE(Store::HasKey("c.b"));
}

TEST_F(PrefsTest, MemoryChannelKeepsAValueForEachTypeOfAKey) {
    QsPlayerPrefs_Memory prefs("c");
    prefs.SetInt("k", 1);
    prefs.SetBool("k", true);
    EXPECT_EQ(prefs.GetAsObject("k"), IQsPlayerPrefs::Value(1));
    // Removes the int, which was the value GetAsObject found, but not the bool under the same
    // name. GetType then says None although GetBool still answers.
    prefs.DeleteKey("k");
    EXPECT_EQ(prefs.GetType("k"), EType::None);
    EXPECT_TRUE(prefs.GetBool("k"));
    EXPECT_EQ(Index(), "<none>");
}

TEST_F(PrefsTest, GameChannelsAreSeparateAndSaveAtFrameEndOrOnPause) {
    PlayerPrefsService service(foundation::QsLogger::Instance());
    // The set merges equal pointers, so a count of 12 without null proves that no two accessors
    // share a channel.
    const std::set channels{service.pushNotificationsLocal(),
                            service.analyticsRemote(),
                            service.analyticsLocal(),
                            service.networkingLocal(),
                            service.audioLocal(),
                            service.cheatsLocal(),
                            service.shopRemote(),
                            service.playerProfileLocal(),
                            service.qualitySettingsLocal(),
                            service.battleSimulatorLocal(),
                            service.tutorialRemote(),
                            service.timeTrackerRemote()};
    EXPECT_EQ(channels.size() - channels.count(nullptr), 12u);

    // The simulator's own service must not take the saving away with it.
    PlayerPrefsService(foundation::QsLogger::Instance()).Dispose();
    service.audioLocal()->SetFloat("Volume", 0.5f);
    engine.Step();
    EXPECT_TRUE(IsOnDisk("playerprefs_audio_local.Volume"));

    service.shopRemote()->SetAutomaticSave(false);
    // With automatic saving off, the value stays in memory over a step, and pausing the engine
    // writes it out.
    service.shopRemote()->SetInt("Refreshes", 1);
    engine.Step();
    EXPECT_FALSE(IsOnDisk("Refreshes"));
    engine.engine.SetPaused(true);
    EXPECT_TRUE(IsOnDisk("Refreshes"));

    service.DeleteAll();
    // No step runs after DeleteAll, so the deletion must be on disk by the end of Dispose. The
    // accessors return null from then on.
    service.Dispose();
    EXPECT_FALSE(IsOnDisk("Volume"));
    EXPECT_EQ(service.audioLocal(), nullptr);
}

TEST_F(PrefsTest, CreationReportsRepeatsAndUnusableConfigurations) {
    const auto factory = std::make_shared<QsPlayerPrefsFactory>();
    factory->AddConfig(std::make_shared<QsPlayerPrefsConfig>(QsPlayerPrefsConfig{"c"}));
    factory->AddConfig(
        std::make_shared<QsPlayerPrefsConfig>(QsPlayerPrefsConfig{"odd", QsPlayerPrefsConfig::EImplementationId{3}}));
    QsPlayerPrefsService service(factory);
    std::string outcomes;
    for (const char* name : {"c", "c", "odd", "unknown"}) {
        service.CreatePlayerPrefs(name, [&](const std::string&, auto error, const auto& prefs) {
            outcomes += Format("{0}/{1} ", error, prefs != nullptr);
        });
    }
    // The error alone does not tell success: an unsupported implementation id and an unknown
    // channel both answer None with null prefs. Callers have to test the pointer as well.
    EXPECT_EQ(outcomes, "None/True PlayerPrefsForChannelAlreadyExist/False None/False None/False ");
    EXPECT_TRUE(log.Has("No implementation id supported: '3'") && log.Has("No config defined for channel 'unknown'."));
}

}  // namespace
}  // namespace kinfolds::device
