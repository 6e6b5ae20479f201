#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <thread>
#include <tuple>

#include "base/collections.h"
#include "base/format.h"
#include "base/numbers.h"
#include "base/text.h"
#include "server/storage/database.h"
#include "server/storage/record_store.h"
#include "support/base/log_capture.h"
#include "support/server/power_cut_disk.h"

namespace kinfolds::server {
namespace {

TEST(DatabaseTest, AFolderInTheFilesPlaceIsADamagedDatabaseThatCanBeKeptAside) {
    const TemporaryFolder folder;
    std::filesystem::create_directories(folder / "server.db" / "in the way");
    EXPECT_THROW(Database database(folder.Location()), DamagedDatabaseException);
    EXPECT_TRUE(std::filesystem::is_directory(Database::KeepAside(folder.Location())));
    Database database(folder.Location());
    EXPECT_EQ(database.Read("SELECT count(*) FROM players"), std::vector<Database::Row>{{"0"}});
}

// Whatever was answered before stays readable; nothing is answered as saved once the file is not where it was, not even
// a write made before it went whose sync ended after, since a restart would not find it.
TEST(DatabaseTest, WritesAreRefusedOnceTheFolderIsRemovedOrAnotherFileStandsInItsPlace) {
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "removed");
        const TemporaryFolder parent;
        const Path folder = parent / "data";
        std::filesystem::create_directories(folder);
        if (replaced) {
            std::filesystem::create_directories(parent / "other");
            const Database other(parent / "other");
        }
        test::PowerCutDisk disk;
        Database database(folder);
        const char* insert = "INSERT INTO players (id, name, record) VALUES (?, 'Ana', '')";
        disk.HoldSyncs(true);
        database.Run(insert, {std::string("before")});
        std::promise<std::exception_ptr> told;
        database.WhenSaved([&](std::exception_ptr failure) { told.set_value(failure); });
        std::filesystem::remove_all(folder);
        if (replaced) {
            std::filesystem::create_directories(folder);
            std::filesystem::rename(parent / "other" / "server.db", folder / "server.db");
        }
        disk.HoldSyncs(false);
        EXPECT_TRUE(told.get_future().get()) << "a write was answered as saved after its file went";
        EXPECT_THROW(database.AwaitSaved(), IoException);
        for (const auto& write : std::vector<std::function<void()>>{
                 [&] { database.Run(insert, {std::string("after")}); },
                 [&] { database.Transaction([&] { database.Run(insert, {std::string("within")}); }); }}) {
            try {
                write();
                ADD_FAILURE() << "a write was answered as saved";
            } catch (const IoException& refusal) {
                EXPECT_TRUE(ContainsText(refusal.what(), "is no longer where it was")) << refusal.what();
            }
        }
        EXPECT_TRUE(database.Lost());
        EXPECT_EQ(database.Read("SELECT id FROM players"), std::vector<Database::Row>{{"before"}});
        EXPECT_EQ(std::filesystem::exists(folder / "server.db"), replaced);
    }
}

TEST(DatabaseTest, AFolderInThePlaceOfTheLogOrItsIndexIsKeptAsideAndTheGameOpens) {
    for (const char* ending : {"-wal", "-shm"}) {
        SCOPED_TRACE(ending);
        const TemporaryFolder folder;
        {
            Database database(folder.Location());
            database.Run("CREATE TABLE kept (word TEXT)");
            database.Run("INSERT INTO kept VALUES ('saved')");
        }
        const Path companion = folder / (std::string("server.db") + ending);
        std::filesystem::create_directories(companion / "in the way");
        Database database(folder.Location());
        EXPECT_EQ(database.Read("SELECT word FROM kept"), std::vector<Database::Row>{{"saved"}});
        EXPECT_TRUE(std::filesystem::is_directory(Path(companion) += ".bad"));
    }
}

// A saved game kept aside once is not lost when another is: each takes the next free name, journal and all.
TEST(DatabaseTest, KeepingADatabaseAsideLeavesOneKeptBeforeAsItWas) {
    const TemporaryFolder folder;
    WriteFileAtomically(folder / "server.db.bad", "the first");
    WriteFileAtomically(folder / "server.db-wal.bad.2", "a journal of another");
    WriteFileAtomically(folder / "server.db", "the second");
    WriteFileAtomically(folder / "server.db-wal", "its journal");
    EXPECT_EQ(Database::KeepAside(folder.Location()), folder / "server.db.bad.3");
    EXPECT_EQ(TryReadFile(folder / "server.db.bad"), "the first");
    EXPECT_EQ(TryReadFile(folder / "server.db-wal.bad.2"), "a journal of another");
    EXPECT_EQ(TryReadFile(folder / "server.db.bad.3"), "the second");
    EXPECT_EQ(TryReadFile(folder / "server.db-wal.bad.3"), "its journal");

    std::filesystem::create_directories(folder / "server.db" / "in the way");
    EXPECT_TRUE(std::filesystem::is_directory(Database::KeepAside(folder.Location())));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "server.db.bad.4"));
}

// Only a copy that holds the lock uses the folder; a lock file that cannot be opened is said as such.
TEST(DatabaseTest, ALockFileThatCannotBeOpenedIsNotAnotherCopyAtWork) {
    const TemporaryFolder folder;
    std::filesystem::create_directories(folder / "server.lock");
    try {
        const Database database(folder.Location());
        ADD_FAILURE() << "The database opened without its lock";
    } catch (const IoException& failure) {
        EXPECT_EQ(failure.what(), Format("The folder {0} cannot be used. Cannot open {1}: Is a directory",
                                         folder.Location().string(), (folder / "server.lock").string()));
    }
}

// Opened for writing, a pipe waits for a reader: in the lock's place it must be said at once, or no start would end.
TEST(DatabaseTest, APipeInTheLocksPlaceIsSaidAtOnce) {
    const TemporaryFolder folder;
    const Path lockFile = folder / "server.lock";
    ASSERT_EQ(mkfifo(lockFile.c_str(), 0600), 0);
    // Should the open wait, a reader ends the wait after a while, so that the test fails rather than hangs.
    const std::jthread reader([&](const std::stop_token& stop) {
        for (int tick = 0; tick < 100 && !stop.stop_requested(); ++tick)
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        if (stop.stop_requested()) return;
        const int end = open(lockFile.c_str(), O_RDONLY | O_NONBLOCK);
        while (!stop.stop_requested())
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        close(end);
    });
    try {
        const Database database(folder.Location());
        ADD_FAILURE() << "The database opened with a pipe for its lock";
    } catch (const IoException& failure) {
        EXPECT_TRUE(std::string_view(failure.what())
                        .starts_with(Format("The folder {0} cannot be used. Cannot open {1}: ",
                                            folder.Location().string(), lockFile.string())))
            << failure.what();
    }
}

// The library's reason alone does not say which file, and a player must find it to mend it.
TEST(DatabaseTest, ADatabaseThatCannotBeOpenedIsNamedWithTheReason) {
    // A link to a folder that is not there, and one that leads back to itself.
    const std::vector<std::pair<Path, const char*>> links{{"gone/server.db", "No such file or directory"},
                                                          {"server.db", "Too many levels of symbolic links"}};
    for (const auto& [target, reason] : links) {
        const TemporaryFolder folder;
        std::filesystem::create_symlink(folder / target, folder / "server.db");
        try {
            const Database database(folder.Location());
            ADD_FAILURE() << "The database opened in place of a link to " << target;
        } catch (const DamagedDatabaseException&) {
            ADD_FAILURE() << "A file that cannot be reached was taken for a damaged one";
        } catch (const IoException& failure) {
            EXPECT_EQ(failure.what(),
                      Format("The server's database {0} cannot be used: unable to open database file ({1}).",
                             (folder / "server.db").string(), reason));
        }
    }
}

// A database made by another version of the server: only the statement given, in the file the server opens.
void MakeDatabase(const TemporaryFolder& folder, const char* statement) {
    sqlite3* connection = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "server.db").c_str(), &connection), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(connection, statement, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(connection);
}

// Pages that read well can still hold an index that has lost a row: a lookup by it then finds no player, or a login
// cannot be written, on every start. The start's check finds it, and the file is kept aside as a damaged one.
TEST(DatabaseTest, AnIndexThatDisagreesWithItsRowsIsADamagedDatabase) {
    const TemporaryFolder folder;
    {
        Database database(folder.Location());
        database.Run("INSERT INTO kinfold_looks (id, skeleton) VALUES ('harbour', 'three hats')");
    }
    MakeDatabase(
        folder,
        "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'CREATE INDEX kinfold_looks_by_skeleton ON "
        "kinfold_looks (id)' WHERE name = 'kinfold_looks_by_skeleton'");
    EXPECT_THROW(Database database(folder.Location()), DamagedDatabaseException);
}

// A database of another version or another program is refused at the start, naming what it lacks, rather than
// opening and then failing every packet that comes to need the missing column.
TEST(DatabaseTest, ADatabaseThatLacksAColumnInUseIsRefusedAtTheStart) {
    const std::pair<const char*, const char*> tables[] = {
        {"CREATE TABLE accounts (id TEXT PRIMARY KEY, salt TEXT NOT NULL, secret_hash TEXT NOT NULL)", "login_hash"},
        {"CREATE TABLE proposals (kind INTEGER, kinfold_id TEXT, player_id TEXT)", "status"},
    };
    for (const auto& [table, missing] : tables) {
        SCOPED_TRACE(table);
        const TemporaryFolder folder;
        MakeDatabase(folder, table);
        try {
            const Database database(folder.Location());
            ADD_FAILURE() << "A database without " << missing << " opened";
        } catch (const DamagedDatabaseException&) {
            ADD_FAILURE() << "A whole database of another shape was taken for a damaged one";
        } catch (const IoException& failure) {
            EXPECT_EQ(failure.what(), Format("The server's database {0} cannot be used: no such column: {1}.",
                                             (folder / "server.db").string(), missing));
        }
    }
}

// Rows are written by the names of their columns: a table of another version with a column more, or with its columns in
// another order, keeps what is saved where it belongs.
TEST(DatabaseTest, RecordsAreSavedByTheirColumnsNamesInTablesOfAnotherShape) {
    const char* tables[] = {
        "CREATE TABLE players (id TEXT PRIMARY KEY, name TEXT NOT NULL, record BLOB NOT NULL, seen INTEGER)",
        "CREATE TABLE players (id TEXT PRIMARY KEY, record BLOB NOT NULL, name TEXT NOT NULL)",
    };
    for (const char* table : tables) {
        SCOPED_TRACE(table);
        const TemporaryFolder folder;
        MakeDatabase(folder, table);
        Database database(folder.Location());
        std::string id;
        {
            RecordStore store(database);
            records::Player& player = store.AddPlayer();
            player.set_name("Keeper1234");
            id = player.id();
            store.Save();
        }
        RecordStore store(database);
        const records::Player* player = store.FindPlayer(id);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->name(), "Keeper1234");
        EXPECT_EQ(store.SearchPlayers("Keeper1234"), std::vector<std::string>{id});
    }
}

// A store that changes something after reading proposals that another store changed since must not save: what it did
// may have depended on them, as a bound on how many there are does.
TEST(DatabaseTest, ProposalsThatChangedSinceTheyWereReadStopTheSave) {
    const TemporaryFolder folder;
    Database database(folder.Location());
    const auto application = [](const char* playerId) {
        return Proposal{Proposal::Kind::Application, "kinfold", playerId, Proposal::Status::Pending, {}};
    };
    RecordStore reader(database);
    RecordStore writer(database);
    EXPECT_TRUE(reader.Proposals(Proposal::Kind::Application, "kinfold", "").empty());
    EXPECT_TRUE(reader.Proposals(Proposal::Kind::Invitation, "", "ana").empty());
    writer.PutProposal(application("ben"));
    writer.Save();

    reader.PutProposal(application("cy"));
    EXPECT_THROW(reader.Save(), RecordStore::Conflict);
    reader.Discard();
    EXPECT_EQ(Count(reader.Proposals(Proposal::Kind::Application, "kinfold", "")), 1);
    reader.PutProposal(application("cy"));
    EXPECT_NO_THROW(reader.Save());

    // Nor may it save after a put that changes no count, or when what changed is what it did not ask about.
    EXPECT_EQ(Count(reader.Proposals(Proposal::Kind::Application, "kinfold", "")), 2);
    writer.PutProposal({Proposal::Kind::Application, "kinfold", "ben", Proposal::Status::Rejected, {}});
    writer.Save();
    reader.PutProposal(application("dee"));
    EXPECT_THROW(reader.Save(), RecordStore::Conflict);
    reader.Discard();
    EXPECT_TRUE(reader.Proposals(Proposal::Kind::Invitation, "", "ana").empty());
    writer.PutProposal(application("eve"));
    writer.Save();
    reader.PutProposal(application("dee"));
    EXPECT_NO_THROW(reader.Save());
}

// Readers that never pause keep a copy of the log made beside the writer from ever being complete; the log must start
// over all the same, or it grows until every commit has to copy it.
TEST(DatabaseTest, TheLogStartsOverWhileReadersAndAWriterNeverPause) {
    const TemporaryFolder folder;
    Database database(folder.Location());
    database.Run("CREATE TABLE blobs (id INTEGER PRIMARY KEY, bytes BLOB NOT NULL)");
    std::atomic<bool> done = false;
    std::vector<std::jthread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            while (!done) {
                database.Read("SELECT count(*), sum(length(bytes)) FROM blobs");
            }
        });
    }
    // 160 MiB through the log, which would hold it all if it never started over; it starts over at 16 MiB.
    const std::string bytes(64 << 10, 'x');
    for (int i = 0; i < 2560; ++i) {
        database.Transaction(
            [&] { database.Run("REPLACE INTO blobs VALUES (?, ?)", {i % 16, Database::Blob{bytes}}); });
    }
    done = true;
    readers.clear();
    EXPECT_EQ(database.Read("SELECT count(*) FROM blobs"), std::vector<Database::Row>{{"16"}});
    EXPECT_LT(std::filesystem::file_size(folder.Location() / "server.db-wal"), 32 << 20);
}

// A sound copy of a database, as an operator makes one, by the library's own backup.
void CopyDatabase(const Path& from, const Path& to) {
    sqlite3* source = nullptr;
    sqlite3* copy = nullptr;
    ASSERT_EQ(sqlite3_open(from.c_str(), &source), SQLITE_OK);
    ASSERT_EQ(sqlite3_open(to.c_str(), &copy), SQLITE_OK);
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
    ASSERT_NE(backup, nullptr);
    EXPECT_EQ(sqlite3_backup_step(backup, -1), SQLITE_DONE);
    sqlite3_backup_finish(backup);
    sqlite3_close(copy);
    sqlite3_close(source);
}

// A copy of the file alone, as `cp` makes one while the server runs: taken between copies of the log into the file,
// once the file holds the players given, and so with the size and first page that the file has until the next copy.
void CopyFileOnceItHolds(const Path& file, const Path& copy, int players) {
    const Path lock = file.parent_path() / "server.lock";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string word = ReadFile(lock);
        const std::string bytes = ReadFile(file);
        if (ContainsText(word, "copying") || ReadFile(lock) != word) continue;
        std::ofstream(copy, std::ios::binary | std::ios::trunc) << bytes;
        sqlite3* connection = nullptr;
        int held = -1;
        if (sqlite3_open_v2(copy.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* count = nullptr;
            if (sqlite3_prepare_v2(connection, "SELECT count(*) FROM players", -1, &count, nullptr) == SQLITE_OK &&
                sqlite3_step(count) == SQLITE_ROW)
                held = sqlite3_column_int(count, 0);
            sqlite3_finalize(count);
        }
        sqlite3_close(connection);
        if (held == players) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "the log was not copied into the file";
}

// A copy made a moment ago is put in the place of the file while the server writes: the server neither writes the
// copy nor lets the old file's journal reach it, at its stop or after it is killed, and the next start opens the copy
// as it was, keeping that journal aside. So it does with a copy written back over the file after a kill, which keeps
// the file's number and time of making, even when all that changed since the copy was made are records written over in
// place, which leave the file's size and count of pages as they were. Its own journal, after a kill, it applies, and so
// it does in a copy of the whole folder, where every file is another.
TEST(DatabaseTest, AFilePutInTheDatabasesPlaceIsLeftAsItIsAndOpensWithoutTheJournalOfTheOldOne) {
    struct Case {
        const char* name;
        bool replaced;
        bool killed;
        bool folderCopied = false;
        bool restored = false;
        // Between the copy and the kill the records are written over with others of the same length, and the log is
        // copied into the file, rather than more added.
        bool inPlace = false;
    };
    for (const Case& each :
         {Case{"replaced, then a stop", true, false}, Case{"replaced, then a kill", true, true},
          Case{"a kill alone", false, true}, Case{"a kill, then a copy of the folder", false, true, true},
          Case{"a kill, then a copy written back over the file", false, true, false, true},
          Case{"records written in place, a kill, then a copy written back over the file", false, true, false, true,
               true}}) {
        SCOPED_TRACE(each.name);
        const TemporaryFolder parent;
        const Path folder = parent / "data";
        std::filesystem::create_directories(folder);
        const Path file = folder / "server.db";
        auto database = std::make_unique<Database>(folder);
        const std::string record(2000, 'r');
        const auto write = [&](const char* prefix) {
            for (int i = 0; i < 100; ++i) {
                database->Run("INSERT INTO players (id, name, record) VALUES (?, 'Ana', ?)",
                              {Format("{0}{1}", prefix, 100 + i), Database::Blob{record}});
            }
        };
        write("early");
        if (each.inPlace) {
            CopyFileOnceItHolds(file, folder / "copy.db", 100);
        } else if (each.replaced || each.restored) {
            CopyDatabase(file, folder / "copy.db");
        }
        const std::string rewritten(record.size(), 'u');
        if (each.inPlace) {
            for (int i = 0; i < 100; ++i) {
                database->Run("UPDATE players SET record = ? WHERE id = ?",
                              {Database::Blob{rewritten}, Format("early{0}", 100 + i)});
            }
            // The thread that copies the log into the file does so within moments.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!ContainsText(ReadFile(file), rewritten) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_TRUE(ContainsText(ReadFile(file), rewritten)) << "the log was not copied into the file";
        } else {
            write("late");
        }
        if (each.replaced) {
            std::filesystem::rename(folder / "copy.db", file);
            EXPECT_THROW(write("after"), IoException);
            // Readers opened now, and the copying of the log, which runs every quarter of a second, must keep to the
            // file that the server had.
            std::vector<std::jthread> readers;
            for (int i = 0; i < 4; ++i) {
                readers.emplace_back([&] { database->Read("SELECT count(*) FROM players"); });
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
        // What a killed server leaves: the files as they stand, without what its stop would do. It is taken between
        // copies of the log into the file, which end once the log is all in: a kill during one leaves a journal that
        // the next start cannot tell from the file's own, and applies.
        const Path lock = folder / "server.lock";
        std::map<Path, std::string> left;
        for (std::string word; each.killed && (left.empty() || left[lock] != word || ContainsText(word, "copying"));) {
            word = ReadFile(lock);
            left.clear();
            for (const char* ending : {"", "-wal", "-shm"}) {
                const Path companion = Path(file) += ending;
                if (std::filesystem::exists(companion)) left[companion] = ReadFile(companion);
            }
            left[lock] = ReadFile(lock);
        }
        database.reset();
        for (const auto& [path, bytes] : left) {
            std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        }
        if (each.restored) std::ofstream(file, std::ios::binary | std::ios::trunc) << ReadFile(folder / "copy.db");
        const Path opened = each.folderCopied ? parent / "copy" : folder;
        if (each.folderCopied) std::filesystem::copy(folder, opened);

        const test::LogCapture log;
        Database reopened(opened);
        const auto count = [&](const char* prefix) {
            return Parse<int>(
                reopened.Read("SELECT count(*) FROM players WHERE id LIKE ?", {Format("{0}%", prefix)})[0][0]);
        };
        EXPECT_EQ(reopened.Read("PRAGMA integrity_check")[0][0], "ok");
        EXPECT_EQ(std::tuple(count("early"), count("late"), count("after")),
                  std::tuple(100, each.replaced || each.restored || each.inPlace ? 0 : 100, 0));
        // The copy put back is opened whole, not as a mix of its pages and the log's.
        EXPECT_EQ(reopened.Read("SELECT count(*) FROM players WHERE id LIKE 'early%' AND record = ?",
                                {Database::Blob{record}}),
                  std::vector<Database::Row>{{"100"}});
        EXPECT_EQ(std::filesystem::exists(opened / "server.db-wal.bad"), each.replaced || each.restored);
        EXPECT_EQ(log.Has("belongs to the file that stood there before it"), each.replaced);
        EXPECT_EQ(log.Has("a copy of it was put back over it: it is kept aside as " +
                          (opened / "server.db-wal.bad").string()),
                  each.restored);
    }
}

}  // namespace
}  // namespace kinfolds::server
