#include "engine/render/gl/picture_cache.h"

#include <GLES3/gl3.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "base/exceptions.h"
#include "base/files.h"
#include "base/format.h"
#include "base/stored_file.h"
#include "engine/assets/assets.h"
#include "platform/folders.h"

namespace kinfolds::engine::gl {
namespace {

std::string ProgramIdentity() {
    std::error_code error;
    const Path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const auto size = std::filesystem::file_size(program, error);
    const auto changed = std::filesystem::last_write_time(program, error).time_since_epoch().count();
    return Format("{0} {1} {2}", program.string(), size, changed);
}

// Everything that the picture depends on besides its own name and size, on one line.
std::string Key(const std::string& name, glm::ivec2 size) {
    static const std::string program = ProgramIdentity();
    const char* driver = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return Format("{0} {1}x{2}|{3}|assets {4}|{5}\n", name, size.x, size.y, program, Assets::Fingerprint(),
                  driver ? driver : "");
}

// One file a picture, so that a new program replaces the old one's.
Path FileOf(const std::string& name, glm::ivec2 size) {
    const std::size_t hash = std::hash<std::string>{}(Format("{0} {1}x{2}", name, size.x, size.y));
    return platform::Folders::TemporaryCache() / "pictures" / Format("{0:X16}", static_cast<std::uint64_t>(hash));
}

std::uint32_t Checksum(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

}  // namespace

PictureCache::Place PictureCache::Locate(const std::string& name, glm::ivec2 size) {
    return {Key(name, size), FileOf(name, size), size};
}

std::optional<std::vector<std::uint8_t>> PictureCache::Find(const std::string& name, glm::ivec2 size) {
    return Locate(name, size).Read();
}

std::optional<std::vector<std::uint8_t>> PictureCache::Place::Read() const {
    const std::optional<std::string> content = TryReadStoredFile(file);
    if (!content || !content->starts_with(key) || content->size() < key.size() + sizeof(std::uint32_t)) {
        return std::nullopt;
    }
    std::uint32_t sum = 0;
    std::memcpy(&sum, content->data() + key.size(), sizeof sum);
    const std::size_t packedStart = key.size() + sizeof sum;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size.x) * size.y * 4);
    uLongf unpacked = rgba.size();
    const bool read = uncompress(rgba.data(), &unpacked, reinterpret_cast<const Bytef*>(content->data() + packedStart),
                                 content->size() - packedStart) == Z_OK;
    if (!read || unpacked != rgba.size() || Checksum(rgba) != sum) return std::nullopt;
    return rgba;
}

void PictureCache::Keep(const std::string& name, glm::ivec2 size, std::span<const std::uint8_t> rgba) {
    std::string content = Key(name, size);
    const std::uint32_t sum = Checksum(rgba);
    content.append(reinterpret_cast<const char*>(&sum), sizeof sum);
    uLongf packedSize = compressBound(rgba.size());
    std::vector<Bytef> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rgba.data(), rgba.size(), Z_BEST_SPEED) != Z_OK) return;
    content.append(reinterpret_cast<const char*>(packed.data()), packedSize);
    try {
        WriteFileAtomically(FileOf(name, size), content);
    } catch (const IoException&) {
    }
}

}  // namespace kinfolds::engine::gl
