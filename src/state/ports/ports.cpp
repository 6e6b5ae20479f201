/*
 * Turns progress keys and badge categories into text, and keeps the states of the items under a
 * badge. CategoryName and ParseCategory read the same name table, where a name's position is the
 * number of its bit, so reordering the table changes both directions at once. The SubCategory
 * methods all work on one list of items, searched from the front.
 */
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

// In the order of their bits.
constexpr std::array<std::string_view, 18> kBadgeCategoryNames{"ShopRefresh",
                                                               "NewHero",
                                                               "HeroRankUp",
                                                               "HeroBetterGear",
                                                               "PlayerClaimRewards",
                                                               "AdventureLoopReadyToBeClaimed",
                                                               "MissionCompletedDaily",
                                                               "MissionCompletedOnboarding",
                                                               "MissionRecentlyAdded",
                                                               "MissionMilestoneOnboarding",
                                                               "PlayerProfile",
                                                               "MissionCompletedWeekly",
                                                               "MissionMilestoneDaily",
                                                               "MissionMilestoneWeekly",
                                                               "NewAdventureLoop",
                                                               "HeroLevelUp",
                                                               "ShopTicketAvailable",
                                                               "KinfoldJoinRequest"};

std::string IUIBadgeService::CategoryName(Category category) {
    // None has no bit set, so it has no place in the table and would otherwise come out as "0".
    if (category == Category::None) return "None";
    const auto bits = static_cast<unsigned>(category);
    const int bit = std::countr_zero(bits);
    // Combined flags and bits past the table come out as numbers. 4 is bit 2 and gives
    // "HeroRankUp", but 6 has two bits and gives "6"; without the single-bit test it would pass
    // for "NewHero".
    if (!std::has_single_bit(bits) || !HasIndex(kBadgeCategoryNames, bit)) return std::to_string(bits);
    return std::string(kBadgeCategoryNames[bit]);
}

std::optional<IUIBadgeService::Category> IUIBadgeService::ParseCategory(std::string_view name) {
    if (name == "None") return Category::None;
    const int bit = IndexOf(kBadgeCategoryNames, name);
    // Undoes the table lookup: "HeroLevelUp" stands at index 15 and becomes 32768. Unknown names
    // give nothing, and so do the numbers that CategoryName writes for combined flags.
    return bit < 0 ? std::nullopt : std::optional(static_cast<Category>(1 << bit));
}

std::vector<std::string> IUIBadgeService::SubCategory::GetNewItems() const {
    std::vector<std::string> skus;
    for (const Item& item : items) {
        if (item.HasNewState()) skus.push_back(item.sku);
    }
    return skus;
}

void IUIBadgeService::SubCategory::AddItem(const std::string& sku, State state) {
    // Case is ignored here, so a sku that differs only in case updates the entry already there,
    // which keeps its first spelling.
    const auto found = std::ranges::find_if(items, [&](const Item& item) { return EqualsIgnoreCase(item.sku, sku); });
    if (found == items.end()) {
        items.push_back({sku, state});
    } else {
        found->state = state;
    }
}

void IUIBadgeService::SubCategory::SetState(const std::string& sku, State state) {
    const auto found = std::ranges::find(items, sku, &Item::sku);
    // An unknown sku is passed over; only AddItem makes entries.
    if (found != items.end()) found->state = state;
}

IUIBadgeService::State IUIBadgeService::SubCategory::GetState(const std::string& sku) const {
    const auto found = std::ranges::find(items, sku, &Item::sku);
    // An unknown sku reads as Done, so the result does not tell whether the item was ever added.
    return found == items.end() ? State::Done : found->state;
}

}  // namespace kinfolds::state
