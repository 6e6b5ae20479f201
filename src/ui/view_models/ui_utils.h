#pragma once

#include <cstdint>
#include <string>

#include "base/collections.h"
#include "engine/scene/color.h"
#include "engine/scene/fwd.h"
#include "ui/view_models/fwd.h"

namespace kinfolds::state {
class IContentService;
}

namespace kinfolds::ui {

struct UIUtils {
    using AmountsBySku = OrderedMap<std::string, uint32_t>;

    // All that a reward expression can give. Several heroes, or several pieces of gear, become one placeholder of their
    // highest rarity, and the placeholders come first. Empty while a service that it needs is missing.
    static UIRewardList GetPotentialRewards(const std::string& expression);

    // Gives the object's gradient, image or text the tint's hue and saturation.
    static void TintElement(engine::SceneObject& element, engine::Color tint);

    static void ReplaceHeroesWithGeneric(UIRewardList& result, AmountsBySku& rewards,
                                         const state::IContentService& contentService);
    static void ReplaceGearWithGeneric(UIRewardList& result, AmountsBySku& rewards,
                                       const state::IContentService& contentService);
    // The id of the rank's or rarity's row, the first of equals; 0 when none is above 0.
    static int FindHigherHeroRarity(const std::vector<int>& heroIds, const state::IContentService& contentService);
    static int FindHigherGearRarity(const std::vector<int>& gearIds, const state::IContentService& contentService);
};

}  // namespace kinfolds::ui
