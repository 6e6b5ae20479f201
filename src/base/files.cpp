/*
 * Reads, replaces and appends to files through descriptors, and finds the folders the program
 * works with. Reads and writes pass through OpenFile, which turns system errors into IoException;
 * the Try and IfPresent forms turn some of those cases into an empty result. Replacing a file
 * writes a draft beside it and renames that over the target, and the folder check uses the same
 * path to prove that saving will work.
 */
#include "base/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include <fmt/format.h>

#include "base/exceptions.h"
#include "base/format.h"

namespace kinfolds {
namespace {

[[noreturn]] void FailWithErrno(std::string_view doing, const Path& path) {
    // errno is read before anything else here can change it.
    const std::string reason = std::generic_category().message(errno);
    throw IoException(Format("Cannot {0} {1}: {2}", doing, path.string(), reason));
}

void MakeFolder(const Path& folder) {
    std::error_code error;
    // A bare file name has an empty parent path, which means the current folder and needs no
    // making.
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    if (error) throw IoException(Format("Cannot make the folder {0}: {1}", folder.string(), error.message()));
}

// Owns one descriptor from construction to destruction. Copies are barred because two owners would
// close the same descriptor twice.
class OpenFile {
public:
    OpenFile(const Path& path, int flags, mode_t mode = 0666)
        : m_path(path), m_descriptor(open(path.c_str(), flags | O_CLOEXEC, mode)) {
        if (m_descriptor < 0) FailWithErrno("open", path);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { close(m_descriptor); }

    std::string ReadAll() const {
        std::string content;
        std::array<char, 65536> buffer;
        // Zero is the end of the file and ends the loop. A read interrupted by a signal gives -1,
        // which is not zero, so it is simply tried again.
        while (const ssize_t count = read(m_descriptor, buffer.data(), buffer.size())) {
            if (count < 0 && errno != EINTR) FailWithErrno("read", m_path);
            if (count > 0) content.append(buffer.data(), count);
        }
        return content;
    }

    void WriteAll(std::string_view content) const {
        while (!content.empty()) {
            const ssize_t count = write(m_descriptor, content.data(), content.size());
            if (count < 0 && errno != EINTR) FailWithErrno("write", m_path);
            // One write may take only part of the content, so the rest goes round again.
            if (count > 0) content.remove_prefix(count);
        }
    }

private:
    Path m_path;
    int m_descriptor;
};

}  // namespace

std::string ReadFile(const Path& path) {
    return OpenFile(path, O_RDONLY).ReadAll();
}

std::optional<std::string> ReadFileIfPresent(const Path& path) {
    std::error_code unknown;
    // When the lookup itself fails, absence is not proven, so the read goes ahead and reports the
    // reason.
    if (!std::filesystem::exists(path, unknown) && !unknown) return std::nullopt;
    return ReadFile(path);
}

Path FreeAsideName(const Path& path, std::initializer_list<std::string_view> endings) {
    const auto taken = [&](const std::string& suffix) {
        return std::ranges::any_of(endings, [&](std::string_view ending) {
            std::error_code unknown;
            // A name that cannot be looked up counts as taken. With endings "" and "-wal", an
            // existing "game.db-wal.bad" rules out ".bad" for both, and the result is
            // "game.db.bad.2".
            return std::filesystem::exists(Path(path) += std::string(ending) + suffix, unknown) || unknown;
        });
    };
    std::string suffix = ".bad";
    for (int number = 2; taken(suffix); ++number)
        suffix = Format(".bad.{0}", number);
    return Path(path) += suffix;
}

std::optional<std::string> TryReadFile(const Path& path) {
    // Spares the common missing file an exception. The catch is still needed: a folder can pass
    // this test and then fail to read.
    if (access(path.c_str(), R_OK) != 0) return std::nullopt;
    try {
        return ReadFile(path);
    } catch (const IoException&) {
        return std::nullopt;
    }
}

void WriteFileAtomically(const Path& path, std::string_view content, FileAccess access) {
    MakeFolder(path.parent_path());
    // The draft sits in the target's folder because a rename cannot cross file systems, and the
    // thread id keeps threads writing the same file off each other's drafts.
    const Path draft = Format("{0}.{1}.tmp", path.string(), gettid());
    try {
        // O_TRUNC empties a leftover draft of the same name. The temporary OpenFile closes at the
        // end of this statement, before the rename.
        OpenFile(draft, O_WRONLY | O_CREAT | O_TRUNC, access == FileAccess::OwnerOnly ? 0600 : 0666).WriteAll(content);
        if (rename(draft.c_str(), path.c_str()) != 0) FailWithErrno("replace", path);
    } catch (const IoException&) {
        unlink(draft.c_str());
        throw;
    }
}

bool IsDraftName(std::string_view fileName) {
    constexpr std::string_view Ending = ".tmp";
    if (!fileName.ends_with(Ending)) return false;
    fileName.remove_suffix(Ending.size());
    const std::size_t dot = fileName.rfind('.');
    // "save.json.4711.tmp" passes; "save.tmp" has no number and ".4711.tmp" no file name before
    // it.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == fileName.size()) return false;
    return std::ranges::all_of(fileName.substr(dot + 1), [](char c) { return c >= '0' && c <= '9'; });
}

void AppendToFile(const Path& path, std::string_view content) {
    MakeFolder(path.parent_path());
    // A pipe in the file's place that nothing reads would hold the caller up for good.
    OpenFile(path, O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK).WriteAll(content);
}

void RequireWritableFolder(const Path& folder, std::uintmax_t leastFreeBytes) {
    const Path probe = folder / ".write-test";
    // A start killed while probing leaves its draft behind; only a start probes, so none of them is in use.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".write-test.") && IsDraftName(name)) std::filesystem::remove(entry.path(), ignored);
    }
    try {
        // Also makes the folder when it is missing, so the space check below has something to
        // measure.
        WriteFileAtomically(probe, "ok");
    } catch (const IoException& error) {
        throw IoException(Format("The folder {0} cannot be used. {1}", folder.string(), error.what()));
    }
    unlink(probe.c_str());
    // A nearly full disk takes the probe, and then fails the first save that comes after it.
    std::error_code unknown;
    const std::filesystem::space_info space = std::filesystem::space(folder, unknown);
    // Counts the space open to ordinary users, not what is reserved for root. If it cannot be
    // read, the start goes ahead.
    if (!unknown && space.available < leastFreeBytes) {
        constexpr double kMebibyte = 1 << 20;
        throw IoException(Format("The folder {0} cannot be used: its disk has {1} MiB free, and {2} MiB are needed.",
                                 folder.string(),
                                 fmt::format("{:.1f}", static_cast<double>(space.available) / kMebibyte),
                                 fmt::format("{:.0f}", static_cast<double>(leastFreeBytes) / kMebibyte)));
    }
}

const Path& ShareFolder() {
    // Two levels up from the executable: build/debug/bin/game leads to build/debug/share.
    static const Path s_folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "share";
    return s_folder;
}

Path DefaultDataFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored, as it would depend on the folder the program was started from.
    if (dataHome && *dataHome == '/') return Path(dataHome) / "kinfolds";
    return HomeFolder() / ".local/share/kinfolds";
}

// Without HOME the account's own folder, so that a game started from another folder still finds its saved game.
Path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home != '\0') return home;
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    // A missing account entry also returns 0, but leaves found null. The strings lie in the local
    // buffer, so the returned Path must copy them.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir != '\0')
        return found->pw_dir;
    return ".";
}

TemporaryFolder::TemporaryFolder() {
    std::string name = std::filesystem::temp_directory_path() / "kinfolds-XXXXXX";
    // mkdtemp writes the chosen letters over the X's in place, so name then holds the real folder.
    if (!mkdtemp(name.data())) FailWithErrno("make the folder", name);
    m_path = name;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    // The error code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ignored);
}

}  // namespace kinfolds
