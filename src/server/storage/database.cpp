#include "server/storage/database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <condition_variable>

#include "base/console.h"
#include "base/exceptions.h"
#include "base/format.h"
#include "base/numbers.h"

namespace kinfolds::server {
namespace {

constexpr const char* kFile = "server.db";

// A commit survives the process being killed as soon as it is made, and a power cut once the log is synced, which the
// library leaves to the sync thread; it syncs on its own only when it copies the log into the file.
constexpr const char* kSchema = R"(
    PRAGMA journal_mode = WAL;
    PRAGMA synchronous = NORMAL;
    PRAGMA journal_size_limit = 67108864;
    CREATE TABLE IF NOT EXISTS accounts (
        id TEXT PRIMARY KEY, salt TEXT NOT NULL, secret_hash TEXT NOT NULL, login_hash TEXT UNIQUE,
        session_id INTEGER NOT NULL DEFAULT 0, session_hash TEXT, next_packet INTEGER NOT NULL DEFAULT 1,
        last_reply BLOB, last_refusal TEXT);
    CREATE TABLE IF NOT EXISTS players (id TEXT PRIMARY KEY, name TEXT NOT NULL, record BLOB NOT NULL);
    CREATE INDEX IF NOT EXISTS players_by_name ON players (name);
    CREATE TABLE IF NOT EXISTS kinfolds (id TEXT PRIMARY KEY, name TEXT NOT NULL COLLATE NOCASE, record BLOB NOT NULL);
    CREATE TABLE IF NOT EXISTS kinfold_looks (id TEXT PRIMARY KEY, skeleton TEXT NOT NULL);
    CREATE INDEX IF NOT EXISTS kinfold_looks_by_skeleton ON kinfold_looks (skeleton);
    CREATE TABLE IF NOT EXISTS proposals (
        kind INTEGER, kinfold_id TEXT, player_id TEXT, status INTEGER NOT NULL, sent_at INTEGER NOT NULL,
        PRIMARY KEY (kind, kinfold_id, player_id));
)";

// Every column that the server reads or writes, table by table. The schema above adds a missing table but cannot
// add a missing column.
constexpr std::array kColumnsInUse = {
    "SELECT id, salt, secret_hash, login_hash, session_id, session_hash, next_packet, last_reply, last_refusal "
    "FROM accounts LIMIT 0",
    "SELECT id, name, record FROM players LIMIT 0",
    "SELECT id, name, record FROM kinfolds LIMIT 0",
    "SELECT id, skeleton FROM kinfold_looks LIMIT 0",
    "SELECT kind, kinfold_id, player_id, status, sent_at FROM proposals LIMIT 0",
};

void BindParameter(sqlite3_stmt* statement, int position, const Database::Value& value) {
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
        sqlite3_bind_int64(statement, position, *number);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        sqlite3_bind_text64(statement, position, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
    } else {
        const std::string& bytes = std::get<Database::Blob>(value).bytes;
        sqlite3_bind_blob64(statement, position, bytes.data(), bytes.size(), SQLITE_STATIC);
    }
}

// Of the file at the path, when it is the one named. Only before the library opens the file: closing a descriptor of
// a file drops every lock that the process holds on it, the library's too.
std::optional<LockFile::At> ContentsOfFile(const Path& file, const Database::Identity& identity) {
    const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return std::nullopt;
    struct statx status{};
    std::optional<LockFile::At> contents;
    if (statx(descriptor, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME | STATX_SIZE, &status) == 0 &&
        S_ISREG(status.stx_mode) && IdentityOf(status) == identity) {
        contents = ContentsOf(status.stx_size, [&](std::string& bytes) {
            return pread(descriptor, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
        });
    }
    close(descriptor);
    return contents;
}

// The file that the connection has open, as the library has it.
sqlite3_file* FileOf(sqlite3* connection) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(connection, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return nullptr;
    return file;
}

}  // namespace

// The steps of a start, each before the next can touch the file: the folder's lock, the journal and whatever stands in
// the place of the file's companions, the file opened and named, its shape and its check, then the threads that sync
// and copy its log.
Database::Database(const Path& folder) : m_file(folder / kFile) {
    RequireWritableFolder(folder);
    m_lock.emplace(folder);
    KeepAsideJournalOfAnother();
    KeepAsideFoldersInTheWay();
    m_connection = Open(true);
    // Named before the library reads the file, and so before any of its log can reach the disk.
    const auto identity = IdentityOf(m_file);
    if (!identity) throw IoException(Format("The server's database {0} vanished as it was opened.", m_file.string()));
    m_identity = *identity;
    // The file itself is written only as it is made, or turned to keep a log: what it holds is said once that is done,
    // and what was said of this very file still holds until then.
    const auto word = m_lock->Read();
    if (!word || word->owner != m_identity) m_lock->Require({m_identity, LockFile::Copying{}}, true);
    Shape();
    Check();
    m_generation = static_cast<std::uint32_t>(Parse<std::int64_t>(Run("PRAGMA user_version")[0][0]));
    WatchTheLog();
    // Opened now, while the file is surely the one just checked: opened later, it could open a file put in its place,
    // and copy this file's log into that one.
    m_copier = Open();
    // A connection knows of the log only once it has read the file.
    Run(m_copier, "SELECT count(*) FROM sqlite_master", {});
    // The journal there now, if any, belongs to the file as it stands on the disk.
    if (const auto contents = SyncFile() ? Contents() : std::nullopt;
        contents && (!word || word->owner != m_identity || word->contents != LockFile::Contents(*contents)))
        m_lock->Require({m_identity, *contents}, true);
    m_syncs = std::jthread([this](const std::stop_token& stop) { Sync(stop); });
    m_checkpoints = std::jthread([this](const std::stop_token& stop) { Checkpoint(stop); });
}

// The log is copied into the file on a thread of its own, so that commits rarely wait for that; see Checkpoint.
void Database::WatchTheLog() {
    sqlite3_wal_hook(
        m_connection.handle.get(),
        [](void* self, sqlite3* connection, const char*, int pages) {
            if (pages >= kLogPagesToRestart) {
                // Only what that thread has not copied yet is left to copy, once it is done.
                auto& database = *static_cast<Database*>(self);
                const std::scoped_lock copying(database.m_copying);
                database.CopyLog(connection, SQLITE_CHECKPOINT_RESTART);
            } else if (pages >= kLogPagesToCopy) {
                auto& database = *static_cast<Database*>(self);
                {
                    const std::scoped_lock lock(database.m_logMutex);
                    database.m_logLong = true;
                }
                database.m_logGrew.notify_one();
            }
            return SQLITE_OK;
        },
        this);
}

// A folder in the place of the log or its index holds nothing of the game, yet the library cannot open the file beside
// it: only the folder is kept aside, and the saved game opens as it was last copied into its file. Whatever else stands
// there (a link that leads in a circle, say) is for the library to open or to refuse, with its reason and the file's
// name. A folder in the file's own place the library cannot open either; kept aside as a damaged file is, it leaves the
// built-in server a fresh start.
void Database::KeepAsideFoldersInTheWay() {
    std::error_code unknown;
    for (const char* ending : {"-wal", "-shm"}) {
        const Path companion = Path(m_file) += ending;
        if (std::filesystem::is_directory(companion, unknown))
            std::filesystem::rename(companion, FreeAsideName(companion));
    }
    if (std::filesystem::is_directory(m_file, unknown))
        throw DamagedDatabaseException(
            Format("The server's database {0} is damaged: a folder stands in its place.", m_file.string()));
}

// The tables that the server needs, kept in a log of changes that the sync thread syncs: a file system that cannot
// share the log's index would leave a journal of another kind, which each commit would have to sync itself.
void Database::Shape() {
    if (sqlite3_exec(m_connection.handle.get(), kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(m_connection.handle.get());
    if (const auto mode = Run("PRAGMA journal_mode"); mode.empty() || mode[0][0] != "wal")
        throw IoException(
            Format("The server's database {0} cannot keep a log of changes on this file system.", m_file.string()));
    sqlite3_file_control(m_connection.handle.get(), "main", SQLITE_FCNTL_JOURNAL_POINTER, &m_log);
    if (!m_log || !m_log->pMethods)
        throw IoException(Format("The server's database {0} has no log of changes open.", m_file.string()));
}

// A file cut short or overwritten in part can still open; the check reads every page once, and also finds an index
// that has lost a row, which would leave a player or a login unfound on every start. For a saved game's few pages that
// costs a fraction of a millisecond more than reading the pages alone. A database of another version or of another
// program may lack a column: it is refused here, naming the column, rather than opening and then failing every packet
// that comes to need it.
void Database::Check() {
    const auto verdict = Run("PRAGMA integrity_check(1)");
    if (verdict.empty() || verdict[0][0] != "ok")
        throw DamagedDatabaseException(Format("The server's database {0} is damaged: {1}.", m_file.string(),
                                              verdict.empty() ? "it cannot be checked" : verdict[0][0]));
    for (const char* columns : kColumnsInUse) {
        Run(columns);
    }
}

// What is still to sync is synced before the connections close.
Database::~Database() {
    m_checkpoints.request_stop();
    if (m_checkpoints.joinable()) m_checkpoints.join();
    m_syncs.request_stop();
    if (m_syncs.joinable()) m_syncs.join();
    const auto there = IdentityOf(m_file);
    if (there && *there != m_identity) {
        LeaveJournal();
    } else if (m_failed || m_copyFailed) {
        KeepLog();
    } else if (there) {
        // The last connection to close copies the log into the file.
        m_lock->Write({m_identity, LockFile::Copying{}}, true);
    }
}

// The library would take a journal at the file's path for the file's own, whatever file stands there now, and copy
// pages of another database into it. A copy written back over the file keeps the file's number and time of making, but
// not what the file held when the log was last copied into it: its size, its first page, or the generation that each
// copy of the log moves, which stands in that page, differ.
void Database::KeepAsideJournalOfAnother() {
    const auto word = m_lock->Read();
    if (!word) return;
    const auto there = IdentityOf(m_file);
    const bool replaced = there != word->owner;
    const auto contents = replaced ? std::nullopt : ContentsOfFile(m_file, *there);
    const auto* copied = std::get_if<LockFile::At>(&word->contents);
    const bool restored = copied && contents && *contents != *copied;
    if (!replaced && !restored) return;
    constexpr std::array kEndings = {"-wal", "-shm"};
    std::error_code unknown;
    const bool present = std::ranges::any_of(kEndings, [&](const char* ending) {
        return std::filesystem::symlink_status(Path(m_file) += ending, unknown).type() !=
               std::filesystem::file_type::not_found;
    });
    if (!present) return;
    const Path aside = FreeAsideName(m_file, {"-wal", "-shm"});
    const std::string suffix = aside.string().substr(m_file.string().size());
    for (const char* ending : kEndings) {
        const Path companion = Path(m_file) += ending;
        if (std::filesystem::symlink_status(companion, unknown).type() != std::filesystem::file_type::not_found)
            std::filesystem::rename(companion, Path(companion) += suffix);
    }
    const char* whose = replaced ? "belongs to the file that stood there before it, which was replaced"
                                 : "belongs to the file as it was before a copy of it was put back over it";
    Console::Warning(Format(
        "The journal beside the server's database {0} {1}: it is kept aside as {2} and {3}, and the database opens "
        "without it.",
        m_file.string(), whose, (Path(m_file) += std::string("-wal") + suffix).string(),
        (Path(m_file) += std::string("-shm") + suffix).string()));
}

void Database::LeaveJournal() {
    const auto leave = [](Connection& connection) {
        if (!connection.handle) return;
        int persist = 1;
        sqlite3_file_control(connection.handle.get(), "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
        // Else the log that stays would be cut to nothing.
        sqlite3_exec(connection.handle.get(), "PRAGMA journal_size_limit = -1", nullptr, nullptr, nullptr);
    };
    leave(m_connection);
    leave(m_copier);
    for (const auto& reader : m_readers) {
        leave(*reader);
    }
    Console::Warning(
        Format("Another file stands in the place of the server's database {0}: it is left as it is, "
               "with the journal beside it, which belongs to the file that the server had. The next "
               "start keeps that journal aside and opens the file that stands there.",
               m_file.string()));
}

void Database::KeepLog() {
    for (Connection* connection : {&m_connection, &m_copier}) {
        if (connection->handle)
            sqlite3_db_config(connection->handle.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    for (const auto& reader : m_readers) {
        sqlite3_db_config(reader->handle.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    Console::Warning(
        Format("The log of the server's database {0} is left beside it, not copied into it, since the disk failed to "
               "take a sync: the next start applies what of it the disk kept.",
               m_file.string()));
}

void Database::NoteCommit() {
    {
        const std::scoped_lock lock(m_syncMutex);
        ++m_commits;
    }
    m_committed.notify_one();
}

// What is on the disk is answered as saved only while its file stands at its path: a file put in its place, which a
// restart opens, holds none of it.
void Database::AwaitSaved() {
    {
        std::unique_lock lock(m_syncMutex);
        const std::uint64_t commits = m_commits;
        m_synced.wait(lock, [&] { return m_commitsSynced >= commits || m_failed; });
        if (m_commitsSynced < commits) throw IoException(m_unsaved);
    }
    RequireAtItsPath();
}

void Database::WhenSaved(std::function<void(std::exception_ptr)> then) {
    std::exception_ptr failure;
    {
        const std::scoped_lock lock(m_syncMutex);
        if (m_commitsSynced < m_commits && !m_failed) {
            m_waiting.emplace(m_commits, std::move(then));
            return;
        }
        if (m_commitsSynced < m_commits) failure = std::make_exception_ptr(IoException(m_unsaved));
    }
    if (!failure && (m_lost || IdentityOf(m_file) != m_identity)) {
        m_lost = true;
        failure = std::make_exception_ptr(LostFile());
    }
    then(failure);
}

// One sync at a time, of whatever is committed when it starts; the commits made while it runs wait for the next.
void Database::Sync(const std::stop_token& stop) {
    for (;;) {
        std::unique_lock lock(m_syncMutex);
        if (!m_committed.wait(lock, stop, [&] { return m_commitsSynced < m_commits && !m_failed; })) return;
        const std::uint64_t covered = m_commits;
        lock.unlock();
        const int result = m_log->pMethods->xSync(m_log, SQLITE_SYNC_NORMAL);
        // Stored at once, before anything else touches the disk: a copy that started after the failure could sync the
        // log through a descriptor of its own, which the system tells of a lost write no more than once, and take
        // pages that never reached the disk into the file. Copies look for it under the lock that they take, so one
        // that takes the lock after this copies nothing; one under way ends before the failure is told.
        if (result != SQLITE_OK) {
            const std::string unsaved = Format(
                "The server's database {0} cannot be saved to its disk: {1}. What it took since its "
                "last sync may be lost, and nothing more is saved until the server starts again.",
                m_file.string(), sqlite3_errstr(result));
            lock.lock();
            m_unsaved = unsaved;
            m_failed = true;
            lock.unlock();
            const std::scoped_lock copying(m_copying);
        }
        // A commit made before another file was put in its place is in the log of the file replaced.
        const bool inPlace = !m_lost && IdentityOf(m_file) == m_identity;
        lock.lock();
        std::exception_ptr failure;
        auto done = m_waiting.end();
        if (result == SQLITE_OK) {
            m_commitsSynced = covered;
            done = m_waiting.upper_bound(covered);
            if (!inPlace) {
                m_lost = true;
                failure = std::make_exception_ptr(LostFile());
            }
        } else {
            failure = std::make_exception_ptr(IoException(m_unsaved));
        }
        std::vector<std::function<void(std::exception_ptr)>> answers;
        for (auto waiting = m_waiting.begin(); waiting != done; waiting = m_waiting.erase(waiting)) {
            answers.push_back(std::move(waiting->second));
        }
        lock.unlock();
        m_synced.notify_all();
        if (result != SQLITE_OK) Console::Error(m_unsaved);
        for (const auto& answer : answers) {
            answer(failure);
        }
    }
}

Path Database::KeepAside(const Path& folder) {
    const Path main = folder / kFile;
    const Path aside = FreeAsideName(main, {"", "-wal", "-shm"});
    const std::string suffix = aside.string().substr(main.string().size());
    for (const char* ending : {"", "-wal", "-shm"}) {
        const Path file = folder / (std::string(kFile) + ending);
        std::error_code missing;
        if (!std::filesystem::exists(file, missing)) continue;
        std::filesystem::rename(file, Path(file) += suffix);
    }
    return aside;
}

// Only the first connection may make the file: one made later, in a folder made anew where the first stood, would hold
// none of the saved games.
Database::Connection Database::Open(bool create) const {
    sqlite3* handle = nullptr;
    const int opened =
        sqlite3_open_v2(m_file.c_str(), &handle, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0), nullptr);
    Connection connection{{handle, sqlite3_close}, {}};
    if (opened != SQLITE_OK) Fail(handle, m_file);
    // Only while the log starts over does a reader wait.
    constexpr int kWaitMilliseconds = 10'000;
    sqlite3_busy_timeout(handle, kWaitMilliseconds);
    return connection;
}

// The log starts over only once all of it is in the file, and a commit then finds that no reader still needs it.
// Commits go on while this thread copies it, so under load that copy is never complete: a writer that finds the log
// long copies the last of it, with the other writers held, and waits for the readers of older states, which are brief.
void Database::Checkpoint(const std::stop_token& stop) {
    constexpr auto kEvery = std::chrono::milliseconds(250);
    while (!stop.stop_requested()) {
        {
            std::unique_lock lock(m_logMutex);
            m_logGrew.wait_for(lock, stop, kEvery, [&] { return m_logLong; });
            m_logLong = false;
        }
        const std::scoped_lock copying(m_copying);
        CopyLog(m_copier.handle.get(), SQLITE_CHECKPOINT_PASSIVE);
    }
}

// Nothing is copied once a sync has failed: the log may hold pages that never reached the disk, and the file, whole as
// it stands, must not take them. Each copy first moves the generation, in a transaction of its own, so that the file's
// first page changes with every copy: a copy of the file taken before it and written back over the file after it is
// known by that page even when the copy took only records changed in place. The lock file says that a copy may be
// under way before the file is written, and what the file holds once the copy is on the disk; a copy that leaves some
// of the log uncopied is synced here, since the library syncs the file only once all of it is in. A file that fails to
// take a copy or its sync is copied into no more, and the writers report what else is wrong with it.
void Database::CopyLog(sqlite3* connection, int mode) {
    std::uint64_t commits = 0;
    {
        const std::scoped_lock lock(m_syncMutex);
        commits = m_commits;
    }
    if (m_failed || m_copyFailed || commits == m_commitsCopied || !MoveGeneration() ||
        !m_lock->Write({m_identity, LockFile::Copying{}}, false) || m_failed)
        return;
    int logged = 0;
    int copied = 0;
    const int result = sqlite3_wal_checkpoint_v2(connection, nullptr, mode, &logged, &copied);
    if ((result & 0xff) == SQLITE_IOERR || !SyncFile()) {
        m_copyFailed = true;
        Console::Error(Format(
            "The server's database {0} cannot take its log: {1}. The log is kept beside it, and "
            "the next start copies it in.",
            m_file.string(), (result & 0xff) == SQLITE_IOERR ? sqlite3_errstr(result) : "its disk failed a sync"));
        return;
    }
    if (result == SQLITE_OK && logged == copied) m_commitsCopied = commits;
    if (const auto contents = Contents()) m_lock->Write({m_identity, *contents}, false);
}

// Written by the copying connection, which the writer never holds up for long: a writer that finds the log long waits
// for the copy. It is no commit of the game's: the copy syncs it with the rest of the log.
bool Database::MoveGeneration() {
    const std::uint32_t next = m_generation + 1;
    const std::string move = Format("PRAGMA user_version = {0}", static_cast<std::int32_t>(next));
    if (sqlite3_exec(m_copier.handle.get(), move.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    m_generation = next;
    return true;
}

bool Database::SyncFile() {
    sqlite3_file* file = FileOf(m_copier.handle.get());
    return file && file->pMethods->xSync(file, SQLITE_SYNC_NORMAL) == SQLITE_OK;
}

std::optional<LockFile::At> Database::Contents() {
    sqlite3_file* file = FileOf(m_copier.handle.get());
    sqlite3_int64 size = 0;
    if (!file || file->pMethods->xFileSize(file, &size) != SQLITE_OK || size < 0) return std::nullopt;
    return ContentsOf(static_cast<std::uint64_t>(size), [&](std::string& bytes) {
        return file->pMethods->xRead(file, bytes.data(), static_cast<int>(bytes.size()), 0) == SQLITE_OK;
    });
}

// Says which file, since the library's own reasons ("unable to open database file") do not. A connection that
// could not open its file no longer knows the file's name, so its opener gives it.
void Database::Fail(sqlite3* connection, const Path& opening) {
    const int code = sqlite3_errcode(connection) & 0xff;
    std::string reason = sqlite3_errmsg(connection);
    // "unable to open database file" alone leaves the player to guess whether the file is missing or forbidden.
    if (const int error = connection ? sqlite3_system_errno(connection) : 0; code == SQLITE_CANTOPEN && error != 0)
        reason += Format(" ({0})", std::generic_category().message(error));
    const char* known = connection && opening.empty() ? sqlite3_db_filename(connection, "main") : nullptr;
    const std::string file = known ? known : opening.string();
    const std::string database = file.empty() ? "The server's database" : Format("The server's database {0}", file);
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
        throw DamagedDatabaseException(Format("{0} is damaged: {1}.", database, reason));
    throw IoException(Format("{0} cannot be used: {1}.", database, reason));
}

sqlite3_stmt* Database::Prepare(Connection& connection, const char* sql) {
    Owned<sqlite3_stmt>& known = connection.statements[sql];
    if (!known) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(connection.handle.get(), sql, -1, &statement, nullptr) != SQLITE_OK)
            Fail(connection.handle.get());
        known = {statement, sqlite3_finalize};
    }
    return known.get();
}

void Database::RequireInPlace() {
    if (m_failed) {
        const std::scoped_lock lock(m_syncMutex);
        throw IoException(m_unsaved);
    }
    RequireAtItsPath();
}

void Database::RequireAtItsPath() {
    if (!m_lost && IdentityOf(m_file) == m_identity) return;
    m_lost = true;
    throw LostFile();
}

IoException Database::LostFile() const {
    return IoException(
        Format("The server's database {0} is no longer where it was: its folder was removed, or another "
               "file put in its place, while the server ran. Nothing more is saved until the server "
               "starts again with its folder.",
               m_file.string()));
}

// A write outside a transaction commits as it runs, so its file is looked at before and after.
std::vector<Database::Row> Database::Run(const char* sql, const std::vector<Value>& parameters) {
    const std::scoped_lock lock(m_mutex);
    const bool committing = m_depth == 0 && !sqlite3_stmt_readonly(Prepare(m_connection, sql));
    if (committing) RequireInPlace();
    std::vector<Row> rows = Run(m_connection, sql, parameters);
    if (committing) {
        NoteCommit();
        RequireInPlace();
    }
    return rows;
}

// Once the file is lost, a reader opened now would find nothing, or another file: the writing connection still has
// the file as it was.
std::vector<Database::Row> Database::Read(const char* sql, const std::vector<Value>& parameters) {
    if (m_writing == std::this_thread::get_id() || m_lost) return Run(sql, parameters);
    std::unique_ptr<Connection> reader;
    {
        const std::scoped_lock lock(m_readersMutex);
        if (!m_readers.empty()) {
            reader = std::move(m_readers.back());
            m_readers.pop_back();
        }
    }
    // The file is looked at before and after the opening, so that it is the one opened: a connection opened on a file
    // put in its place would read this file's log as that file's, and could copy it there. One that has read nothing
    // has touched nothing.
    if (!reader) {
        if (IdentityOf(m_file) != m_identity) {
            m_lost = true;
            return Run(sql, parameters);
        }
        reader = std::make_unique<Connection>(Open());
        if (IdentityOf(m_file) != m_identity) {
            m_lost = true;
            return Run(sql, parameters);
        }
    }
    std::vector<Row> rows = Run(*reader, sql, parameters);
    const std::scoped_lock lock(m_readersMutex);
    m_readers.push_back(std::move(reader));
    return rows;
}

std::vector<Database::Row> Database::Run(Connection& connection, const char* sql,
                                         const std::vector<Value>& parameters) {
    const Owned<sqlite3_stmt> statement(Prepare(connection, sql), sqlite3_reset);
    for (int position = 1; const Value& value : parameters) {
        BindParameter(statement.get(), position++, value);
    }
    std::vector<Row> rows;
    for (int step; (step = sqlite3_step(statement.get())) != SQLITE_DONE;) {
        if (step != SQLITE_ROW) Fail(connection.handle.get());
        Row& row = rows.emplace_back();
        for (int column = 0; column < sqlite3_column_count(statement.get()); ++column) {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement.get(), column));
            row.emplace_back(bytes ? std::string(bytes, sqlite3_column_bytes(statement.get(), column)) : "");
        }
    }
    return rows;
}

// The outermost takes the write lock at once: one that read first could not wait for it, since waiting might then
// never end.
void Database::Transaction(const Action& work) {
    const std::scoped_lock lock(m_mutex);
    const std::thread::id outer = m_writing;
    const bool nested = m_depth > 0;
    m_writing = std::this_thread::get_id();
    ++m_depth;
    Run(nested ? "SAVEPOINT work" : "BEGIN IMMEDIATE");
    try {
        work();
        if (!nested) RequireInPlace();
        Run(nested ? "RELEASE work" : "COMMIT");
    } catch (...) {
        // After some failures SQLite has already rolled everything back, and this has nothing to do.
        sqlite3_exec(m_connection.handle.get(), nested ? "ROLLBACK TO work; RELEASE work" : "ROLLBACK", nullptr,
                     nullptr, nullptr);
        --m_depth;
        m_writing = outer;
        throw;
    }
    --m_depth;
    m_writing = outer;
    if (nested) return;
    NoteCommit();
    // The file may have gone while it was written.
    RequireInPlace();
}

}  // namespace kinfolds::server
