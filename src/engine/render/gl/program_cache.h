#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kinfolds::engine::gl {

// Linked shader programs in the driver's own binary form, kept with the player's data for the next start, which then
// links them without compiling their sources. A kept binary is found again only for the same two sources and the
// same driver, and a driver that refuses it still has the sources. Every failure to read or write counts as not kept.
class ProgramCache {
public:
    struct Binary {
        std::uint32_t format = 0;
        std::vector<std::uint8_t> bytes;
    };

    // The context must be current.
    static std::optional<Binary> Find(const std::string& vertexSource, const std::string& fragmentSource);
    static void Keep(const std::string& vertexSource, const std::string& fragmentSource, const Binary& binary);
};

}  // namespace kinfolds::engine::gl
