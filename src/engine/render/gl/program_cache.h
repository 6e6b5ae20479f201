#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kinfolds::engine::gl {

// Linked shader programs in the driver's own binary form, kept with the player's data for the next start, which then
// links them without compiling their sources. A kept binary is found again only for the same two sources and the
// same driver, and a driver that refuses it still has the sources. The build links the engine's programs too, into the
// share folder's `programs`, under the same keys: a start takes a binary from there while the player has none kept.
// Every failure to read or write counts as not kept.
class ProgramCache {
public:
    struct Binary {
        std::uint32_t format = 0;
        std::vector<std::uint8_t> bytes;
    };

    // The context must be current.
    static std::optional<Binary> Find(const std::string& vertexSource, const std::string& fragmentSource);
    static void Keep(const std::string& vertexSource, const std::string& fragmentSource, const Binary& binary);

    // Until the engine ends, shipped binaries are looked for in this folder, and what is linked is kept with the
    // player's data.
    static void UseShipped(const std::filesystem::path& folder);
    // Until the engine ends, what is kept goes to this folder as shipped binaries, and nothing is looked for with the
    // player's data or in the share folder: for the build, which links them all.
    static void ShipInto(const std::filesystem::path& folder);
};

}  // namespace kinfolds::engine::gl
