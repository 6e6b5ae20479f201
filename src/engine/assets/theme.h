#pragma once

#include "engine/assets/node.h"
#include "engine/scene/color.h"

namespace kinfolds::engine {

// The named colours and styles of assets/theme.yaml. A style is a set of a component's fields.
class Theme {
public:
    // A colour of the theme, or else one in HTML form.
    static std::optional<Color> FindColor(const std::string& name);
    // Throws AssetException for an unknown name.
    static Color GetColor(const std::string& name);

    // The fields with their `style` (one name or a list) replaced by what it stands for. Fields given beside it win.
    static Node ApplyStyles(const Node& fields);
};

}  // namespace kinfolds::engine
