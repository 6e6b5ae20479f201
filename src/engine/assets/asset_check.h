#pragma once

#include <string>
#include <vector>

namespace kinfolds::engine {

// An asset that fails to load, and the mistake that fails it.
struct AssetFault {
    std::string address;
    // The file and line of the mistake, as "assets/X.mould:21", where the loader knows them; the address if not. A
    // template that fails through another that it uses is faulted at the mistake in that other.
    std::string place;
    std::string complaint;
};

// Loads every asset whose address starts with the prefix, as the game would, and returns what fails to: an unknown
// field, component, binding, address or text id, or a value of the wrong kind. Loading needs the types of every
// library registered.
std::vector<AssetFault> CheckAssets(const std::string& prefix = "");

}  // namespace kinfolds::engine
