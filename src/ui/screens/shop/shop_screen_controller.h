/*
 * Declares what the shop screen may ask for and do, and the controller that answers from the
 * services. The screen first chooses a shop with SetCurrentShopContentId. The purchase and refresh
 * calls then act on that choice, while the lookups that take an id work for any shop and leave the
 * choice alone.
 */
#pragma once

#include <optional>

#include "foundation/services/service_locator.h"
#include "state/state_fwd.h"
#include "ui/view_models/fwd.h"

namespace kinfolds::state {
class ICurrencyService;
class Shop;
class ShopService;
struct ShopItem;
}  // namespace kinfolds::state

namespace kinfolds::ui {

// The shops as their screen sees them. Purchases and refreshes go to the current shop, and do nothing without one.
class IShopScreenController {
public:
    using ShopPtr = std::shared_ptr<state::Shop>;
    // Main buys with HC and Alt with the shop's special currency, while Auto lets the shop decide.
    enum class PurchaseCurrency { Auto = 0, Main = 1, Alt = 2 };

    // A currency, and how much of it the player holds.
    struct Currency {
        std::string sku;
        // Unsigned, so compare before subtracting a price: 3 - 5 would wrap to a huge number.
        uint64_t amount = 0;
    };

    // Virtual, so that deleting a controller through this interface also destroys the members of
    // the derived class.
    virtual ~IShopScreenController() = default;

    virtual std::vector<ShopPtr> GetSortedShops() = 0;
    virtual ShopPtr GetShopData(int shopContentId) = 0;
    virtual ShopPtr GetCurrentShop() = 0;
    virtual int GetCurrentShopContentId() = 0;
    virtual void SetCurrentShopContentId(int shopContentId) = 0;
    // Empty when there is no currency to show, which differs from a currency whose amount is 0.
    // The same goes for the alternative currency.
    virtual std::optional<Currency> GetShopMainCurrency(int shopContentId) = 0;
    virtual std::optional<Currency> GetShopAlternativeCurrency(int shopContentId) = 0;
    virtual void PurchaseRandomItem() = 0;
    virtual void PurchaseAllItems(PurchaseCurrency currency) = 0;
    virtual void PurchaseItem(int slot) = 0;
    virtual void RefreshItems() = 0;
    virtual void OnRefreshCooldownFinished() = 0;
    virtual std::shared_ptr<UIShopItemDTO> GetShopItemDTO(const state::ShopItem& offer) = 0;
};

class ShopScreenController : public IShopScreenController {
public:
    std::vector<ShopPtr> GetSortedShops() override;
    ShopPtr GetShopData(int shopContentId) override;
    // Looked up afresh each time, so it follows both a change of id and a change in the service's
    // shops. Fetch it once within a method and test it for null.
    ShopPtr GetCurrentShop() override { return GetShopData(m_currentShopContentId); }
    int GetCurrentShopContentId() override { return m_currentShopContentId; }
    // The id is stored unchecked. A wrong one shows only later, when GetCurrentShop finds no shop.
    void SetCurrentShopContentId(int shopContentId) override { m_currentShopContentId = shopContentId; }
    std::optional<Currency> GetShopMainCurrency(int shopContentId) override;
    std::optional<Currency> GetShopAlternativeCurrency(int shopContentId) override;
    void PurchaseRandomItem() override;
    void PurchaseAllItems(PurchaseCurrency currency) override;
    void PurchaseItem(int slot) override;
    void RefreshItems() override;
    void OnRefreshCooldownFinished() override;
    std::shared_ptr<UIShopItemDTO> GetShopItemDTO(const state::ShopItem& offer) override;

private:
    std::optional<Currency> Holding(const std::string& sku) const;

    foundation::ServiceWrapper<state::ShopService> m_shopService;
    foundation::ServiceWrapper<state::ICurrencyService> m_currencyService;
    // Stays at -1 until the screen chooses a shop.
    int m_currentShopContentId = -1;
};

}  // namespace kinfolds::ui
