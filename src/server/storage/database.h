#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "base/exceptions.h"
#include "base/files.h"
#include "base/owner.h"
#include "server/storage/lock_file.h"

struct sqlite3;
struct sqlite3_file;
struct sqlite3_stmt;

namespace kinfolds::server {

// The folder's database file is there, but is not a database or is damaged inside.
class DamagedDatabaseException : public IoException {
public:
    using IoException::IoException;
};

// The SQLite file of a data folder. Only one Database at a time, in any process, can have a folder. Values reach
// statements as parameters only. Every failure throws IoException. Any thread may call. Writes take turns: a statement,
// or a whole transaction, has the one writing connection to itself while it runs. Reads outside a transaction run side
// by side on connections of their own, and see what was last committed. Most of the log of changes is copied into the
// file on a thread of its own.
//
// A commit is in the log at once, which outlives the process, but on the disk only once the log is synced: a power cut
// or a failing disk takes back what was not. A thread of its own syncs the log whenever it holds commits that are not
// on the disk yet, so one sync covers every commit that came in while the last one ran. Whoever tells a client that
// something is saved first waits for that with AwaitSaved, or hands the answer to WhenSaved. A sync that fails leaves
// unknown what it covered, so every write from then on is refused, saying so, until the server starts again.
//
// A write is answered only once its file is found still standing at its path. When the file is gone from there (its
// folder removed, say) or another file stands in its place, every write from then on is refused with IoException,
// saying so, and reads go on from the file as the server had it. No connection is opened on the file in its place,
// and the journal beside it is left as it was at the stop, since it belongs to the file that was replaced. The folder's
// lock file names the file that its journal belongs to and what that file held when the log was last copied into it,
// and a start that finds the journal of another file, or of this file as it was before a copy of it was put back over
// it, keeps that journal aside rather than let it be applied to the file there now. Each copy of the log moves a
// generation that stands in the file's first page, so that a copy of the file from before it differs there, even when
// the copy wrote only records changed in place. A copy of the whole folder keeps
// its journal. Nothing is answered as saved once another file stands in its place, since a restart would not find it.
//
// Once a sync has failed, the log is no longer copied into the file, nor copied and removed at the stop: pages that
// may never have reached the disk stay out of the file, and the next start applies what of the log the disk kept.
class Database {
public:
    struct Blob {
        std::string bytes;
    };
    using Value = std::variant<std::int64_t, std::string, Blob>;
    // Each column as text or bytes.
    using Row = std::vector<std::string>;

    // Throws DamagedDatabaseException for a file that fails its check.
    explicit Database(const Path& folder);
    // Moves the folder's database file, with its journal, to names ending in ".bad" (".bad.2" and on beside an earlier
    // one), so that the next Database there starts empty. Answers the new name of the file. The folder must have no
    // Database.
    static Path KeepAside(const Path& folder);
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    ~Database();

    const Path& File() const { return m_file; }
    // Whether the file was found gone from its path, or another in its place.
    bool Lost() const { return m_lost; }

    std::vector<Row> Run(const char* sql, const std::vector<Value>& parameters = {});
    // A statement that changes nothing. Within a transaction of this thread it sees the transaction's changes.
    std::vector<Row> Read(const char* sql, const std::vector<Value>& parameters = {});
    // Keeps all of the work's changes or, when it throws, none. Transactions nest. Other threads wait until it ends.
    void Transaction(const Action& work);

    // Waits until every commit made so far is on the disk. Throws IoException when the disk failed to take it.
    void AwaitSaved();
    // Calls `then` once every commit made so far is on the disk, with nothing, or with the IoException that kept it
    // from the disk: at once, or on the thread that syncs the log. It holds up the next sync, so it should be brief.
    void WhenSaved(std::function<void(std::exception_ptr failure)> then);

    // What tells one file from another that takes its name.
    using Identity = FileIdentity;

private:
    template <class T>
    using Owned = std::unique_ptr<T, std::function<void(T*)>>;
    struct Connection {
        Owned<sqlite3> handle;
        std::map<std::string, Owned<sqlite3_stmt>> statements;
    };

    Connection Open(bool create = false) const;
    // Keeps aside a journal that belongs to another file than the one at the path, or to an older state of it.
    void KeepAsideJournalOfAnother();
    void KeepAsideFoldersInTheWay();
    void Shape();
    void Check();
    void WatchTheLog();
    // Syncs the file through the library's own descriptor, and reads what it holds that way: closing another
    // descriptor of the file would drop the library's locks on it.
    bool SyncFile();
    std::optional<LockFile::At> Contents();
    // Copies the log into the file in the library's mode given, with the lock file's word around it. Called with
    // m_copying held.
    void CopyLog(sqlite3* connection, int mode);
    // Moves the generation that stands in the file's first page; says whether it could.
    bool MoveGeneration();
    // Leaves the log beside the file, uncopied, when the connections close.
    void KeepLog();
    // Leaves the journal beside the file as it is when the connections close, rather than copy it into the file and
    // remove it from its path, which may by now be another file's.
    void LeaveJournal();
    void NoteCommit();
    void Sync(const std::stop_token& stop);
    static std::vector<Row> Run(Connection& connection, const char* sql, const std::vector<Value>& parameters);
    static sqlite3_stmt* Prepare(Connection& connection, const char* sql);
    [[noreturn]] static void Fail(sqlite3* connection, const Path& opening = {});
    // Throws when the file that was opened no longer stands at its path, or its disk failed to take a sync.
    void RequireInPlace();
    void RequireAtItsPath();
    IoException LostFile() const;
    void Checkpoint(const std::stop_token& stop);

    // A commit that leaves this much in the log wakes the thread that copies it.
    static constexpr int kLogPagesToCopy = 1000;
    // Past this the writer makes it start over.
    static constexpr int kLogPagesToRestart = 4096;

    Path m_file;
    // That of the file that was opened, which a file put in its place does not have.
    Identity m_identity;
    std::atomic<bool> m_lost = false;
    std::recursive_mutex m_mutex;
    std::atomic<std::thread::id> m_writing;
    int m_depth = 0;
    std::optional<LockFile> m_lock;
    Connection m_connection;
    // The writing connection's log, which the sync thread syncs; the file is opened for as long as the connection.
    sqlite3_file* m_log = nullptr;
    Connection m_copier;
    std::mutex m_readersMutex;
    std::vector<std::unique_ptr<Connection>> m_readers;
    // Held while the log is copied: only one connection at a time can.
    std::mutex m_copying;
    // The commits made before the last copy that left nothing of the log uncopied; none yet, since a log found at the
    // start may hold what is not in the file.
    std::uint64_t m_commitsCopied = std::numeric_limits<std::uint64_t>::max();
    // Set once the file failed to take a copy or its sync: from then on the log stays out of it.
    bool m_copyFailed = false;
    // What the last copy of the log moved the generation to, or the file held at the start. Only copies move it.
    std::uint32_t m_generation = 0;
    std::mutex m_logMutex;
    std::condition_variable_any m_logGrew;
    bool m_logLong = false;
    std::mutex m_syncMutex;
    std::condition_variable_any m_committed;
    std::condition_variable m_synced;
    // Commits are counted as they are made, and a sync covers all those counted before it began.
    std::uint64_t m_commits = 0;
    std::uint64_t m_commitsSynced = 0;
    std::multimap<std::uint64_t, std::function<void(std::exception_ptr)>> m_waiting;
    // Why the disk failed to take a sync, once it has.
    std::string m_unsaved;
    std::atomic<bool> m_failed = false;
    std::jthread m_syncs;
    std::jthread m_checkpoints;
};

}  // namespace kinfolds::server
