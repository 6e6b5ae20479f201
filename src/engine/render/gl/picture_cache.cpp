/*
 * Stores drawn pictures on disk as packed pixels, one file for each name and size, and gives them
 * back only when the key line at the head of the file matches. Locate asks GL for the driver and
 * works out keys and paths, so that Read needs nothing but the finished Place. Read tries the
 * player's file before the shipped one, and Keep writes to one of the two folders. Which folder,
 * and whether the program is shipping, sits in one record of the engine that UseShipped and
 * ShipInto replace, so they must run before the calls they are to affect.
 */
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
#include "engine/render/gl/gl.h"
#include "engine/scene/engine.h"
#include "platform/folders.h"

namespace kinfolds::engine::gl {
namespace {

struct ShippedPictures {
    Path folder = ShareFolder() / "pictures";
    bool shipping = false;
};

ShippedPictures& Shipped() {
    return Engine::System<ShippedPictures>();
}

// Rebuilding or moving the executable changes this text, and with it the player's keys. The calls
// report through `error`, so a failed one leaves a fallback value in the text instead of throwing.
std::string ProgramIdentity() {
    std::error_code error;
    const Path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const auto size = std::filesystem::file_size(program, error);
    const auto changed = std::filesystem::last_write_time(program, error).time_since_epoch().count();
    return Format("{0} {1} {2}", program.string(), size, changed);
}

// What decides how the driver draws a picture: which driver it is, its version, and how many samples it takes
// for each pixel.
std::string Driver() {
    GLint samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    return Format("{0}|samples {1}", DriverName(), samples);
}

// Everything that the picture depends on besides the program that draws it, on one line.
std::string ShippedKey(const std::string& name, glm::ivec2 size) {
    // The line break belongs to the key: without it, a key ending in "samples 1" would also match
    // a file written for "samples 16".
    return Format("{0} {1}x{2}|assets {3}|{4}\n", name, size.x, size.y, Assets::Fingerprint(), Driver());
}

// One file a picture, so that a new program replaces the old one's.
Path FileOf(const Path& folder, const std::string& name, glm::ivec2 size) {
    // Assets and driver are left out of the hash, so a picture drawn over new ones overwrites its
    // old file. Should two names share a hash, the key line still tells them apart.
    const std::size_t hash = std::hash<std::string>{}(Format("{0} {1}x{2}", name, size.x, size.y));
    return folder / Format("{0:X16}", static_cast<std::uint64_t>(hash));
}

std::uint32_t Checksum(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

// The key's line, the checksum of the pixels, and the pixels packed.
std::optional<std::vector<std::uint8_t>> ReadPicture(const Path& file, const std::string& key, glm::ivec2 size) {
    // Locate leaves both paths empty while shipping, which ends the search here.
    if (file.empty()) return std::nullopt;
    const std::optional<std::string> content = ReadCachedFile(file);
    // A picture over other assets or by another driver is merely out of date.
    if (!content || !content->starts_with(key)) return std::nullopt;
    if (content->size() < key.size() + sizeof(std::uint32_t)) {
        TellPassedOver(file, "it is cut short");
        return std::nullopt;
    }
    std::uint32_t sum = 0;
    // Copied rather than read through a pointer, since the sum follows a key of any length and may
    // be unaligned.
    std::memcpy(&sum, content->data() + key.size(), sizeof sum);
    const std::size_t packedStart = key.size() + sizeof sum;
    // The size asked for sets the buffer: 64x32 gives 8192 bytes. Data that unpacks to more makes
    // uncompress fail, and data that unpacks to less shows in `unpacked`, so both are tested
    // below.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size.x) * size.y * 4);
    uLongf unpacked = rgba.size();
    const bool read = uncompress(rgba.data(), &unpacked, reinterpret_cast<const Bytef*>(content->data() + packedStart),
                                 content->size() - packedStart) == Z_OK;
    if (!read || unpacked != rgba.size() || Checksum(rgba) != sum) {
        TellPassedOver(file, "its pixels do not check out");
        return std::nullopt;
    }
    return rgba;
}

void WritePicture(const Path& file, std::string key, std::span<const std::uint8_t> rgba) {
    const std::uint32_t sum = Checksum(rgba);
    key.append(reinterpret_cast<const char*>(&sum), sizeof sum);
    // The bound is the worst case; compress2 then lowers `packedSize` to the bytes really used,
    // and only those are appended.
    uLongf packedSize = compressBound(rgba.size());
    std::vector<Bytef> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rgba.data(), rgba.size(), Z_BEST_SPEED) != Z_OK) return;
    key.append(reinterpret_cast<const char*>(packed.data()), packedSize);
    try {
        WriteFileAtomically(file, key);
    } catch (const IoException&) {
    }
}

}  // namespace

PictureCache::Place PictureCache::Locate(const std::string& name, glm::ivec2 size) {
    // Worked out once, at the first call, so that keys stay the same for the whole run.
    static const std::string program = ProgramIdentity();
    Place place{.shippedKey = ShippedKey(name, size), .size = size};
    if (Shipped().shipping) return place;
    place.key = place.shippedKey;
    // Goes in before the closing line break, so "a 8x8|samples 4" becomes "a 8x8|samples
    // 4|program" and the key is still one line.
    place.key.insert(place.key.size() - 1, "|" + program);
    place.file = FileOf(platform::Folders::TemporaryCache() / "pictures", name, size);
    place.shippedFile = FileOf(Shipped().folder, name, size);
    return place;
}

std::optional<std::vector<std::uint8_t>> PictureCache::Find(const std::string& name, glm::ivec2 size) {
    return Locate(name, size).Read();
}

std::optional<std::vector<std::uint8_t>> PictureCache::Place::Read() const {
    if (auto kept = ReadPicture(file, key, size)) return kept;
    return ReadPicture(shippedFile, shippedKey, size);
}

void PictureCache::Keep(const std::string& name, glm::ivec2 size, std::span<const std::uint8_t> rgba) {
    const Place place = Locate(name, size);
    if (Shipped().shipping) {
        WritePicture(FileOf(Shipped().folder, name, size), place.shippedKey, rgba);
    } else {
        WritePicture(place.file, place.key, rgba);
    }
}

void PictureCache::UseShipped(const std::filesystem::path& folder) {
    // Replaces the whole record, which also turns shipping off again.
    Shipped() = {.folder = folder};
}

void PictureCache::ShipInto(const std::filesystem::path& folder) {
    Shipped() = {.folder = folder, .shipping = true};
}

}  // namespace kinfolds::engine::gl
