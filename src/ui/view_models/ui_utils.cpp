/*
 * Turns a reward expression into the list of rewards to show, and tints interface elements. The
 * rewards service lists what the expression may give as amounts by sku. Two or more heroes are
 * then folded into one generic hero of their highest rank, and gear likewise by rarity. Whatever
 * remains becomes one view model per currency. The folding steps remove their skus from the shared
 * map, so they must run before that last loop.
 */
#include "ui/view_models/ui_utils.h"

#include "content/currency/currency_table.h"
#include "content/tables/currency_type.h"
#include "content/tables/gear.h"
#include "content/tables/gear_rarity.h"
#include "content/tables/hero.h"
#include "content/tables/rank.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/extensions/scene_extensions.h"
#include "foundation/kernel/logging/log_channels.h"
#include "state/rewards/rewards_service.h"
#include "state/wallet/currency_service.h"
#include "ui/utils/graphic_effects.h"
#include "ui/view_models/gear_dtos.h"
#include "ui/view_models/lookups.h"

namespace kinfolds::ui {
namespace {

using battle::RequiredRow;
using content::CurrencyDefinition;

// Takes the table's skus out of the rewards and answers their ids, unless there are fewer than two.
std::vector<int> TakeIfSeveral(UIUtils::AmountsBySku& rewards, const content::IConsumerTable& table) {
    // Two heroes and a currency give two ids, and only the currency stays in the map. With a
    // single hero the answer is empty and the map is untouched, so that hero is later shown as
    // itself.
    std::vector<int> ids;
    UIUtils::AmountsBySku others;
    for (const auto& [sku, amount] : rewards) {
        if (const int id = table.GetIdFromSku(sku); id != -1) {
            ids.push_back(id);
        } else {
            others.emplace(sku, amount);
        }
    }
    // Must come before the map is replaced, or a lone match would vanish from the rewards.
    if (ids.size() < 2) return {};
    rewards = std::move(others);
    return ids;
}

std::string SkuOrEmpty(const content::IConsumerDefinition* row) {
    return row ? row->Sku() : std::string();
}

// Null for a type of currency that is not shown.
UIRewardDTOPtr CreateReward(const content::ICurrencyDefinition& currency, uint32_t amount,
                            const content::IConsumerContentCatalog& catalog) {
    // Gear and hero currencies share their sku with a row of their own table, which is how the
    // row's id is found. Their amount is not passed on; only a plain currency carries it.
    const std::string& type = currency.CurrencyTypeDef()->Sku();
    if (type == CurrencyDefinition::Gear)
        return std::make_shared<UIGearDTO>(catalog.GearTable()->GetIdFromSku(currency.Sku()));
    if (type == CurrencyDefinition::Hero)
        return std::make_shared<UIHeroDTO>(catalog.HeroTable()->GetIdFromSku(currency.Sku()));
    if (type != CurrencyDefinition::Plain) return nullptr;

    auto fungible = std::make_shared<UIFungibleDTO>(currency.Sku(), amount);
    fungible->contentId = currency.Id();
    return fungible;
}

}  // namespace

UIRewardList UIUtils::GetPotentialRewards(const std::string& expression) {
    const auto& locator = foundation::ServiceLocator::Instance();
    const auto rewardsService = locator.Get<state::RewardsService>();
    const auto contentService = locator.Get<state::IContentService>();
    const auto currencyService = locator.Get<state::ICurrencyService>();
    // If one of the three services is not available, the result is an empty list instead of a
    // failure.
    if (!rewardsService || !contentService || !currencyService) return {};

    AmountsBySku rewards = rewardsService->GetAllPotentialRewards(expression);
    UIRewardList result;
    // Generic entries are added first, so they stand at the front of the list, heroes before gear.
    ReplaceHeroesWithGeneric(result, rewards, *contentService);
    ReplaceGearWithGeneric(result, rewards, *contentService);
    for (const auto& [sku, amount] : rewards) {
        const auto* currency = currencyService->currencyTable()->GetDefinitionBySku(sku);
        // An unknown sku is logged and skipped, and the other rewards still appear. A currency of
        // a type that is not shown is dropped without a log line, because `CreateReward` answers
        // null.
        if (!currency) {
            foundation::LogChannels::Rewards().LogErrorFormat(
                "Couldn't find currency with sku \"{0}\" while parsing expression \"{1}\" - skipping", sku, expression);
        } else if (auto reward = CreateReward(*currency, amount, *contentService->catalog())) {
            result.push_back(std::move(reward));
        }
    }
    return result;
}

void UIUtils::ReplaceHeroesWithGeneric(UIRewardList& result, AmountsBySku& rewards,
                                       const state::IContentService& contentService) {
    const auto& catalog = *contentService.catalog();
    const std::vector<int> ids = TakeIfSeveral(rewards, *catalog.HeroTable());
    if (ids.empty()) return;
    // The generic hero stands for all the ids taken, so it shows the best rank among them.
    // `SkuOrEmpty` covers a rank id that has no row.
    const auto* rank = catalog.RankTable()->GetDefinition(FindHigherHeroRarity(ids, contentService));
    result.push_back(std::make_shared<UIHeroDTO>(CurrencyDefinition::Generic, SkuOrEmpty(rank)));
}

void UIUtils::ReplaceGearWithGeneric(UIRewardList& result, AmountsBySku& rewards,
                                     const state::IContentService& contentService) {
    const auto& catalog = *contentService.catalog();
    const std::vector<int> ids = TakeIfSeveral(rewards, *catalog.GearTable());
    if (ids.empty()) return;
    const auto* rarity = catalog.GearRarityTable()->GetDefinition(FindHigherGearRarity(ids, contentService));
    result.push_back(std::make_shared<UIGearDTO>(CurrencyDefinition::Generic, SkuOrEmpty(rarity)));
}

// Compares the numeric values of the heroes' initial ranks, not their ids, and answers the id of
// the highest. For values 2, 5 and 5 it is the rank of the second hero, since a tie keeps the
// earlier one. The answer is 0 for an empty list or when no value is above 0.
int UIUtils::FindHigherHeroRarity(const std::vector<int>& heroIds, const state::IContentService& contentService) {
    const auto& catalog = *contentService.catalog();
    int highest = 0;
    int rankId = 0;
    for (const int heroId : heroIds) {
        const auto& rank = RequiredRow(catalog.RankTable(), RequiredRow(catalog.HeroTable(), heroId).InitialRankSku());
        if (rank.NumericValue() <= highest) continue;
        highest = rank.NumericValue();
        rankId = rank.Id();
    }
    return rankId;
}

// Works like the hero version, but gear refers to its rarity by id and the order comes from the
// rarity's priority.
int UIUtils::FindHigherGearRarity(const std::vector<int>& gearIds, const state::IContentService& contentService) {
    const auto& catalog = *contentService.catalog();
    int highest = 0;
    int rarityId = 0;
    for (const int gearId : gearIds) {
        const auto& rarity =
            RequiredRow(catalog.GearRarityTable(), RequiredRow(catalog.GearTable(), gearId).RarityId());
        if (rarity.RarityPriority() <= highest) continue;
        highest = rarity.RarityPriority();
        rarityId = rarity.Id();
    }
    return rarityId;
}

// The new colour is worked out from the current one, so a second call tints the result of the
// first.
void UIUtils::TintElement(engine::SceneObject& element, engine::Color tint) {
    using foundation::Tint;
    // A gradient takes precedence: its four corners are tinted and the graphic's own colour is
    // left alone.
    if (const auto effect = element.GetComponent<UIGradient>()) {
        const Gradient4& old = effect->Gradient();
        return effect->SetGradient({Tint(old.TopLeft, tint), Tint(old.TopRight, tint), Tint(old.BottomLeft, tint),
                                    Tint(old.BottomRight, tint)});
    }
    // An image is preferred over a text, and an element with neither stays as it is.
    engine::Ref<engine::Graphic> graphic = element.GetComponent<engine::Image>();
    if (!graphic) graphic = element.GetComponent<engine::Text>();
    if (graphic) graphic->SetColor(Tint(graphic->GetColor(), tint));
}

}  // namespace kinfolds::ui
