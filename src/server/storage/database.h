#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "base/exceptions.h"
#include "base/files.h"
#include "base/owner.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kinfolds::server {

// The folder's database file is there, but is not a database or is damaged inside.
class DamagedDatabaseException : public IoException {
public:
    using IoException::IoException;
};

// The SQLite file of a data folder. Only one Database at a time, in any process, can have a folder. Values reach
// statements as parameters only. Every failure throws IoException. Not for use by two threads at once.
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
    // Moves the folder's database file, with its journal, to names ending in ".bad", so that the next Database there
    // starts empty. Answers the new name of the file. The folder must have no Database.
    static Path KeepAside(const Path& folder);
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    std::vector<Row> Run(const char* sql, const std::vector<Value>& parameters = {});
    // Keeps all of the work's changes or, when it throws, none. Transactions nest.
    void Transaction(const Action& work);

private:
    template <class T>
    using Owned = std::unique_ptr<T, std::function<void(T*)>>;

    sqlite3_stmt* Prepare(const char* sql);
    [[noreturn]] void Fail() const;

    Owned<std::FILE> m_lock;
    Owned<sqlite3> m_connection;
    std::map<std::string, Owned<sqlite3_stmt>> m_statements;
};

}  // namespace kinfolds::server
