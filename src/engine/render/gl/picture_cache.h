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
// The build draws the shipped ones too, into the share folder's `pictures`: a picture is taken from there while the
// player has none kept, and while the assets and the driver are those it was drawn over. The program cannot be told
// apart there, so the build draws them again whenever the drawing code changes. Every failure to read or write counts
// as not kept.
class PictureCache {
public:
    // Where a kept picture would be and what it must have been drawn by, worked out where the context is current, so
    // that it can be read on any thread.
    struct Place {
        std::string key;
        std::filesystem::path file;
        std::string shippedKey;
        std::filesystem::path shippedFile;
        glm::ivec2 size{0};

        // Premultiplied RGBA rows from the top, as drawn: the player's, else the shipped one.
        std::optional<std::vector<std::uint8_t>> Read() const;
    };

    // The context must be current.
    static Place Locate(const std::string& name, glm::ivec2 size);
    // Premultiplied RGBA rows from the top, as drawn; the context must be current.
    static std::optional<std::vector<std::uint8_t>> Find(const std::string& name, glm::ivec2 size);
    // The context must be current.
    static void Keep(const std::string& name, glm::ivec2 size, std::span<const std::uint8_t> rgba);

    // Until the engine ends, shipped pictures are looked for in this folder, and what is drawn is kept with the
    // player's data.
    static void UseShipped(const std::filesystem::path& folder);
    // Until the engine ends, what is kept goes to this folder as shipped pictures, and nothing is looked for with the
    // player's data or in the share folder: for the build, which draws them all.
    static void ShipInto(const std::filesystem::path& folder);
};

}  // namespace kinfolds::engine::gl
