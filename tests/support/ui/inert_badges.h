/*
 * Answers each badge query with "nothing pending" and drops each change, so that code which needs
 * the service can run without badge state.
 */
#pragma once

#include "state/ports/ui_badge_service.h"

namespace kinfolds::test {

// A badge service with nothing waiting.
class InertBadges : public state::IUIBadgeService {
public:
    // No method here writes to the member, so the reference keeps showing a default-constructed
    // value and is valid as long as this object.
    const Badges& badges() const override { return m_badges; }
    void BroadcastChanges(Category, const std::string&) override {}
    void MarkAsViewed(Category, const std::string&) override {}
    void ConsumeNotification(Category, const std::string&) override {}
    void RemoveNotification(Category, const std::string&) override {}
    bool HasPendingNotifications(Category) const override { return false; }
    bool HasPendingNotifications(Category, const std::string&) const override { return false; }
    void SetAllItemsToState(Category, State, bool) override {}
    void SetNotificationState(Category, const std::string&, State) override {}
    std::vector<std::string> GetPendingNotifications(Category) const override { return {}; }
    // None for any id, so a known context id looks the same as an unknown one.
    Category GetMissionCategoryFromContextId(int) const override { return Category::None; }
    Category GetMilestoneCategoryFromContextId(int) const override { return Category::None; }
    void Dispose() override {}

private:
    Badges m_badges;
};

}  // namespace kinfolds::test
