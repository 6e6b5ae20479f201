#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/collections.h"
#include "foundation/services/service_locator.h"

namespace kinfolds::state {

// The notification dots of the interface, by category and sku.
class IUIBadgeService : public virtual foundation::IService {
public:
    enum class State { New = 0, Done = 1, Viewed = 2 };

    enum class Category {
        None = 0,
        ShopRefresh = 1 << 0,
        NewHero = 1 << 1,
        HeroRankUp = 1 << 2,
        HeroBetterGear = 1 << 3,
        PlayerClaimRewards = 1 << 4,
        AdventureLoopReadyToBeClaimed = 1 << 5,
        MissionCompletedDaily = 1 << 6,
        MissionCompletedOnboarding = 1 << 7,
        MissionRecentlyAdded = 1 << 8,
        MissionMilestoneOnboarding = 1 << 9,
        PlayerProfile = 1 << 10,
        MissionCompletedWeekly = 1 << 11,
        MissionMilestoneDaily = 1 << 12,
        MissionMilestoneWeekly = 1 << 13,
        NewAdventureLoop = 1 << 14,
        HeroLevelUp = 1 << 15,
        ShopTicketAvailable = 1 << 16,
        // One item for each player whose application to the player's kinfold waits, by the player's id.
        KinfoldJoinRequest = 1 << 17,
    };

    struct Item {
        bool HasNewState() const { return state == State::New; }
        bool HasNewOrViewedState() const { return state != State::Done; }

        std::string sku;
        State state = State::New;
    };

    // The items of one category, in the order they were added.
    struct SubCategory {
        // Updates the item whose sku is equal ignoring case, or appends one.
        void AddItem(const std::string& sku, State state);
        // These two match the sku exactly. A missing item is left missing and reads as Done.
        void SetState(const std::string& sku, State state);
        State GetState(const std::string& sku) const;
        std::vector<std::string> GetNewItems() const;
        bool HasNewItems() const { return std::ranges::any_of(items, &Item::HasNewState); }

        std::vector<Item> items;
    };

    using Badges = OrderedMap<Category, SubCategory>;

    // The name of a single category, as events and the saved record write it.
    static std::string CategoryName(Category category);
    static std::optional<Category> ParseCategory(std::string_view name);

    virtual const Badges& badges() const = 0;
    virtual void BroadcastChanges(Category category, const std::string& sku) = 0;
    virtual void MarkAsViewed(Category category, const std::string& sku) = 0;
    virtual void ConsumeNotification(Category category, const std::string& sku) = 0;
    virtual void RemoveNotification(Category category, const std::string& sku) = 0;
    virtual bool HasPendingNotifications(Category category) const = 0;
    virtual bool HasPendingNotifications(Category category, const std::string& sku) const = 0;
    virtual void SetAllItemsToState(Category category, State newState, bool onlyNewState) = 0;
    virtual void SetNotificationState(Category category, const std::string& sku, State state) = 0;
    virtual std::vector<std::string> GetPendingNotifications(Category category) const = 0;
    virtual Category GetMissionCategoryFromContextId(int contextId) const = 0;
    virtual Category GetMilestoneCategoryFromContextId(int contextId) const = 0;
};

}  // namespace kinfolds::state
