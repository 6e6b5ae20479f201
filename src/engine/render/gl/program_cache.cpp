/*
 * Stores linked program binaries on disk, one file for each pair of sources, and gives one back
 * only if the file begins with the driver's name and both sources, byte for byte. Find tries the
 * player's folder and then the shipped one, while Keep writes to the folder that the shipping flag
 * selects. Both consult a shared record, held by the engine when there is one and by a static
 * otherwise, and UseShipped and ShipInto replace whichever is current.
 */
#include "engine/render/gl/program_cache.h"

#include <GLES3/gl3.h>
#include <zlib.h>

#include <cstring>
#include <functional>

#include "base/exceptions.h"
#include "base/files.h"
#include "base/format.h"
#include "base/stored_file.h"
#include "engine/render/gl/gl.h"
#include "engine/scene/engine.h"
#include "platform/folders.h"

namespace kinfolds::engine::gl {
namespace {

struct ShippedPrograms {
    Path folder = ShareFolder() / "programs";
    bool shipping = false;
};

// Programs may be linked before an engine runs, and then the shipped ones are those of the share folder.
ShippedPrograms& Shipped() {
    // What is set here does not pass to an engine made later, which starts with a record of its
    // own.
    static ShippedPrograms s_withoutEngine;
    return Engine::Exists() ? Engine::System<ShippedPrograms>() : s_withoutEngine;
}

// The driver and both sources whole, so that no two programs can take each other's binary.
std::string Key(const std::string& vertexSource, const std::string& fragmentSource) {
    // The lengths and the zero bytes fix where each source ends: "ab" with "c" gives "2 1", while
    // "a" with "bc" gives "1 2".
    return Format("{0}|{1} {2}\n", DriverName(), vertexSource.size(), fragmentSource.size()) + vertexSource + '\0' +
           fragmentSource + '\0';
}

Path FileOf(const Path& folder, const std::string& vertexSource, const std::string& fragmentSource) {
    // The driver is not hashed, so a binary from a new driver overwrites the old one. A shared
    // hash costs no more than a miss, because ReadBinary compares the whole key.
    const std::size_t hash = std::hash<std::string>{}(vertexSource + '\0' + fragmentSource);
    return folder / Format("{0:X16}", static_cast<std::uint64_t>(hash));
}

Path PlayersFolder() {
    return platform::Folders::TemporaryCache() / "programs";
}

std::uint32_t Checksum(const std::vector<std::uint8_t>& bytes) {
    return static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
}

// The key's line, the binary's format and checksum, and the binary.
std::optional<ProgramCache::Binary> ReadBinary(const Path& file, const std::string& key) {
    const std::optional<std::string> content = ReadCachedFile(file);
    // Eight bytes: after a key of 500 bytes the format is at 500, the checksum at 504 and the
    // binary from 508 on.
    constexpr std::size_t kNumbers = 2 * sizeof(std::uint32_t);
    // A binary of other sources or of another driver is merely not this one.
    if (!content || !content->starts_with(key)) return std::nullopt;
    if (content->size() < key.size() + kNumbers) {
        TellPassedOver(file, "it is cut short");
        return std::nullopt;
    }
    ProgramCache::Binary binary;
    std::uint32_t sum = 0;
    std::memcpy(&binary.format, content->data() + key.size(), sizeof binary.format);
    std::memcpy(&sum, content->data() + key.size() + sizeof binary.format, sizeof sum);
    binary.bytes.assign(content->begin() + static_cast<std::ptrdiff_t>(key.size() + kNumbers), content->end());
    // Emptiness needs its own test, because the checksum of no bytes is 0 and a file ending in a
    // zero sum would pass.
    if (binary.bytes.empty() || Checksum(binary.bytes) != sum) {
        TellPassedOver(file, "its checksum does not match");
        return std::nullopt;
    }
    return binary;
}

}  // namespace

std::optional<ProgramCache::Binary> ProgramCache::Find(const std::string& vertexSource,
                                                       const std::string& fragmentSource) {
    if (Shipped().shipping) return std::nullopt;
    const std::string key = Key(vertexSource, fragmentSource);
    if (auto kept = ReadBinary(FileOf(PlayersFolder(), vertexSource, fragmentSource), key)) return kept;
    // One key serves both folders, since it holds nothing about the running program or the player.
    return ReadBinary(FileOf(Shipped().folder, vertexSource, fragmentSource), key);
}

void ProgramCache::Keep(const std::string& vertexSource, const std::string& fragmentSource, const Binary& binary) {
    // The order of the appends below must stay that of ReadBinary: key, format, checksum, bytes.
    std::string content = Key(vertexSource, fragmentSource);
    const std::uint32_t sum = Checksum(binary.bytes);
    content.append(reinterpret_cast<const char*>(&binary.format), sizeof binary.format);
    content.append(reinterpret_cast<const char*>(&sum), sizeof sum);
    content.append(reinterpret_cast<const char*>(binary.bytes.data()), binary.bytes.size());
    // A failed write leaves the program to be linked from its sources next time; exceptions of
    // other kinds still reach the caller.
    try {
        const ShippedPrograms& shipped = Shipped();
        WriteFileAtomically(FileOf(shipped.shipping ? shipped.folder : PlayersFolder(), vertexSource, fragmentSource),
                            content);
    } catch (const IoException&) {
    }
}

void ProgramCache::UseShipped(const std::filesystem::path& folder) {
    Shipped() = {.folder = folder};
}

void ProgramCache::ShipInto(const std::filesystem::path& folder) {
    Shipped() = {.folder = folder, .shipping = true};
}

}  // namespace kinfolds::engine::gl
