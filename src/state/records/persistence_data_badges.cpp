/*
 * Converts the badge map to one text line per category and back, and looks up or changes single
 * items in it. A line is stored only once all of it has been parsed; otherwise it is logged, the
 * record is marked damaged and reading goes on. Changes made through the methods here set the
 * dirty flag.
 */
#include "state/records/persistence_data_badges.h"

#include "base/enum_names.h"
#include "base/text.h"
#include "foundation/kernel/logging/log_channels.h"

namespace kinfolds::state {

void PersistenceDataBadges::Reset() {
    badges.clear();
    m_dirty = true;
}

// The map is not cleared first: a line replaces the entry of its own category and leaves the
// others.
void PersistenceDataBadges::ReadFromText(const std::string& text) {
    for (const std::string& line : Split(ReplaceAll(text, "\r", "\n"), '\n', true)) {
        if (ReadLine(line)) continue;
        foundation::LogChannels::Persistence().LogErrorFormat("Skipping a line of the badges that cannot be read: {0}",
                                                              line);
        MarkDamaged();
    }
}

bool PersistenceDataBadges::ReadLine(const std::string& line) {
    const std::vector<std::string> parts = Split(line, ';');
    const auto category = parts.size() == 2 ? IUIBadgeService::ParseCategory(parts[0]) : std::nullopt;
    if (!category) return false;

    IUIBadgeService::SubCategory subCategory;
    for (const std::string& item : Split(parts[1], ',', true)) {
        // The last colon separates the state, so a sku may hold colons itself: "a:b:New" gives the
        // sku "a:b".
        const size_t colon = item.rfind(':');
        const auto state = colon == std::string::npos ? std::nullopt : ParseEnum<State>(item.substr(colon + 1));
        if (!state) return false;
        subCategory.AddItem(item.substr(0, colon), *state);
    }
    // Reached only when each item was readable, so one bad item leaves an earlier entry of the
    // category as it was.
    badges[*category] = std::move(subCategory);
    return true;
}

std::string PersistenceDataBadges::ToText() const {
    std::string text;
    for (const auto& [category, subCategory] : badges) {
        std::vector<std::string> items;
        for (const IUIBadgeService::Item& item : subCategory.items) {
            items.push_back(item.sku + ":" + EnumName(item.state));
        }
        text += IUIBadgeService::CategoryName(category) + ";" + Join(items, ",") + "\n";
    }
    return text;
}

bool PersistenceDataBadges::Exists(Category category, const std::string& sku) const {
    const auto* subCategory = FindValue(badges, category);
    return subCategory &&
           std::ranges::any_of(subCategory->items, [&](const auto& item) { return EqualsIgnoreCase(item.sku, sku); });
}

PersistenceDataBadges::State PersistenceDataBadges::GetState(Category category, const std::string& sku) const {
    const auto* subCategory = FindValue(badges, category);
    return subCategory ? subCategory->GetState(sku) : State::Done;
}

void PersistenceDataBadges::ChangeState(Category category, const std::string& sku, State state) {
    // Without this test the index operator below would create an empty category. A missing sku
    // adds nothing, but the record still becomes dirty.
    if (!Exists(category)) return;
    badges[category].SetState(sku, state);
    m_dirty = true;
}

void PersistenceDataBadges::AddBadge(Category category, const std::string& sku, State state) {
    badges[category].AddItem(sku, state);
    m_dirty = true;
}

}  // namespace kinfolds::state
