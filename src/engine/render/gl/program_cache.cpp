#include "engine/render/gl/program_cache.h"

#include <GLES3/gl3.h>
#include <zlib.h>

#include <cstring>
#include <functional>

#include "base/exceptions.h"
#include "base/files.h"
#include "base/format.h"
#include "base/stored_file.h"
#include "platform/folders.h"

namespace kinfolds::engine::gl {
namespace {

std::string DriverString(GLenum name) {
    const char* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}

// The driver and both sources whole, so that no two programs can take each other's binary.
std::string Key(const std::string& vertexSource, const std::string& fragmentSource) {
    return Format("{0}|{1}|{2} {3}\n", DriverString(GL_RENDERER), DriverString(GL_VERSION), vertexSource.size(),
                  fragmentSource.size()) +
           vertexSource + '\0' + fragmentSource + '\0';
}

Path FileOf(const std::string& vertexSource, const std::string& fragmentSource) {
    const std::size_t hash = std::hash<std::string>{}(vertexSource + '\0' + fragmentSource);
    return platform::Folders::TemporaryCache() / "programs" / Format("{0:X16}", static_cast<std::uint64_t>(hash));
}

std::uint32_t Checksum(const std::vector<std::uint8_t>& bytes) {
    return static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

}  // namespace

std::optional<ProgramCache::Binary> ProgramCache::Find(const std::string& vertexSource,
                                                       const std::string& fragmentSource) {
    const std::string key = Key(vertexSource, fragmentSource);
    const std::optional<std::string> content = TryReadStoredFile(FileOf(vertexSource, fragmentSource));
    constexpr std::size_t kNumbers = 2 * sizeof(std::uint32_t);
    if (!content || !content->starts_with(key) || content->size() < key.size() + kNumbers) return std::nullopt;
    Binary binary;
    std::uint32_t sum = 0;
    std::memcpy(&binary.format, content->data() + key.size(), sizeof binary.format);
    std::memcpy(&sum, content->data() + key.size() + sizeof binary.format, sizeof sum);
    binary.bytes.assign(content->begin() + static_cast<std::ptrdiff_t>(key.size() + kNumbers), content->end());
    if (binary.bytes.empty() || Checksum(binary.bytes) != sum) return std::nullopt;
    return binary;
}

void ProgramCache::Keep(const std::string& vertexSource, const std::string& fragmentSource, const Binary& binary) {
    std::string content = Key(vertexSource, fragmentSource);
    const std::uint32_t sum = Checksum(binary.bytes);
    content.append(reinterpret_cast<const char*>(&binary.format), sizeof binary.format);
    content.append(reinterpret_cast<const char*>(&sum), sizeof sum);
    content.append(reinterpret_cast<const char*>(binary.bytes.data()), binary.bytes.size());
    try {
        WriteFileAtomically(FileOf(vertexSource, fragmentSource), content);
    } catch (const IoException&) {
    }
}

}  // namespace kinfolds::engine::gl
