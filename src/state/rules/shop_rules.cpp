/*
 * Turns shop rows and offers from the content into configurations and items, and computes shop
 * levels and hard-currency prices from them. Words and price texts are parsed once in
 * FromDefinition, with fallbacks for unknown or malformed values, so the price methods work on a
 * finished ShopConfiguration. BuildItem resolves an offer's ids to rows, and the items it yields
 * are what GetAllItemsHCPrice adds up. Levels come from a shop's sorted progression rows, which
 * GetLevel and GetLevelProgression both read through GetProgression.
 */
#include "state/rules/shop_rules.h"

#include <algorithm>

#include "base/numbers.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/currency/currency_table.h"
#include "content/tables/normal_shop_item.h"
#include "content/tables/random_shop_item.h"
#include "content/tables/shop.h"
#include "content/tables/shop_level_progression.h"
#include "dtos/shopsDTOs.pb.h"
#include "foundation/kernel/logging/log_channels.h"

namespace kinfolds::state {
namespace {

using foundation::LogChannels;
using Progression = std::vector<const content::IShopLevelProgressionDefinition*>;

ShopType ParseShopType(const std::string& word) {
    if (word == "random") return ShopType::Random;
    // Any other word is a normal shop, as the shop type that every shop has unless it is random; the content's own
    // log says so.
    if (word != "normal") LogChannels::Content().LogErrorFormat("Field ShopType = {0} not recognized", word);
    return ShopType::Normal;
}

// "hc", "none" and unknown words all end as OnlyHC, but only the unknown ones are logged. The
// field name serves that log line alone.
ShopPaymentType ParsePaymentType(const std::string& word, const char* field) {
    if (word == "special") return ShopPaymentType::OnlySpecialCurrency;
    if (word == "both") return ShopPaymentType::Both;
    if (word == "specialThenHc") return ShopPaymentType::SpecialThenHC;
    if (word != "hc" && word != "none")
        LogChannels::Content().LogErrorFormat("Field {0} = {1} not recognized", field, word);
    return ShopPaymentType::OnlyHC;
}

// PriceFromString has already logged a malformed text, so the fallback to an empty price adds no
// message of its own.
Price ParsePrice(const std::string& text) {
    return Price::PriceFromString(text).value_or(Price());
}

Progression GetProgression(const content::IConsumerContentCatalog& catalog, const std::string& shopSku) {
    const auto* table = catalog.ShopLevelProgressionTable();
    // The sorted list is dereferenced below, so it is requested only for a shop that is known to
    // have rows.
    const bool hasRows =
        std::ranges::any_of(table->GetDefinitions(), [&](const auto* row) { return row->ShopSku() == shopSku; });
    return hasRows ? *table->GetSortedProgressionByShopSku(shopSku) : Progression();
}

ShopItem UnknownOffer(const rpc::dtos::shops::ShopItemDTO& offer) {
    LogChannels::Shops().LogErrorFormat("The content lacks shop item {0} or its currency {1}. Showing it as sold out.",
                                        offer.contentid(), offer.currencycontentid());
    ShopItem item;
    item.soldOut = true;
    return item;
}

// Serves both item tables, whose rows share these accessors. Prices stay empty here, since
// BuildItem fills them for normal shops alone.
template <class Row>
ShopItem MakeItem(const Row& row, const content::ICurrencyDefinition& currency, bool soldOut) {
    ShopItem item;
    item.soldOut = soldOut;
    item.currencySku = currency.Sku();
    item.currencyTid = currency.TidName();
    item.amount = Saturate<uint64_t>(row.Amount());
    item.shopXp = row.ShopXPgiven();
    return item;
}

}  // namespace

ShopConfiguration ShopConfiguration::FromDefinition(const content::IShopDefinition& definition) {
    ShopConfiguration shop;
    shop.shopId = definition.Id();
    shop.shopSku = definition.Sku();
    shop.shopNameTid = definition.TidName();
    shop.slotsAmount = definition.Slots();
    shop.shopType = ParseShopType(definition.ShopType());
    shop.order = definition.Order();
    shop.purchaseAllTid = definition.TidPurchaseAll();
    shop.purchaseSingleTid = definition.TidPurchaseSingle();
    shop.refreshTimeSecs = definition.RefreshTimeSecs();
    shop.autoRefresh = definition.AutoRefresh();
    shop.freeRefreshPerDay = definition.FreeRefreshPerDay();
    shop.refreshPrice = ParsePrice(definition.RefreshPrice());
    shop.refreshPriceIncrement = ParsePrice(definition.RefreshPriceIncrement());
    shop.refreshPriceMaximum = ParsePrice(definition.MaxRefreshPrice());
    shop.purchaseSingleCurrency = ParsePaymentType(definition.PurchaseSingleCurrency(), "PurchaseSingleRandomType");
    shop.purchaseSinglePrice = ParsePrice(definition.PurchaseSinglePrice());
    shop.purchaseSingleSpecialPrice = ParsePrice(definition.PurchaseSingleSpecialPrice());
    shop.purchaseAllCurrency = ParsePaymentType(definition.PurchaseAllCurrency(), "PurchaseAllType");
    shop.purchaseAllHcDiscount = definition.PurchaseAllHCDiscount();
    // PriceFromString would turn empty text into a price with no entries, which reads as costing
    // nothing. Testing for it first leaves the optional unset, meaning that no special price
    // exists.
    if (!definition.PurchaseAllSpecialPrice().empty()) {
        shop.purchaseAllSpecialCurrency = Price::PriceFromString(definition.PurchaseAllSpecialPrice());
    } else if (shop.purchaseAllCurrency == ShopPaymentType::SpecialThenHC ||
               shop.purchaseAllCurrency == ShopPaymentType::Both) {
        // The empty text means that there is no special price, so the special currency cannot buy everything and
        // the hard-currency price is the only one.
        shop.purchaseAllCurrency = ShopPaymentType::OnlyHC;
    }
    return shop;
}

ShopItem ShopRules::BuildItem(ShopType type, const rpc::dtos::shops::ShopItemDTO& offer) const {
    const auto* currency = m_catalog->CurrencyTable()->GetDefinition(offer.currencycontentid());
    if (type == ShopType::Random) {
        const auto* row = m_catalog->RandomShopItemTable()->GetDefinition(offer.contentid());
        // Both the item row and the currency row must exist, because MakeItem takes them by
        // reference.
        return row && currency ? MakeItem(*row, *currency, offer.soldout()) : UnknownOffer(offer);
    }
    const auto* row = m_catalog->NormalShopItemTable()->GetDefinition(offer.contentid());
    if (!row || !currency) return UnknownOffer(offer);
    ShopItem item = MakeItem(*row, *currency, offer.soldout());
    // The hard-currency price is filled in even when the offer is sold for soft currency, because
    // GetAllItemsHCPrice adds it up for buying everything.
    item.priceHC = Price(CurrencySkus::Hard, Saturate<uint64_t>(row->PriceHC()));
    item.price = offer.priceinhc() ? item.priceHC : Price(CurrencySkus::Soft, Saturate<uint64_t>(row->PriceSC()));
    return item;
}

// Rows hold the experience at which their level begins. With level 2 at 100 and level 3 at 300,
// 150 is short of level 3 and gives 3 - 1 = 2.
int ShopRules::GetLevel(const std::string& shopSku, int64_t xp) const {
    const Progression rows = GetProgression(*m_catalog, shopSku);
    for (const auto* row : rows) {
        // The comparison is strict, so experience equal to the threshold already reaches the
        // level: exactly 100 is level 2 in that example.
        if (row->XpNeeded() > xp) return row->Level() - 1;
    }
    // Past the last threshold the level stays at that of the last row.
    return rows.empty() ? 1 : rows.back()->Level();
}

float ShopRules::GetLevelProgression(const std::string& shopSku, int64_t xp) const {
    const Progression rows = GetProgression(*m_catalog, shopSku);
    const int level = GetLevel(shopSku, xp);
    // Indexing by level relies on the rows starting at level 2 without gaps: the row at level - 1
    // then holds the next level's threshold and the one before it the current level's. At the last
    // level there is no next row.
    if (!HasIndex(rows, level - 1)) return 0;
    const int low = level == 1 ? 0 : rows[level - 2]->XpNeeded();
    const int high = rows[level - 1]->XpNeeded();
    // With thresholds 100 and 300, 150 gives 50 / 200 = 0.25. Equal bounds yield 0 instead of a
    // division by zero.
    const float progression = high == low ? 0 : static_cast<float>(xp - low) / static_cast<float>(high - low);
    LogChannels::Shops().LogInformationFormat(
        "Shop Progression: Low bound {0}. High bound {1}. Current: {2}. Progression {3}", low, high, xp, progression);
    return progression;
}

Price ShopRules::GetAllItemsHCPrice(const ShopConfiguration& shop, std::span<const ShopItem> items) {
    Price total;
    if (shop.shopType == ShopType::Random) {
        // Items of a random shop have no price of their own, so each unsold slot costs the shop's
        // single purchase price.
        total = shop.purchaseSinglePrice * static_cast<float>(std::ranges::count(items, false, &ShopItem::soldOut));
    } else {
        for (const ShopItem& item : items) {
            if (!item.soldOut) total = total + item.priceHC;
        }
    }
    // Multiplication rounds up, so the discount is rounded in the buyer's favour: 15 at 0.25 takes
    // off 3.75, rounded to 4, and leaves 11. A discount of 1 leaves an empty price.
    return total - total * shop.purchaseAllHcDiscount;
}

// Raises the price by one increment, then caps each currency on its own: 10 plus 5 under a maximum
// of 12 gives 12.
Price ShopRules::GetNextRefreshPrice(const ShopConfiguration& shop, const Price& current) {
    Price next = current + shop.refreshPriceIncrement;
    // A currency without an entry in the maximum grows without a cap. That includes one written as
    // 0 in the content, since parsing drops zero amounts.
    for (const auto& [sku, maximum] : shop.refreshPriceMaximum.currencies) {
        if (uint64_t* amount = FindValue(next.currencies, sku)) *amount = std::min(*amount, maximum);
    }
    return next;
}

}  // namespace kinfolds::state
