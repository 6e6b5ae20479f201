#pragma once

#include "foundation/kernel/value_types.h"

#include <glm/vec3.hpp>

namespace kinfolds::foundation {

// Converts between the kernel's points and the vectors that the engine draws with.
struct Float3Extensions {
    static glm::vec3 ToVector3(Float3 value) { return {value.x, value.y, value.z}; }
    static Float3 ToFloat3(glm::vec3 value) { return {value.x, value.y, value.z}; }
};

}  // namespace kinfolds::foundation
