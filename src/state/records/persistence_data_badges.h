#pragma once

#include "foundation/persistence/persistence_service.h"
#include "state/ports/ui_badge_service.h"

namespace kinfolds::state {

// The record "badges": a line such as "NewHero;hero_a:New,hero_b:Done" for each category. A line that cannot be read is
// logged and skipped.
class PersistenceDataBadges : public foundation::IPersistenceData {
public:
    using Category = IUIBadgeService::Category;
    using State = IUIBadgeService::State;

    std::string id() const override { return "badges"; }
    int version() const override { return 1; }
    void Reset() override;
    void ReadFromText(const std::string& text) override;
    std::string ToText() const override;
    void UpgradeByVersion() override {}

    bool Exists(Category category) const { return badges.contains(category); }
    // Ignores the case of the sku, which GetState and ChangeState do not.
    bool Exists(Category category, const std::string& sku) const;
    State GetState(Category category, const std::string& sku) const;
    void ChangeState(Category category, const std::string& sku, State state);
    void AddBadge(Category category, const std::string& sku, State state);

    // The badge service works on this very map.
    IUIBadgeService::Badges badges;

private:
    bool ReadLine(const std::string& line);
};

}  // namespace kinfolds::state
