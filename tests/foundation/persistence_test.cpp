/*
 * Drives the local persistence service against real files in the test engine's folder and checks
 * what is on disk after autosaves, flushes, failures, damage and killed processes. A record turns
 * dirty when its text is set; the service writes dirty records, and on loading moves whatever it
 * cannot read aside under a ".bad" name. Most tests share a fixture with two records, a and b, so
 * that trouble with one can be seen to leave the other alone. The last test covers the mock
 * drivers, one of which injects the write failures here.
 */
#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <random>

#include "base/frame_time.h"
#include "base/stored_file.h"
#include "foundation/application/engine_events_service.h"
#include "foundation/drivers/mock_drivers.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "foundation/persistence/persistence_service_local.h"
#include "support/base/log_capture.h"
#include "support/engine/test_engine.h"

namespace kinfolds::foundation {
namespace {

using EOp = MockDriver::EOp;
using EExceptionType = MockDriver::EExceptionType;

// Each letter makes a type of its own whose id is that letter, which is also the name of its file
// in the folder.
template <char Id>
struct Record : IPersistenceData {
    std::string id() const override { return {Id}; }
    int version() const override { return 1; }
    void Reset() override { text.clear(); }
    void ReadFromText(const std::string& stored) override {
        // The text is taken in before the throw, so a failed read leaves the record changed. The
        // damaged-record test finds it empty afterwards, which shows that the service clears it.
        Set(stored);
        if (stored == "garbage") throw FormatException("unreadable");
    }
    std::string ToText() const override { return text; }
    void UpgradeByVersion() override {}

    void Set(std::string value) {
        text = std::move(value);
        // Loading comes through here too, so a record is clean after a load only because the
        // service clears the flag.
        SetDirty(true);
    }
    std::string text;
};

struct PersistenceTest : testing::Test {
    std::string Stored(const char* id) const { return TryReadFile(folder / id).value_or("<none>"); }

    // The order of the members matters: the folder is derived from the engine, and the service is
    // built from the disk, messenger and events declared before it. Destruction runs in reverse,
    // so the service goes before the events object it was given a pointer to.
    test::TestEngine engine;
    test::LogCapture log;
    Path folder = engine.folder / "localPersistence/";
    std::shared_ptr<MockDiskDriver> disk = std::make_shared<MockDiskDriver>();
    std::shared_ptr<MessengerService> messenger = std::make_shared<MessengerService>();
    EngineEventsService events;
    // The 5 is the autosave interval in seconds, which the retry message further down repeats.
    PersistenceServiceLocal service{disk, {folder, 5}, messenger, QsLogger::Instance(), false, &events};
    std::shared_ptr<Record<'a'>> a = service.CreatePersistence<Record<'a'>>();
    std::shared_ptr<Record<'b'>> b = service.CreatePersistence<Record<'b'>>();
};

TEST_F(PersistenceTest, AutosaveFollowsGameTimeAndWritesOnlyDirtyRecords) {
    a->Set("one");
    // With the time scale at 0 these ten seconds add nothing to the autosave interval. The write
    // then falls between 4.8 and 5.2 s of game time, and b, never set, gets no file.
    Time::SetTimeScale(0);
    engine.Run(10);
    Time::SetTimeScale(1);
    engine.Run(4.8);
    EXPECT_EQ(Stored("a"), "<none>");
    engine.Run(0.4);
    EXPECT_EQ(Stored("a"), "one");
    EXPECT_EQ(Stored("b"), "<none>");

    a->Set("two");
    // Changing the interval saves at once, as no time runs before the check. Setting it to 0 stops
    // autosaving and writes nothing, so "three" stays unsaved.
    service.SetAutoSaveIntervalSeconds(10);
    EXPECT_EQ(Stored("a"), "two");
    a->Set("three");
    engine.Run(9);
    service.SetAutoSaveIntervalSeconds(0);
    engine.Run(11);
    EXPECT_EQ(Stored("a"), "two");
}

TEST_F(PersistenceTest, SavesOnFlushAfterPauseAndQuitHandlersAndOnDispose) {
    // The service exists before these handlers are added, yet what they set is what gets stored:
    // its own save must come after all handlers of the event.
    events.ApplicationPause.AddUnowned([&](bool) { a->Set("paused"); });
    events.ApplicationQuit.AddUnowned([&] { a->Set("quit"); });

    a->Set("flushed");
    messenger->Broadcast(MessengerEvents::FlushPersistence);
    EXPECT_EQ(Stored("a"), "flushed");
    engine.engine.SetPaused(true);
    EXPECT_EQ(Stored("a"), "paused");
    engine.engine.Quit();
    EXPECT_EQ(Stored("a"), "quit");
    a->Set("disposed");
    service.Dispose();
    // Disposing a second time must do no harm.
    service.Dispose();
    EXPECT_EQ(Stored("a"), "disposed");
}

struct SaveFailures : IMessageListener {
    void OnBroadcastMessage(const std::string&, const MessageData& data) override {
        heard.push_back(data.As<std::string>());
    }
    std::vector<std::string> heard;
};

// The player hears once of each run of failures, however many passes it lasts.
TEST_F(PersistenceTest, AFailedSaveIsRetriedAndHoldsUpNoOtherRecord) {
    SaveFailures failures;
    messenger->AddListener(PersistenceServiceLocal::SaveFailed, &failures);
    for (const EExceptionType failure : {EExceptionType::IOException, EExceptionType::UnauthorizedAccess}) {
        const std::string text = EnumName(failure);
        // Only the write of a fails; b goes through the same mock disk untouched.
        disk->SetExceptionTypeToThrow(EOp::File_WriteAllText, folder / "a", failure);
        a->Set(text);
        b->Set(text);
        // At 5 s an interval, 10.1 s hold two failing passes, but the listener hears one message
        // for them.
        engine.Run(10.1);
        EXPECT_TRUE(a->dirty());
        EXPECT_EQ(Stored("b"), text);

        // The next pass now succeeds, which ends the run of failures, so the second kind of
        // exception is announced afresh. Two kinds make the two messages counted below.
        disk->ClearAllExceptionTypeToThrow();
        engine.Run(5.1);
        EXPECT_EQ(Stored("a"), text);
    }
    EXPECT_EQ(failures.heard.size(), 2);
    EXPECT_TRUE(
        log.Has("Captured IO Exception while saving \"a\". Will try again in the next autosave trigger in 5 seconds."));
}

TEST_F(PersistenceTest, ADamagedRecordIsKeptAsideAndTheRestLoad) {
    WriteFileAtomically(folder / "a", "garbage");
    // This is "ok" in UTF-16 with its byte order mark. The length is given because the text holds
    // zero bytes, at which a plain literal would be cut short.
    WriteFileAtomically(folder / "b", std::string("\xFF\xFEo\0k\0", 6));
    service.LoadAllPersistence();

    EXPECT_EQ(a->text, "");
    EXPECT_EQ(Stored("a"), "<none>");
    EXPECT_EQ(Stored("a.bad"), "garbage");
    EXPECT_TRUE(log.Has("The record file " + (folder / "a").string() + " is damaged"));
    EXPECT_EQ(b->text, "ok");
    EXPECT_FALSE(b->dirty());
}

// A record is small; a file in its place far longer than any is damage, and is not read until memory runs out.
TEST_F(PersistenceTest, AFileFarLongerThanAnyRecordIsKeptAside) {
    WriteFileAtomically(folder / "a", "");
    // One byte over the limit, the shortest file that counts as too long; the added bytes read as
    // zeros.
    std::filesystem::resize_file(folder / "a", kLongestStoredFile + 1);
    service.LoadAllPersistence();
    EXPECT_EQ(a->text, "");
    EXPECT_TRUE(log.Has("The record file " + (folder / "a").string() + " is damaged"));
    EXPECT_EQ(std::filesystem::file_size(folder / "a.bad"), kLongestStoredFile + 1);
}

TEST_F(PersistenceTest, AFolderInARecordsPlaceIsKeptAsideSoThatTheRecordSavesAgain) {
    // The folder has a child, so it is not empty and a plain remove would not clear it. It has to
    // be moved with its contents.
    std::filesystem::create_directories(folder / "a" / "in the way");
    service.LoadAllPersistence();
    EXPECT_TRUE(log.Has("The record file " + (folder / "a").string() + " is damaged"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "a.bad" / "in the way"));

    a->Set("saved");
    service.SaveAllPersistence();
    EXPECT_EQ(Stored("a"), "saved");
    // The damage was logged, but not as an error, so this list is still empty after the save.
    EXPECT_TRUE(log.Errors().empty());
}

// Otherwise the service could not be made, and no start of the game would get past it.
TEST(PersistenceFolder, WhatStandsInTheFoldersPlaceIsKeptAside) {
    const test::TestEngine engine;
    // Written without a trailing slash, since with one a path leads through a link to its target,
    // and the checks below are about the link itself.
    const Path folder = engine.folder / "localPersistence";
    const Path aside = engine.folder / "localPersistence.bad";
    // Opening the pipe to read would wait for a writer, and reading the device would never reach
    // an end, so the service must judge by kind and not by content.
    const std::vector<std::pair<const char*, std::function<void()>>> inTheWay{
        {"file", [&] { WriteFileAtomically(folder, "in the way"); }},
        {"pipe", [&] { ASSERT_EQ(mkfifo(folder.c_str(), 0600), 0); }},
        {"device", [&] { std::filesystem::create_symlink("/dev/zero", folder); }},
        {"link loop", [&] { std::filesystem::create_symlink(folder, folder); }},
        {"link to nowhere", [&] { std::filesystem::create_symlink(engine.folder / "nowhere", folder); }},
    };
    for (const auto& [kind, make] : inTheWay) {
        // The round before left both a folder and a kept item; remove_all deletes a link, not what
        // it points to.
        std::filesystem::remove_all(folder);
        std::filesystem::remove_all(aside);
        make();
        const test::LogCapture log;
        PersistenceServiceLocal service{std::make_shared<ProductionDiskDriver>(),
                                        {folder.string() + "/", 5},
                                        std::make_shared<MessengerService>(),
                                        QsLogger::Instance(),
                                        false};
        // The status of the link itself is asked for, so a link to a directory would not pass as
        // one, and a kept link that leads nowhere still counts as present below.
        EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::symlink_status(folder))) << kind;
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(aside))) << kind;
        EXPECT_TRUE(log.Has("it is kept as " + aside.string())) << kind;
        // Turned into a string because comparing two char pointers would compare addresses.
        if (kind == std::string("file")) EXPECT_EQ(TryReadFile(aside), "in the way");
    }
    // What was kept is the link itself, not what it leads to.
    EXPECT_EQ(std::filesystem::read_symlink(aside), engine.folder / "nowhere");
}

// A write cut short by a full disk, here a limit on file size, leaves the record as it was saved before.
TEST_F(PersistenceTest, AFailedWriteLeavesTheEarlierFileAndNoDraft) {
    a->Set("old");
    service.SaveAllPersistence();

    rlimit unlimited{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    rlimit small = unlimited;
    // Only the soft limit is lowered, which lets the process raise it again without special
    // rights.
    small.rlim_cur = 1024;
    // By default this signal ends the process; when it is ignored, the write past the limit fails
    // with an error instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // 64 KiB cannot fit under the 1 KiB limit, while the three bytes of b can.
    a->Set(std::string(64 * 1024, 'n'));
    b->Set("new");
    service.SaveAllPersistence();
    // Put back before the checks, so that the limit does not touch anything the test run writes
    // later.
    setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(Stored("a"), "old");
    EXPECT_TRUE(a->dirty());
    EXPECT_EQ(Stored("b"), "new");
    // The two entries are a and b; a draft left behind would make a third.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
}

// A save killed between writing its draft and putting it in place leaves the draft; the next start removes it.
TEST_F(PersistenceTest, LoadingRemovesTheDraftsOfKilledSavesAndNothingElse) {
    // A draft is named by a record, a number and ".tmp", so "a.4242.tmp" and "b.7.tmp" go. The
    // rest each miss one part: "notes.tmp" has no number, ".1.tmp" no record, "a.1x.tmp" a letter
    // in the number and "a.1.tmp.old" another ending.
    for (const char* name : {"a", "a.4242.tmp", "b.7.tmp", "a.bad", "notes.tmp", ".1.tmp", "a.1x.tmp", "a.1.tmp.old"}) {
        WriteFileAtomically(folder / name, "kept");
    }
    service.LoadAllPersistence();

    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        left.push_back(entry.path().filename());
    }
    EXPECT_THAT(left, testing::UnorderedElementsAre("a", "a.bad", "notes.tmp", ".1.tmp", "a.1x.tmp", "a.1.tmp.old"));
    EXPECT_EQ(a->text, "kept");
}

TEST_F(PersistenceTest, AKillWhileSavingLeavesEachRecordWhole) {
    constexpr size_t kSize = 64 * 1024;
    const auto save = [&](char letter) {
        a->Set(std::string(kSize, letter));
        b->Set(std::string(kSize, letter));
        service.SaveAllPersistence();
    };
    // Both files must exist before the first kill, or an early one could leave a record missing.
    save('x');

    std::mt19937 random(1);
    for (int round = 0; round < 200; ++round) {
        std::array<int, 2> started{};
        ASSERT_EQ(pipe(started.data()), 0);
        // The child works on its own copy of the records and shares only the files, so the parent
        // learns of its saves by loading them.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(started[1]);
            for (int pass = 0; pass < 10000; ++pass) {
                save(static_cast<char>('a' + pass % 26));
            }
            // _exit skips destructors and the test framework's own ending, so the copied service
            // does not save once more.
            _exit(0);
        }
        // The read ends when the child, about to save, closes its end.
        close(started[1]);
        // The parent has just closed its own writing end; had it stayed open, this read would
        // never end.
        char unused = 0;
        ASSERT_EQ(read(started[0], &unused, 1), 0);
        close(started[0]);
        // Waits of up to 2 ms spread the kills over different points of a save.
        usleep(random() % 2000);
        kill(child, SIGKILL);
        // Waiting makes sure the child is gone, and no longer writing, before its files are
        // loaded.
        waitpid(child, nullptr, 0);

        service.LoadAllPersistence();
        // A whole record is one letter repeated to full length. The letters of a and b may differ,
        // since a kill can fall between the two writes.
        for (const std::string& text : {a->text, b->text}) {
            ASSERT_TRUE(!text.empty() && text == std::string(kSize, text[0])) << "round " << round;
        }
        ASSERT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2) << "round " << round;
    }
}

TEST(MockDrivers, AnExactEntryWinsOverTheWildcardAndADeciderOverBoth) {
    MockDiskDriver disk;
    disk.SetExceptionTypeToThrow(EExceptionType::IOException);
    // None stored for an exact path shields it from the wildcard set above.
    disk.SetExceptionTypeToThrow(EOp::File_Exists, "/shielded", EExceptionType::None);
    // The entry holds only the end of the path and still matches the full one.
    disk.SetExceptionTypeToThrow(EOp::File_Open, "heroes", EExceptionType::UnauthorizedAccess);
    EXPECT_THROW(disk.File_Exists("/other"), IoException);
    EXPECT_FALSE(disk.File_Exists("/shielded"));
    EXPECT_THROW(disk.File_Open("/any/folder/heroes", std::ios::in), UnauthorizedAccessException);

    // The decider's None wins even over an exception set afterwards. The address check is separate
    // and still refuses the file scheme.
    MockNetworkDriver network([](EOp, const std::string&) { return EExceptionType::None; });
    network.SetExceptionTypeToThrow(EExceptionType::IOException);
    EXPECT_NO_THROW(network.CreateHttpWebRequest("https://example.test"));
    EXPECT_THROW(network.CreateHttpWebRequest("file:///etc"), UriFormatException);
}

}  // namespace
}  // namespace kinfolds::foundation
