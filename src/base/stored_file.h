#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/files.h"

namespace kinfolds {

// The most that a file this game keeps for itself (preferences, credentials, caches, queued events) may hold.
constexpr std::uintmax_t kLongestStoredFile = 64 << 20;

// A file that this game wrote for itself, or nothing when there is nothing of that name (as when a plain file stands
// where its folder should be). What stands in its place may be anything: a pipe, a device, a folder, a link that leads
// in a circle, or a file far longer than any this game writes. None of these is waited on or read past `longest`;
// each throws IoException naming the file, so that the caller can keep it aside or start afresh.
std::optional<std::string> ReadStoredFile(const Path& path, std::uintmax_t longest = kLongestStoredFile);
// As ReadStoredFile, with nothing in place of the exception: for a cache, where a bad file is merely not kept.
std::optional<std::string> TryReadStoredFile(const Path& path, std::uintmax_t longest = kLongestStoredFile);
// As TryReadStoredFile, for a file that the build ships or that the game keeps to start faster: something there that
// cannot be read is passed over with one line in the log, since the slower start would be all that told of it.
std::optional<std::string> ReadCachedFile(const Path& path, std::uintmax_t longest = kLongestStoredFile);
// The one line in the log for a cached or shipped file that is there but damaged, and is passed over.
void TellPassedOver(const Path& path, std::string_view reason);

}  // namespace kinfolds
