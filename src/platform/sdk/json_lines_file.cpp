#include "platform/sdk/json_lines_file.h"

#include <algorithm>

#include "base/exceptions.h"
#include "base/json.h"
#include "base/random.h"
#include "base/stored_file.h"
#include "base/text.h"
#include "platform/folders.h"

namespace kinfolds::platform {

bool JsonLinesFile::Append(const Json& line) const {
    const std::string text = JsonText(line) + "\n";
    std::error_code failure;
    const std::uintmax_t size = std::filesystem::file_size(m_file, failure);
    if (failure) {
        std::filesystem::create_directories(m_file.parent_path(), failure);
    } else if (size + text.size() > m_limit) {
        std::filesystem::rename(m_file, m_file.string() + ".old", failure);
    }
    if (failure) return false;
    try {
        AppendToFile(m_file, text);
        return true;
    } catch (const IoException&) {
        return false;
    }
}

Path TelemetryFolder() {
    return Folders::PersistentData() / "telemetry";
}

namespace {

// What the file holds when it holds one id as this game writes it: a short word of printable characters. Anything else
// is damage, made again; a file too long for an id, a pipe or a device in its place is not even read, so that noise
// never becomes the id that every event carries and nothing there can stop the start.
std::string StoredId(const Path& file) {
    constexpr std::uintmax_t kLongestFile = 256;
    constexpr std::size_t kLongestId = 128;
    std::string id = Trim(TryReadStoredFile(file, kLongestFile).value_or(""));
    const bool isWord =
        id.size() <= kLongestId && std::ranges::all_of(id, [](char each) { return each > ' ' && each < 127; });
    return isWord ? id : std::string();
}

}  // namespace

std::string InstallationId(const Path& file) {
    std::string id = StoredId(file);
    if (!id.empty()) return id;
    try {
        id = NewGuid();
        WriteFileAtomically(file, id);
        return id;
    } catch (const IoException&) {
        return {};
    }
}

}  // namespace kinfolds::platform
