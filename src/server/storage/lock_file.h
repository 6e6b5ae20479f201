#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "base/files.h"

struct statx;

namespace kinfolds::server {

// What tells one file from another that takes its name: a file put in the place of another has another number, or
// when its number was free again, was made at another time.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    std::int64_t madeSeconds = 0;
    std::uint32_t madeNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const struct statx& status);
// That of the file at the path; none when nothing stands there. A file system that keeps no time of making gives 0.
std::optional<FileIdentity> IdentityOf(const Path& file);

// A data folder's lock file, which one Database at a time holds, and its word on the journal beside the database file:
// the file that the journal belongs to and, unless a copy of the log into that file may be under way, what the last
// copy left in the file on the disk. It holds one line, "journal-of DEVICE NUMBER SECONDS NANOSECONDS in DEVICE NUMBER
// SECONDS NANOSECONDS", the file that the journal belongs to and the lock file itself, then "copying" or "at SIZE
// DIGEST GENERATION end". In a copy of the whole folder neither is the file that the line names, and the journal,
// copied with its file, is that file's own. A line without the last words, cut short by a power cut, says nothing of
// the file's contents, and the journal is then trusted; one of a server before generations ends "at SIZE DIGEST end",
// and since that server never moved the generation from 0, it reads as generation 0.
class LockFile {
public:
    // A copy of the log may be on its way into the file: what it holds is not known.
    struct Copying {
        bool operator==(const Copying&) const = default;
    };
    // The file's size, the SHA-256 of its first page, and the generation that stands in that page.
    struct At {
        std::uint64_t size = 0;
        std::string digest;
        std::uint32_t generation = 0;
        bool operator==(const At&) const = default;
    };
    using Contents = std::variant<Copying, At>;
    struct Word {
        FileIdentity owner;
        Contents contents;
        bool operator==(const Word&) const = default;
    };

    // Opens the folder's lock file and takes its lock. Throws IoException, saying why, when it cannot be opened or
    // another process holds it. A pipe in its place is said at once rather than waited on.
    explicit LockFile(const Path& folder);
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;
    ~LockFile();

    // The word written in this very lock file: none when there is none, or when it was written in another.
    std::optional<Word> Read() const;
    // Writes the word over the last and syncs it, and when told, the folder as well, since the lock file may be new.
    // Says whether it could; errno says why not.
    bool Write(const Word& word, bool withFolder) const;
    // Writes and syncs it, or throws IoException naming the lock file.
    void Require(const Word& word, bool withFolder) const;

    static std::string Line(const Word& word, const FileIdentity& lock);
    // Only a line written in the lock file named is a word: one copied with the folder speaks of other files.
    static std::optional<Word> Parse(const std::string& text, const FileIdentity& lock);

private:
    Path m_path;
    int m_descriptor = -1;
};

// The file's size, the digest of its first page and the generation in it, read through `read(bytes)`, which fills the
// bytes from the file's start and says whether it could. The first page holds the header, with the count of pages and
// of free ones and the generation, and the root of the schema. Only a copy of the log changes the file while the server
// has it, so a file that differs from what the last copy left was put there from elsewhere.
std::optional<LockFile::At> ContentsOf(std::uint64_t size, const std::function<bool(std::string& bytes)>& read);

}  // namespace kinfolds::server
