#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "content/fwd.h"
#include "state/rules/price.h"

namespace kinfolds::foundation {
class RandomMD5;
}

namespace kinfolds::state {

enum class ShopType { Normal = 0, Random = 1 };
// Which of a shop's two prices is paid.
enum class ShopCurrencyType { Empty = 0, Hc = 1, Special = 2 };
// Which of them a shop accepts.
enum class ShopPaymentType { OnlySpecialCurrency = 0, OnlyHC = 1, Both = 2, SpecialThenHC = 3 };

// A row of the shop table with its words and prices parsed. A malformed price is logged and empty.
struct ShopConfiguration {
    static ShopConfiguration FromDefinition(const content::IShopDefinition& definition);

    int shopId = 0;
    std::string shopSku;
    std::string shopNameTid;
    int slotsAmount = 0;
    ShopType shopType = ShopType::Normal;
    int order = 0;
    std::string purchaseAllTid;
    std::string purchaseSingleTid;
    int refreshTimeSecs = 0;
    bool autoRefresh = false;
    int freeRefreshPerDay = 0;
    Price refreshPrice;
    Price refreshPriceIncrement;
    Price refreshPriceMaximum;
    ShopPaymentType purchaseSingleCurrency = ShopPaymentType::OnlyHC;
    Price purchaseSinglePrice;
    Price purchaseSingleSpecialPrice;
    ShopPaymentType purchaseAllCurrency = ShopPaymentType::OnlyHC;
    // The fraction taken off the hard-currency total.
    float purchaseAllHcDiscount = 0;
    std::optional<Price> purchaseAllSpecialCurrency;
};

// One slot of a shop. Only those of a normal shop have prices.
struct ShopItem {
    bool soldOut = false;
    std::string currencySku;
    uint64_t amount = 0;
    std::string currencyTid;
    Price price;
    Price priceHC;
    int shopXp = 0;
};

// What a shop's offers are, what they cost and how its level grows, over the content.
class ShopRules {
public:
    explicit ShopRules(const content::IConsumerContentCatalog& catalog) : m_catalog(&catalog) {}

    // An offer that the content does not know is logged and comes out sold out, so that it keeps its slot.
    ShopItem BuildItem(ShopType type, const rpc::dtos::shops::ShopItemDTO& offer) const;

    // A shop without progression rows stays at level 1.
    int GetLevel(const std::string& shopSku, int64_t xp) const;
    // From 0 to 1 towards the next level; 0 at the last.
    float GetLevelProgression(const std::string& shopSku, int64_t xp) const;

    // The discounted hard-currency price of everything that is not sold out.
    static Price GetAllItemsHCPrice(const ShopConfiguration& shop, std::span<const ShopItem> items);

    // The server's side: the price of the paid refresh after this one, and a fresh offer for each slot,
    // drawn by the probabilities of the shop's level.
    static Price GetNextRefreshPrice(const ShopConfiguration& shop, const Price& current);
    std::vector<rpc::dtos::shops::ShopItemDTO> RollOffers(const ShopConfiguration& shop, int level,
                                                          foundation::RandomMD5& random) const;

private:
    const content::IConsumerContentCatalog* m_catalog;
};

}  // namespace kinfolds::state
