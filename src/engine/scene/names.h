#pragma once

#include <cstdint>
#include <string_view>

namespace kinfolds::engine {

// A stable number for a shader property, an animator state or a parameter (FNV-1a).
constexpr int NameToId(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return static_cast<int>(hash);
}

// Layers are numbered from 0 ("Default") in the order their names are first used, up to 32 of them.
int NameToLayer(std::string_view name);

inline int LayerMaskOf(std::string_view name) {
    return static_cast<int>(1u << NameToLayer(name));
}

}  // namespace kinfolds::engine
