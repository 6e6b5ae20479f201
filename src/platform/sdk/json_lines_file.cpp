#include "platform/sdk/json_lines_file.h"

#include "base/exceptions.h"
#include "base/json.h"
#include "base/random.h"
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

std::string InstallationId(const Path& file) {
    std::string id = Trim(TryReadFile(file).value_or(""));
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
