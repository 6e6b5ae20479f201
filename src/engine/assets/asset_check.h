#pragma once

#include <string>
#include <vector>

namespace kinfolds::engine {

struct AssetFault {
    std::string address;
    // Starts with the file and line of the mistake where the loader knows them.
    std::string message;
};

// Loads every asset whose address starts with the prefix, as the game would, and returns what fails to: an unknown
// field, component, binding, address or text id, or a value of the wrong kind. Loading needs the types of every
// library registered.
std::vector<AssetFault> CheckAssets(const std::string& prefix = "");

}  // namespace kinfolds::engine
