#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace kinfolds {

using Path = std::filesystem::path;

enum class FileAccess { Everyone, OwnerOnly };

// The whole file, or nothing when it is missing or cannot be read.
std::optional<std::string> TryReadFile(const Path& path);
// As TryReadFile, but throws IoException.
std::string ReadFile(const Path& path);
// The whole file, or nothing when there is nothing of that name. Something there that cannot be read, such as a folder
// or a file that its owner keeps from us, throws IoException: saving over it may lose what it holds.
std::optional<std::string> ReadFileIfPresent(const Path& path);
// The name under which a damaged file is kept aside: "<name>.bad", or "<name>.bad.2" and on when an earlier one is kept
// there already, so that keeping one aside never replaces another. The first free one for every ending given, so that
// a file and its companions ("-wal", "-shm") are kept under one number.
Path FreeAsideName(const Path& path, std::initializer_list<std::string_view> endings = {""});

// Replaces the file in one step, making its folder if need be: a reader, or a start after a kill, finds the old
// content or the new and never a mixture. Throws IoException.
void WriteFileAtomically(const Path& path, std::string_view content, FileAccess access = FileAccess::Everyone);
// Whether a file of that name is the draft that WriteFileAtomically writes beside its file, "<name>.<thread>.tmp". A
// process killed while writing leaves its draft behind.
bool IsDraftName(std::string_view fileName);
void AppendToFile(const Path& path, std::string_view content);

// What a folder must have free for a start to go ahead: enough for the saved records, the caches and the server's
// database to grow for a while.
constexpr std::uintmax_t kLeastFreeBytes = 16 << 20;

// Makes the folder and proves that it can be written to, and that its disk has room. Throws IoException with a line fit
// for the player.
void RequireWritableFolder(const Path& folder, std::uintmax_t leastFreeBytes = kLeastFreeBytes);

// build/<preset>/share: assets/, data/ and tests/ as in the repository, resources/ and rendered/ as the build made
// them.
const Path& ShareFolder();

// $XDG_DATA_HOME/kinfolds, or the same under ~/.local/share.
Path DefaultDataFolder();
// $HOME, or the account's own folder when it is unset or empty.
Path HomeFolder();

// A new empty folder that is removed, with its content, when this ends.
class TemporaryFolder {
public:
    TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    const Path& Location() const { return m_path; }
    Path operator/(const Path& relative) const { return m_path / relative; }

private:
    Path m_path;
};

}  // namespace kinfolds
