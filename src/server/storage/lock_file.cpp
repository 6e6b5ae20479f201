#include "server/storage/lock_file.h"

#include <fcntl.h>
#include <fmt/ranges.h>
#include <openssl/sha.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <sstream>

#include "base/exceptions.h"
#include "base/format.h"

namespace kinfolds::server {
namespace {

constexpr const char* kName = "server.lock";
constexpr const char* kOwnerWord = "journal-of";
constexpr const char* kContentsWord = "at";
constexpr const char* kCopyingWord = "copying";
constexpr const char* kEndWord = "end";

std::string IdentityText(const FileIdentity& identity) {
    return Format("{0} {1} {2} {3}", identity.device, identity.number, identity.madeSeconds, identity.madeNanoseconds);
}

std::istream& operator>>(std::istream& text, FileIdentity& identity) {
    return text >> identity.device >> identity.number >> identity.madeSeconds >> identity.madeNanoseconds;
}

}  // namespace

FileIdentity IdentityOf(const struct statx& status) {
    FileIdentity identity{makedev(status.stx_dev_major, status.stx_dev_minor), status.stx_ino};
    if (status.stx_mask & STATX_BTIME) {
        identity.madeSeconds = status.stx_btime.tv_sec;
        identity.madeNanoseconds = status.stx_btime.tv_nsec;
    }
    return identity;
}

std::optional<FileIdentity> IdentityOf(const Path& file) {
    struct statx status{};
    if (statx(AT_FDCWD, file.c_str(), 0, STATX_INO | STATX_BTIME, &status) != 0) return std::nullopt;
    return IdentityOf(status);
}

LockFile::LockFile(const Path& folder) : m_path(folder / kName) {
    // A pipe in the lock's place, opened as a file is, would hold the start up for good, waiting for a reader.
    m_descriptor = open(m_path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    // Only a lock that another process holds means that the folder is in use.
    if (m_descriptor < 0) {
        throw IoException(Format("The folder {0} cannot be used. Cannot open {1}: {2}", folder.string(),
                                 m_path.string(), std::generic_category().message(errno)));
    }
    if (flock(m_descriptor, LOCK_EX | LOCK_NB) != 0) {
        close(m_descriptor);
        throw IoException(Format("Another Kinfolds is already using {0}.", folder.string()));
    }
}

LockFile::~LockFile() {
    close(m_descriptor);
}

std::optional<LockFile::Word> LockFile::Read() const {
    struct stat status{};
    if (fstat(m_descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    const auto lock = IdentityOf(m_path);
    const auto text = TryReadFile(m_path);
    if (!lock || !text) return std::nullopt;
    return Parse(*text, *lock);
}

// Written in place, since the lock is held on this very file. The line is written over and then cut to its length; a
// power cut between leaves the one or the other, or one whose last words are cut short and say nothing of the file's
// contents.
bool LockFile::Write(const Word& word, bool withFolder) const {
    const auto lock = IdentityOf(m_path);
    // Gone from its path with its folder, it speaks for no file that a start could find.
    if (!lock) return true;
    const std::string line = Line(word, *lock);
    const bool written = pwrite(m_descriptor, line.data(), line.size(), 0) == static_cast<ssize_t>(line.size()) &&
                         ftruncate(m_descriptor, static_cast<off_t>(line.size())) == 0 && fdatasync(m_descriptor) == 0;
    if (!written || !withFolder) return written;
    const int folder = open(m_path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool folderSynced = folder >= 0 && fsync(folder) == 0;
    if (folder >= 0) close(folder);
    return folderSynced;
}

void LockFile::Require(const Word& word, bool withFolder) const {
    if (!Write(word, withFolder))
        throw IoException(Format("The folder {0} cannot be used. Cannot write {1}: {2}", m_path.parent_path().string(),
                                 m_path.string(), std::generic_category().message(errno)));
}

std::string LockFile::Line(const Word& word, const FileIdentity& lock) {
    const auto* at = std::get_if<At>(&word.contents);
    return Format("{0} {1} in {2} {3}\n", kOwnerWord, IdentityText(word.owner), IdentityText(lock),
                  at ? Format("{0} {1} {2} {3} {4}", kContentsWord, at->size, at->digest, at->generation, kEndWord)
                     : std::string(kCopyingWord));
}

std::optional<LockFile::Word> LockFile::Parse(const std::string& text, const FileIdentity& lock) {
    std::istringstream line(text);
    std::string word;
    std::string in;
    Word parsed;
    FileIdentity writtenIn;
    if (!(line >> word >> parsed.owner >> in >> writtenIn) || word != kOwnerWord || in != "in" || writtenIn != lock)
        return std::nullopt;
    std::string state;
    At at;
    std::string last;
    if (!(line >> state >> at.size >> at.digest >> last) || state != kContentsWord) return parsed;
    if (last == kEndWord) {
        parsed.contents = at;
        return parsed;
    }
    std::string end;
    std::istringstream generation(last);
    if (generation >> at.generation && generation.eof() && line >> end && end == kEndWord) parsed.contents = at;
    return parsed;
}

std::optional<LockFile::At> ContentsOf(std::uint64_t size, const std::function<bool(std::string& bytes)>& read) {
    constexpr std::size_t kHeader = 100;
    constexpr std::size_t kLargestPage = 65536;
    // Where the header keeps the number that the database's owner sets, big-endian.
    constexpr std::size_t kGeneration = 60;
    std::string page(std::min<std::uint64_t>(size, kHeader), '\0');
    if (!read(page)) return std::nullopt;
    LockFile::At at{size};
    if (page.size() == kHeader) {
        std::size_t pageSize = (static_cast<unsigned char>(page[16]) << 8) | static_cast<unsigned char>(page[17]);
        if (pageSize == 1) pageSize = kLargestPage;
        for (std::size_t byte = kGeneration; byte < kGeneration + 4; ++byte) {
            at.generation = (at.generation << 8) | static_cast<unsigned char>(page[byte]);
        }
        page.resize(std::min<std::uint64_t>({size, pageSize, kLargestPage}));
        if (!read(page)) return std::nullopt;
    }
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(page.data()), page.size(), digest.data());
    at.digest = fmt::format("{:02x}", fmt::join(digest, ""));
    return at;
}

}  // namespace kinfolds::server
