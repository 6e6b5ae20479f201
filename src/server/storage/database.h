#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "base/files.h"
#include "base/owner.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kinfolds::server {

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

    explicit Database(const Path& folder);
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
