#include <algorithm>

#include "base/text.h"
#include "state/ports/progress_data.h"
#include "state/ports/ui_badge_service.h"

namespace kinfolds::state {

std::string HeroGetProgressData::ToString() const {
    std::vector<std::string> keys = {source, heroFaction, heroRole, heroSku, heroRank};
    std::ranges::replace(keys, std::string(), std::string("*"));
    return Join(keys, "/");
}

void IUIBadgeService::SubCategory::AddItem(const std::string& sku, State state) {
    const auto found = std::ranges::find_if(items, [&](const Item& item) { return EqualsIgnoreCase(item.sku, sku); });
    if (found == items.end()) {
        items.push_back({sku, state});
    } else {
        found->state = state;
    }
}

void IUIBadgeService::SubCategory::SetState(const std::string& sku, State state) {
    const auto found = std::ranges::find(items, sku, &Item::sku);
    if (found != items.end()) found->state = state;
}

IUIBadgeService::State IUIBadgeService::SubCategory::GetState(const std::string& sku) const {
    const auto found = std::ranges::find(items, sku, &Item::sku);
    return found == items.end() ? State::Done : found->state;
}

}  // namespace kinfolds::state
