#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <vector>

namespace kinfolds::engine::gl {

// Runs `draw` on a transparent, antialiased surface of its own and gives the premultiplied RGBA pixels, top row
// first. It leaves the GL state as it found it, so it can be called in the middle of a frame.
std::vector<std::uint8_t> DrawToPixels(glm::ivec2 size, const std::function<void()>& draw);
// Lets go of the surfaces that drawing to pixels keeps for the pictures after it; the end of each frame calls it.
void ReleaseDrawingSurfaces();

}  // namespace kinfolds::engine::gl
