#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/json_fwd.h"

namespace kinfolds::device {

// How a cache driver treats its folder.
struct CacheSettings {
    // From the members "enabled", "offline", "gameVersionSensitive" and "invalidate".
    static CacheSettings FromJson(const Json& json);
    Json ToJson() const;
    std::string ToString() const;

    // These two are for the driver's user; the cache does not act on them.
    bool IsEnabled = false;
    bool IsOffline = false;
    // A change of the major or minor game version wipes the folder.
    bool IsGameVersionSensitive = false;
    // The folder is wiped once for each game version.
    bool MustInvalidate = false;
};

// The three metadata files. Reading ignores the case of member names and unknown members, and
// throws for a document of another shape.

// "system.cache": every driver folder ever registered.
struct CacheSystemMetadata {
    static CacheSystemMetadata FromJson(const Json& json);
    Json ToJson() const;

    std::vector<std::string> RootSubfolders;
};

// A driver folder's "_.cache".
struct CacheGlobalMetadata {
    static CacheGlobalMetadata FromJson(const Json& json);
    Json ToJson() const;

    // The folder has been wiped because of MustInvalidate for this version.
    bool Invalidated = false;
    std::string GameVersion = "0.0.0";
};

// The ".cache" beside each data file. The checksum is for callers; reading does not compare it.
struct CacheFileMetadata {
    static CacheFileMetadata FromJson(const Json& json);
    Json ToJson() const;

    int NumSlots = 0;
    int ActiveSlot = 0;
    std::string Crc;
    bool IsEncrypted = false;
    bool IsCompressed = false;
    int64_t Timestamp = 0;  // UTC ticks
};

}  // namespace kinfolds::device
