/*
 * Decides whether an id used by a tutorial script can belong to some element. The forms come from
 * two sources: the fixed ones of code, and those that templates hand over while keeping is on,
 * which gather in one locked list for the whole process. A caller takes a copy of both and then
 * tests ids against it without the lock. An id passes when a form's start fits and the rest is
 * what that form asks for: nothing, a number or a sku in the catalog.
 */
#include "ui/widgets/tutorial_ids.h"

#include <algorithm>
#include <mutex>

#include "base/numbers.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/hero.h"
#include "content/tables/secondary_loops.h"
#include "content/tables/shop.h"

namespace kinfolds::ui {
namespace {

using Follows = TutorialIdForm::Follows;

// Templates are read on workers too.
struct KeptForms {
    std::mutex lock;
    bool keeping = false;
    std::vector<TutorialIdForm> forms;
};

KeptForms& Kept() {
    static KeptForms s_kept;
    return s_kept;
}

bool IsCount(std::string_view text) {
    // Empty text fails, so "shop_item_pill_" alone is no id. There is no upper limit, and leading
    // zeros pass: "007" counts.
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

bool IsHero(std::string_view sku, const content::IConsumerContentCatalog& catalog) {
    return catalog.HeroTable()->GetIdFromSku(std::string(sku)) >= 0;
}

// What follows a form's start, for the thing that it names.
bool NamesSomething(Follows follows, std::string_view rest, const content::IConsumerContentCatalog& catalog) {
    switch (follows) {
        case Follows::Nothing: return rest.empty();
        case Follows::HeroSku: return IsHero(rest, catalog);
        case Follows::HeroSkuAndCopy: {
            // The last underscore splits, because a sku may hold underscores itself: "hero_volt_0"
            // gives "hero_volt" and "0". Without a copy number, "hero_volt" gives "volt", which is
            // no number, and fails.
            const size_t copy = rest.rfind('_');
            return copy != std::string_view::npos && IsCount(rest.substr(copy + 1)) &&
                   IsHero(rest.substr(0, copy), catalog);
        }
        case Follows::LoopSku: return catalog.SecondaryLoopsTable()->GetIdFromSku(std::string(rest)) >= 0;
        case Follows::ShopSku: return catalog.ShopTable()->GetIdFromSku(std::string(rest)) >= 0;
        case Follows::Index: return IsCount(rest);
    }
    return false;
}

}  // namespace

void KeepTemplateTutorialIds(bool keep) {
    KeptForms& kept = Kept();
    const std::scoped_lock lock(kept.lock);
    kept.keeping = keep;
    if (!keep) kept.forms.clear();
}

void KeepTemplateTutorialId(TutorialIdForm form) {
    KeptForms& kept = Kept();
    const std::scoped_lock lock(kept.lock);
    if (!kept.keeping) return;
    const auto same = [&](const TutorialIdForm& other) {
        return other.start == form.start && other.follows == form.follows;
    };
    // The search and the insertion share one lock, so two workers cannot both add the same form.
    if (std::ranges::none_of(kept.forms, same)) kept.forms.push_back(std::move(form));
}

std::vector<TutorialIdForm> KnownTutorialIdForms() {
    using namespace tutorial_ids;
    std::vector<TutorialIdForm> forms = {RegularLoopPill,   SecondaryLoopPill, ShopShortcut,      ShopItemPill,
                                         ShopItemBuyButton, BattlePortrait,    MissionClaimButton};
    KeptForms& kept = Kept();
    const std::scoped_lock lock(kept.lock);
    forms.insert(forms.end(), kept.forms.begin(), kept.forms.end());
    return forms;
}

bool IsKnownTutorialId(const std::string& id, const std::vector<TutorialIdForm>& forms,
                       const content::IConsumerContentCatalog& catalog) {
    // A form that fits only at its start does not end the search; a later one may still match the
    // whole id.
    return std::ranges::any_of(forms, [&](const TutorialIdForm& form) {
        return id.starts_with(form.start) &&
               NamesSomething(form.follows, std::string_view(id).substr(form.start.size()), catalog);
    });
}

}  // namespace kinfolds::ui
