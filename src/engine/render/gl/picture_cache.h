#pragma once

#include <cstdint>
#include <filesystem>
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
    // Where a kept picture would be and what it must have been drawn by, worked out where the context is current, so
    // that it can be read on any thread.
    struct Place {
        std::string key;
        std::filesystem::path file;
        glm::ivec2 size{0};

        // Premultiplied RGBA rows from the top, as drawn.
        std::optional<std::vector<std::uint8_t>> Read() const;
    };

    // The context must be current.
    static Place Locate(const std::string& name, glm::ivec2 size);
    // Premultiplied RGBA rows from the top, as drawn; the context must be current.
    static std::optional<std::vector<std::uint8_t>> Find(const std::string& name, glm::ivec2 size);
    static void Keep(const std::string& name, glm::ivec2 size, std::span<const std::uint8_t> rgba);
};

}  // namespace kinfolds::engine::gl
