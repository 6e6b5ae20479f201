#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kinfolds::engine::gl {

// Pictures that are drawn at run time, kept with the player's data for the next start. A kept picture is found again
// only by the same program over the same assets with the same drawing driver; a change to any of them draws it anew.
// Every failure to read or write counts as not kept.
class PictureCache {
public:
    // Premultiplied RGBA rows from the top, as drawn; the context must be current.
    static std::optional<std::vector<std::uint8_t>> Find(const std::string& name, glm::ivec2 size);
    static void Keep(const std::string& name, glm::ivec2 size, std::span<const std::uint8_t> rgba);
};

}  // namespace kinfolds::engine::gl
