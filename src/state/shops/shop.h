#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/owner.h"
#include "state/rules/shop_rules.h"
#include "state/state_fwd.h"
#include "state/wallet/currency_service_tracker.h"

namespace kinfolds::state {

enum class ShopRefreshType { Init, Timer, Paid, Free, SoldAllItems };

// One shop: its configuration from content, and its offers and counters from the server. The server
// confirms every purchase and refresh, so the wallet changes only when the reply comes. Each request
// broadcasts "ShopWaitingResponseFromServer" with the shop id, and the shop takes no other purchase
// or refresh until it is answered.
class Shop : public virtual Owner {
public:
    using ShopType = state::ShopType;
    using CurrencyType = ShopCurrencyType;
    using PurchaseAllType = ShopPaymentType;
    using PurchaseSingleType = ShopPaymentType;
    using Configuration = ShopConfiguration;
    using ShopDTO = rpc::dtos::shops::ShopDTO;

    // The payload of "ShopUpdated".
    struct UpdateEventData {
        enum class Event { ItemPurchased, AllItemsPurchased, ShopUpdated, AllShopsUpdated };

        Event eventType = Event::ShopUpdated;
        int shopId = 0;
        // The slot that was bought, or -1 when the purchase failed.
        int slot = 0;
        // Whether the offers were replaced.
        bool refreshRequired = false;
    };

    struct Services {
        std::shared_ptr<IContentService> content;
        std::shared_ptr<ICurrencyService> currency;
        std::shared_ptr<network::INetworkService> network;
        std::shared_ptr<foundation::IMessengerService> messenger;
    };

    // Null for a disabled row.
    static std::shared_ptr<Shop> CreateShopFromDefinition(const content::IShopDefinition& definition,
                                                          Services services);

    explicit Shop(Services services);

    void InitFromDef(const content::IShopDefinition& definition);
    void InitFromDTO(const ShopDTO& shop);

    const std::vector<ShopItem>& shopItems() const { return m_shopItems; }
    // The price of the next paid refresh.
    const Price& refreshPrice() const { return m_refreshPrice; }
    DateTime nextAutoRefreshTimestamp() const { return m_nextAutoRefreshTimestamp; }
    DateTime nextFreeRefreshResetTimestamp() const { return m_nextFreeRefreshResetTimestamp; }
    bool hasAutoRefresh() const { return m_nextAutoRefreshTimestamp > DateTime(); }
    int freeRefreshesLeft() const { return configuration.freeRefreshPerDay - m_freeRefreshesUsed; }
    int GetRefreshCooldownRemainingSecs() const;

    int64_t xp() const { return m_shopXp; }
    int level() const { return GetLevel(m_shopXp); }
    int GetLevel(int64_t xp) const;
    float GetLevelProgression() const;

    int GetItemsLeft() const;
    bool CheckIfRefreshIsNeeded() const;
    Price GetAllItemsHCPrice() const;
    // Empty when the shop has no such currency.
    virtual std::string GetMainCurrencySku() const = 0;
    std::string GetSpecialCurrencySku() const;

    void RefreshItems();
    // Pays as the configuration says. When that allows both currencies, the caller picks one of the two below.
    void PurchaseAll();
    void PurchaseAllWithHC();
    void PurchaseAllWithSpecialCurrency();
    void UpdateShopFromServer(ShopRefreshType refreshType);

    // The reply handlers. The shop's state is null when the reply has none.
    void OnPurchaseAllFinished(bool success, CurrencyType currencyType, const CurrenciesCollection& granted,
                               const ShopDTO* shop);
    void OnRefreshItemsFinished(bool success);
    void OnUpdateShopFinished(bool success);

    Configuration configuration;
    // False until the server's state has arrived, and while a request waits for its reply.
    bool ready = false;
    // False when the server's last full list left this shop out.
    bool enabled = true;

protected:
    static std::shared_ptr<ShopService> Service();

    void BeginWaiting();
    // Ends the purchase of one slot, whether it succeeded or not.
    void FinishItemPurchase(bool success, int slot, const Price& price, const CurrenciesCollection& granted,
                            const ShopDTO* shop);

    Services m_services;
    std::vector<ShopItem> m_shopItems;

private:
    ShopRules Rules() const;
    void PurchaseAllWith(CurrencyType currencyType);
    Price GetPurchaseAllPrice(CurrencyType currencyType) const;
    void Exchange(const Price& price, const CurrenciesCollection& granted, CurrencyServiceTracker::Source source);
    void MarkSold(ShopItem& item);
    bool RestockIfSoldOut(const ShopDTO* shop);
    void BroadcastUpdate(UpdateEventData::Event eventType, int slot = 0, bool refreshRequired = false) const;

    int64_t m_shopXp = 0;
    DateTime m_nextAutoRefreshTimestamp;
    DateTime m_nextFreeRefreshResetTimestamp;
    int m_freeRefreshesUsed = 0;
    Price m_refreshPrice;
};

// Sells each slot at its own price.
class NormalShop : public Shop {
public:
    using Shop::Shop;

    std::string GetMainCurrencySku() const override;
    // None, with an error line, for a slot that does not exist.
    std::optional<Price> GetItemPrice(int slotIndex) const;
    void PurchaseItem(int slotIndex);
    void OnPurchaseItemFinished(bool success, int slot, const CurrenciesCollection& granted, const ShopDTO* shop);
};

// Sells one of its slots, drawn by the server, at one price.
class RandomShop : public Shop {
public:
    using Shop::Shop;

    const Price& purchaseSinglePrice() const { return configuration.purchaseSinglePrice; }
    const Price& purchaseSingleSpecialPrice() const { return configuration.purchaseSingleSpecialPrice; }

    std::string GetMainCurrencySku() const override;
    // Does nothing in a shop that accepts both currencies, since nothing says which to pay with.
    void OnPurchaseRandomItem();
    void OnPurchaseRandomItemFinished(bool success, int slot, CurrencyType currencyType,
                                      const CurrenciesCollection& granted, const ShopDTO* shop);

private:
    Price GetSinglePrice(CurrencyType currencyType) const;
};

}  // namespace kinfolds::state
