/*
 * Draws the offers of a shop at a given level. RollOffers first gathers the shop's eligible items
 * with their weights, then for each slot picks an item by weight, one of its currencies evenly,
 * and whether it is priced in hard currency. All randomness comes from the generator passed in, so
 * the number and order of the draws decide the outcome for a given generator state.
 */
#include <algorithm>
#include <numeric>

#include "base/text.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/currency/currency_table.h"
#include "content/tables/currency_set.h"
#include "content/tables/normal_shop_item.h"
#include "content/tables/normal_shop_items_probability.h"
#include "content/tables/random_shop_item.h"
#include "content/tables/random_shop_items_probability.h"
#include "dtos/shopsDTOs.pb.h"
#include "foundation/kernel/random_md5.h"
#include "state/rules/shop_rules.h"

namespace kinfolds::state {
namespace {

// Draws fall on multiples of one millionth, so the highest is 0.999999. A chance of 1 therefore
// always succeeds and a chance of 0 never does.
constexpr int kDrawSteps = 1'000'000;

// Weights are relative to one another and need not add up to 1.
struct Candidate {
    int itemId = 0;
    double weight = 0;
    float chanceInHC = 0;
    std::vector<int> currencyIds;
};

// From 0 up to but not including 1.
double Draw(foundation::RandomMD5& random) {
    return static_cast<double>(random.NextInt(kDrawSteps)) / kDrawSteps;
}

// An item lists currencies and sets of them.
std::vector<int> ResolveCurrencies(const content::IConsumerContentCatalog& catalog, const std::string& items) {
    std::vector<int> ids;
    for (const std::string& item : Split(items, ';', true)) {
        const auto* set = catalog.CurrencySetTable()->GetDefinitionBySku(item);
        // A sku that names a set is expanded, otherwise it is taken as a currency itself. Skus
        // without a currency row are skipped.
        for (const std::string& sku : Split(set ? set->CurrencySkus() : item, ';', true)) {
            // Ids are not made unique: a currency listed alone and again within a set appears
            // twice, and is then twice as likely to be drawn for the item.
            if (const auto* currency = catalog.CurrencyTable()->GetDefinitionBySku(sku)) ids.push_back(currency->Id());
        }
    }
    return ids;
}

// An item keeps the probability of its last listed level until the shop reaches the next listed one.
template <class Probability>
double WeightAtLevel(const std::vector<const Probability*>& rows, int (Probability::*itemIdOf)() const, int itemId,
                     int level) {
    const Probability* best = nullptr;
    for (const Probability* row : rows) {
        // The rows may come in any order. With rows for levels 1 and 5, level 3 uses the row of
        // level 1; a level below the first row finds none and weighs 0.
        if ((row->*itemIdOf)() == itemId && row->Level() <= level && (!best || row->Level() > best->Level()))
            best = row;
    }
    return best ? best->Probability() : 0;
}

std::vector<Candidate> GetCandidates(const content::IConsumerContentCatalog& catalog, const ShopConfiguration& shop,
                                     int level) {
    std::vector<Candidate> candidates;
    if (shop.shopType == ShopType::Normal) {
        const auto rows = catalog.NormalShopItemsProbabilityTable()->GetDefinitions();
        for (const auto* item : catalog.NormalShopItemTable()->GetDefinitions()) {
            if (item->ShopSku() != shop.shopSku) continue;
            const double weight = WeightAtLevel(
                rows, &content::INormalShopItemsProbabilityDefinition::NormalShopItemsId, item->Id(), level);
            candidates.push_back(
                {item->Id(), weight, item->ChanceAppearHC(), ResolveCurrencies(catalog, item->Items())});
        }
    } else {
        const auto rows = catalog.RandomShopItemsProbabilityTable()->GetDefinitions();
        for (const auto* item : catalog.RandomShopItemTable()->GetDefinitions()) {
            if (item->ShopSku() != shop.shopSku) continue;
            const double weight = WeightAtLevel(
                rows, &content::IRandomShopItemsProbabilityDefinition::RandomShopItemsId, item->Id(), level);
            // Random shop items get a hard-currency chance of 0, so their offers never carry that
            // flag.
            candidates.push_back({item->Id(), weight, 0, ResolveCurrencies(catalog, item->Items())});
        }
    }
    // Pick needs positive weights, and RollOffers indexes into the currencies, so items lacking
    // either are removed here.
    std::erase_if(candidates,
                  [](const Candidate& candidate) { return candidate.weight <= 0 || candidate.currencyIds.empty(); });
    return candidates;
}

// Walks the weights until the drawn share is used up: with weights 2, 1 and 1 and a draw of 0.6,
// 2.4 falls to 0.4 and then to -0.6, which picks the second. The list must not be empty, and the
// result refers into it.
const Candidate& Pick(const std::vector<Candidate>& candidates, foundation::RandomMD5& random) {
    double remaining =
        Draw(random) * std::accumulate(candidates.begin(), candidates.end(), 0.0,
                                       [](double sum, const Candidate& candidate) { return sum + candidate.weight; });
    for (const Candidate& candidate : candidates) {
        remaining -= candidate.weight;
        if (remaining < 0) return candidate;
    }
    // Reached only if floating-point rounding leaves a remainder after the last weight.
    return candidates.back();
}

}  // namespace

std::vector<rpc::dtos::shops::ShopItemDTO> ShopRules::RollOffers(const ShopConfiguration& shop, int level,
                                                                 foundation::RandomMD5& random) const {
    const std::vector<Candidate> candidates = GetCandidates(*m_catalog, shop, level);
    std::vector<rpc::dtos::shops::ShopItemDTO> offers;
    // Candidates stay in the list after being picked, so one item can fill several slots. Without
    // candidates the result is empty, however many slots the shop has.
    for (int slot = 0; slot < shop.slotsAmount && !candidates.empty(); ++slot) {
        const Candidate& candidate = Pick(candidates, random);
        auto& offer = offers.emplace_back();
        offer.set_contentid(candidate.itemId);
        offer.set_currencycontentid(candidate.currencyIds[random.NextInt(Count(candidate.currencyIds))]);
        offer.set_priceinhc(Draw(random) < candidate.chanceInHC);
    }
    return offers;
}

}  // namespace kinfolds::state
