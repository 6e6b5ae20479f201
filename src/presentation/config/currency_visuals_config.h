#pragma once

#include "engine/assets/assets.h"
#include "engine/scene/color.h"

namespace kinfolds::presentation {

// How anything that can be owned shows in the interface.
class ICurrencyVisualsConfig {
public:
    enum class IconSize { Small = 0, Large = 1, Ability = 2 };

    virtual ~ICurrencyVisualsConfig() = default;

    virtual const engine::AssetReference& GetUIIcon(IconSize size) const = 0;
    virtual engine::Color GetUIColor() const = 0;
};

using IconSize = ICurrencyVisualsConfig::IconSize;

}  // namespace kinfolds::presentation
