#pragma once

#include <glm/vec2.hpp>

namespace kinfolds::engine {

// The surface that the game is shown on. It has a size even when there is no window, so that layout and
// hit testing work the same with and without one.
class Display {
public:
    static constexpr glm::ivec2 DefaultSize{540, 960};

    // In pixels.
    static glm::ivec2 Size() { return s_size; }
    static float Aspect() { return static_cast<float>(s_size.x) / static_cast<float>(s_size.y); }
    static void SetSize(glm::ivec2 size) { s_size = {size.x > 0 ? size.x : 1, size.y > 0 ? size.y : 1}; }

private:
    static inline glm::ivec2 s_size = DefaultSize;
};

}  // namespace kinfolds::engine
