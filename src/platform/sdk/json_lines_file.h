#pragma once

#include <cstdint>
#include <string>

#include "base/files.h"
#include "base/json_fwd.h"

namespace kinfolds::platform {

// Where the stand-ins for outside services write what they would have sent: one JSON object on each line. A full file
// becomes "<name>.old", in place of the one before, so the two never take more than twice the limit.
class JsonLinesFile {
public:
    static constexpr std::uintmax_t kDefaultLimit = 1 << 20;

    explicit JsonLinesFile(Path file, std::uintmax_t limit = kDefaultLimit) : m_file(std::move(file)), m_limit(limit) {}

    // False when the file cannot be written.
    bool Append(const Json& line) const;

private:
    Path m_file;
    std::uintmax_t m_limit;
};

// "telemetry" in the data folder.
Path TelemetryFolder();

// An id that is made on first use and kept in the file, and made again when the file does not hold one. Empty when
// it cannot be kept.
std::string InstallationId(const Path& file);

}  // namespace kinfolds::platform
