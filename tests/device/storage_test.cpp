/*
 * Covers file storage and the cache built on it, using real files in the test engine's folder.
 * Storage calls report a status with their bytes, and the blocking and asynchronous forms are
 * compared where they differ. The cache keeps each entry as a .json file with a .cache file of
 * metadata beside it, and drivers decide from that metadata whether a folder outlives a launch.
 * Cache tests reset the manager, a singleton, to imitate a restart.
 */
#include <gmock/gmock.h>
#include <google/protobuf/api.pb.h>

#include "base/dispatcher.h"
#include "base/format.h"
#include "base/json.h"
#include "base/stored_file.h"
#include "device/cache/cache_drivers.h"
#include "platform/device_info.h"
#include "support/base/log_capture.h"
#include "support/engine/test_engine.h"

namespace kinfolds::device {
namespace {

namespace fs = std::filesystem;
using Storage = StorageManager;
using Status = StorageManager::OperationStatus;

struct StorageTest : testing::Test {
    std::string Stored(const std::string& path) const { return TryReadFile(data / path).value_or("<none>"); }

    test::TestEngine engine;
    test::LogCapture log;
    // Must stay below engine, because members are initialised in declaration order and this one
    // reads the engine's folder.
    Path data = engine.folder / "data";
};

TEST_F(StorageTest, PathsAreJoinedUnderTheDataFolder) {
    // Backslashes become separators, an absolute path is kept as it is, and a descriptor with its
    // flag set goes into a folder named after the application version.
    EXPECT_EQ(Storage::GetAbsolutePath("a\\b"), data / "a/b");
    EXPECT_EQ(Storage::GetAbsolutePath("/elsewhere"), "/elsewhere");
    EXPECT_EQ(Storage::GetAbsolutePath(Storage::FileDescriptor{"p", true}),
              data / platform::ApplicationInfo::Version() / "p");
    // A C file call would stop at the null character and write to "a", so the path is refused and
    // "a" must not appear.
    EXPECT_EQ(Storage::WriteFile("x", std::string("a\0b", 3), true, true).Status, Status::OtherError);
    EXPECT_EQ(Stored("a"), "<none>");
}

TEST_F(StorageTest, WithoutOverrideTheBlockingWriteRefusesAndTheOtherAppends) {
    // This overload stores two bytes for each character, low byte first, so "ab" takes 4 bytes.
    EXPECT_EQ(Storage::WriteFile("ab", false, "new/f", true, false).Bytes, 4);
    EXPECT_EQ(Storage::WriteFile("lost", "new/f", true, false).Status, Status::OtherError);
    // Appends one byte and reports the size of the whole file: 4 + 1 = 5.
    EXPECT_EQ(BlockOn(Storage::WriteFileAsync("!", "new/f", true, false)).Bytes, 5);
    // The length is given because the content holds null bytes. Without it the expected string
    // would end after "a".
    EXPECT_EQ(BlockOn(Storage::ReadFileAsync("new/f")).Bytes, std::string("a\0b\0!", 5));

    // A second name for the old file shows that it is replaced, never cut and rewritten.
    fs::create_hard_link(data / "new/f", data / "old");
    BlockOn(Storage::WriteFileAsync("z", "new/f", true, true));
    EXPECT_EQ(Stored("new/f"), "z");
    EXPECT_EQ(Stored("old").size(), 5u);
    // "old" still names the first file, so the blocking write needs its own link to the file that
    // now holds "z".
    fs::create_hard_link(data / "new/f", data / "older");
    Storage::WriteFile("y", "new/f", true, true);
    EXPECT_EQ(Stored("new/f"), "y");
    EXPECT_EQ(Stored("older"), "z");
}

TEST_F(StorageTest, CopiesAndDeletesReportTheirOutcome) {
    // Three full buffers and one byte more make a copy handle both whole blocks and a short last
    // one.
    const std::string content(3 * Storage::BufferSize + 1, 'x');
    Storage::WriteFile(content, "a", true, true);
    EXPECT_EQ(BlockOn(Storage::CopyFileAsync("a", "sub/b", true, false)).Bytes, std::ssize(content));
    EXPECT_EQ(Storage::CopyFile("a", "sub/b", true, false).Status, Status::OtherError);
    // Copying a file onto itself is refused even with override, as opening the target for writing
    // could empty the source. The content is compared below.
    EXPECT_EQ(Storage::CopyFile("a", "a", true, true).Status, Status::OtherError);
    EXPECT_EQ(Storage::CopyFile("missing", "c", true, true).Status, Status::NotFound);
    EXPECT_EQ(Stored("a"), content);
    EXPECT_EQ(Storage::WriteFile("x", "a/below-a-file", true, true).Status, Status::OtherError);

    // A folder that still holds a file is not deleted, so the file has to go first. Deleting the
    // folder a second time reports NotFound.
    EXPECT_EQ(Storage::DeleteDirectory("sub"), Status::PermissionError);
    EXPECT_EQ(Storage::DeleteFile("sub/b"), Status::Ok);
    EXPECT_EQ(Storage::DeleteDirectory("sub"), Status::Ok);
    EXPECT_EQ(Storage::DeleteDirectory("sub"), Status::NotFound);
    EXPECT_EQ(Storage::ReadFile("sub/b").Status, Status::NotFound);

    // Far longer than any file the cache writes, it is damage, and is not read.
    WriteFileAtomically(data / "long", "");
    // Grows the empty file to one byte over the limit, so the test need not build that much
    // content in memory.
    fs::resize_file(data / "long", kLongestStoredFile + 1);
    const auto tooLong = Storage::ReadFile("long");
    EXPECT_EQ(tooLong.Status, Status::OtherError);
    EXPECT_FALSE(tooLong.Bytes);
}

struct CacheTest : StorageTest {
    CacheTest() { CacheManager::ResetInstance(); }
    // The body runs before the fixture's members are destroyed, so the manager is reset while the
    // engine and its folder still exist, and no state reaches the next test.
    ~CacheTest() override { CacheManager::ResetInstance(); }

    // Starts as the game would with a file in the driver's folder, and tells whether the file is still there.
    bool SurvivesLaunch(const std::string& version, CacheSettings settings) {
        WriteFileAtomically(data / "cache/d/sub/file.json", "{}");
        // Drops the metadata held in memory, so the decision has to come from the files. The
        // manager is initialised before the driver is created. The result looks at "sub", because
        // the driver writes its own metadata into "cache/d" even after a wipe.
        CacheManager::ResetInstance();
        BlockOn(CacheManager::GetInstance().InitAsync(version, "cache"));
        BlockOn(ConsumerCacheDriver::CreateAsync("d", settings));
        return fs::exists(data / "cache/d/sub");
    }
};

TEST_F(CacheTest, VersionSensitiveFolderIsWipedWhenMajorOrMinorChanges) {
    const CacheSettings settings{.IsGameVersionSensitive = true};
    // Without earlier metadata the folder is wiped. From 1.4.2 to 1.4.7 only the last number
    // changes and it stays; 1.5.0 changes the minor number and wipes it. The step to 2.5.0 keeps
    // it, since those settings are not version sensitive.
    EXPECT_FALSE(SurvivesLaunch("1.4.2", settings));
    EXPECT_EQ(Stored("cache/d/_.cache"), R"({"Invalidated":false,"GameVersion":"1.4.2"})");
    EXPECT_TRUE(SurvivesLaunch("1.4.7", settings));
    EXPECT_FALSE(SurvivesLaunch("1.5.0", settings));
    EXPECT_TRUE(SurvivesLaunch("2.5.0", {}));
    EXPECT_EQ(Stored("cache/system.cache"), R"({"RootSubfolders":["d"]})");
}

TEST_F(CacheTest, MustInvalidateWipesOnceForEachVersion) {
    const CacheSettings settings{.MustInvalidate = true};
    EXPECT_FALSE(SurvivesLaunch("1.0.0", settings));
    EXPECT_TRUE(SurvivesLaunch("1.0.0", settings));
    EXPECT_FALSE(SurvivesLaunch("1.0.1", settings));
    EXPECT_TRUE(SurvivesLaunch("1.0.1", {}));
    // Version 1.0.1 was already wiped once, but the launch without the setting cleared that mark,
    // so asking again wipes again.
    EXPECT_FALSE(SurvivesLaunch("1.0.1", settings));
}

TEST_F(CacheTest, DamagedMetadataNeverStopsAStart) {
    // Covers an empty file, cut-off JSON, an array, wrong value types, an unreadable version and
    // an empty object. Each counts as having no metadata: the first launch wipes the folder and
    // writes good metadata, so the second keeps it, and no error is logged.
    for (const char* damage :
         {"", "{\"Root", "[1]", R"({"RootSubfolders": 3, "Invalidated": "yes"})", R"({"gameversion": "1.x"})", "{}"}) {
        WriteFileAtomically(data / "cache/system.cache", damage);
        WriteFileAtomically(data / "cache/d/_.cache", damage);
        EXPECT_FALSE(SurvivesLaunch("1.4.2", {.IsGameVersionSensitive = true})) << damage;
        EXPECT_TRUE(SurvivesLaunch("1.4.2", {.IsGameVersionSensitive = true})) << damage;
    }
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(CacheTest, ASecondInitEndsOnlyWithTheFirst) {
    WriteFileAtomically(data / "cache/system.cache", R"({"RootSubfolders":["d"]})");
    CacheManager& manager = CacheManager::GetInstance();
    // Not waited for on purpose. If the second call returned a finished task while this one was
    // still loading, SystemMetadata would be null below.
    manager.InitAsync();
    BlockOn(manager.InitAsync());
    ASSERT_TRUE(manager.SystemMetadata);
    EXPECT_THAT(manager.SystemMetadata->RootSubfolders, testing::ElementsAre("d"));
}

TEST_F(CacheTest, DataIsStoredWithItsChecksum) {
    BlockOn(CacheManager::UpdateDataAsync("a/b", "123456789", "eu"));
    EXPECT_EQ(BlockOn(CacheManager::GetDataAsync("a/b", "eu")), "123456789");
    // The filter is part of the file name, "a/b.eu.json", so the same key without a filter is
    // another entry.
    EXPECT_EQ(BlockOn(CacheManager::GetDataAsync("a/b")), std::nullopt);
    // The current time is part of the expected text, so this holds only if the clock has not moved
    // since the save. CBF43926 is the well-known CRC-32 check value of "123456789".
    EXPECT_EQ(Stored("cache/a/b.eu.cache"),
              R"({"NumSlots":1,"ActiveSlot":1,"Crc":"CBF43926","IsEncrypted":false,"IsCompressed":false,"Timestamp":)" +
                  ToText(DateTime::UtcNow().Ticks()) + "}");
    EXPECT_EQ(CacheManager::ComputeCrcFromFile(data / "cache/a/b.eu.json"), "CBF43926");
    EXPECT_EQ(CacheManager::ComputeCRCFromString(""), "00000000");

    CacheManager::InvalidateFile("a/b", "eu");
    // Both the data and the metadata file are gone.
    EXPECT_TRUE(fs::is_empty(data / "cache/a"));
}

TEST_F(CacheTest, AFilterCannotLeadOutOfTheFolder) {
    // The folder must exist for the escape to resolve: "cache/f.x/../../secret.json" leads to
    // "secret.json" in the data folder. The second filter tries the same with backslashes, which
    // storage turns into separators.
    fs::create_directories(data / "cache/f.x");
    WriteFileAtomically(data / "secret.json", "kept");
    for (const char* filter : {"x/../../secret", "x\\..\\..\\secret"}) {
        EXPECT_EQ(BlockOn(CacheManager::GetDataAsync("f", filter)), std::nullopt);
        BlockOn(CacheManager::UpdateDataAsync("f", "overwritten", filter));
        CacheManager::InvalidateFile("f", filter);
    }
    EXPECT_EQ(Stored("secret.json"), "kept");
}

TEST_F(CacheTest, TypedDriversReadBackWhatTheySaved) {
    BlockOn(CacheManager::GetInstance().InitAsync());
    // Only the bare file name counts: "sub/data.json" with the filter "eu" is stored as
    // "x/data.eu.json".
    const auto numbers =
        BlockOn(GenericCacheDriver<std::vector<int>>::CreateAsync("x", "sub/data.json", CacheSettings()));
    BlockOn(numbers->SaveDataAsync({1, 2}, "eu"));
    EXPECT_EQ(Stored("cache/x/data.eu.json"), "[1,2]");
    EXPECT_EQ(BlockOn(numbers->GetDataAsync("eu")), (std::vector{1, 2}));
    EXPECT_EQ(BlockOn(numbers->GetCrcAsync("eu")), CacheManager::ComputeCRCFromString("[1,2]"));

    const auto messages =
        BlockOn(GenericProtobufCacheDriver<google::protobuf::Mixin>::CreateAsync("x", "mixin", CacheSettings()));
    BlockOn(messages->SaveDataAsync({}));
    EXPECT_EQ(Stored("cache/x/mixin.json"), R"({"name":"","root":""})");
    WriteFileAtomically(data / "cache/x/mixin.json", R"({"unknown":1})");
    // An unknown field makes the read throw, where an absent entry would give an empty result.
    EXPECT_THROW(BlockOn(messages->GetDataAsync()), FormatException);

    const auto keyed = BlockOn(ConsumerCacheDriver::CreateAsync("x", CacheSettings()));
    // Keys cannot be registered until the driver has been given a map of file types.
    EXPECT_THROW(keyed->RegisterFileType("key", "first"), InvalidOperationException);
    keyed->SetFileTypes(std::make_shared<ConsumerCacheDriver::FileTypes>());
    keyed->RegisterFileType("key", "first");
    // A repeated key keeps its first file, so the value lands in first.json. A key that was never
    // registered reads as empty.
    keyed->RegisterFileType("key", "second");
    BlockOn(keyed->SaveDataAsync("key", 5));
    EXPECT_EQ(Stored("cache/x/first.json"), "5");
    EXPECT_EQ(BlockOn(keyed->GetDataAsync("other")), std::nullopt);
}

}  // namespace
}  // namespace kinfolds::device
