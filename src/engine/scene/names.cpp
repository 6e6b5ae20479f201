/*
 * Numbers each layer by its place in a list that lasts for the whole process and only grows, so a
 * number once given stays valid.
 */
#include "engine/scene/names.h"

#include <string>
#include <vector>

#include "base/collections.h"
#include "base/exceptions.h"

namespace kinfolds::engine {

int NameToLayer(std::string_view name) {
    static std::vector<std::string> s_layers = {"Default"};
    if (const int known = IndexOf(s_layers, name); known >= 0) return known;
    // LayerMaskOf gives each layer one bit of a 32-bit mask, so 31 is the highest usable number.
    if (s_layers.size() == 32) throw InvalidOperationException("There is no room for the layer " + std::string(name));
    s_layers.emplace_back(name);
    return Count(s_layers) - 1;
}

}  // namespace kinfolds::engine
