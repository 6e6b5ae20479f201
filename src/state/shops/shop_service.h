/*
 * Declares the service through which shops are found by id, bought from and refreshed. Calls name
 * a shop by its integer id, and the purchase calls take the price paid from the caller. Results
 * come back through callbacks rather than return values, so success, granted currencies and the
 * new shop state are learnt there. Server state enters as ShopDTO, one or a list of them, together
 * with the type of refresh that brought it. Most collaborators come in through the constructor;
 * the badge service is injected afterwards.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/collections.h"
#include "foundation/services/service_locator.h"
#include "state/shops/shop.h"
#include "state/state_fwd.h"

namespace kinfolds::state {

// Owns the shops and is alone in talking to the server about them. Every request ends in its
// callback, also when it is refused or lost; accepted ones are reported to analytics and to the missions.
class ShopService : public virtual foundation::IService {
public:
    using RefreshType = ShopRefreshType;
    using ShopDTO = rpc::dtos::shops::ShopDTO;

    // Tells the recording and tracking helpers which kind of purchase they are handling.
    // RecordPurchaseAll takes no such value, since it stands for one kind only.
    enum class PurchaseType { DirectPurchase, RandomPurchase, PurchaseAll };

    // The shop's state is null when the reply has none.
    using OnPurchaseItemFinished =
        std::function<void(bool success, int slot, const CurrenciesCollection& granted, const ShopDTO* shop)>;
    using OnPurchaseRandomItemFinished = std::function<void(bool success, int slot, Shop::CurrencyType,
                                                            const CurrenciesCollection& granted, const ShopDTO* shop)>;
    using OnPurchaseAllFinished =
        std::function<void(bool success, Shop::CurrencyType, const CurrenciesCollection& granted, const ShopDTO* shop)>;
    using OnManualRefreshFinished = std::function<void(bool success)>;
    using OnUpdateShopFromServerCallback = std::function<void(bool success)>;

    // These are names under which values are stored, so a changed string no longer finds what was
    // saved under the old one.
    static constexpr const char* PLAYERPREFS_KEY_TOTAL_PURCHASES = "totalPurchases";
    static constexpr const char* PLAYERPREFS_KEY_TOTAL_REFRESHES = "totalRefreshes";
    static constexpr const char* PLAYERPREFS_KEY_TOTAL_PAID_REFRESHES = "totalPaidRefreshes";

    ShopService(std::shared_ptr<IContentService> contentService, std::shared_ptr<ICurrencyService> currencyService,
                std::shared_ptr<network::INetworkService> networkService,
                std::shared_ptr<analytics::IAnalyticsService> analyticsService,
                std::shared_ptr<IPlayerProfileService> playerProfileService,
                std::shared_ptr<foundation::IMessengerService> messengerService,
                std::shared_ptr<device::IQsPlayerPrefs> remotePlayerPrefs,
                std::shared_ptr<IProgressRecorderService> progressRecorderService);

    // Comes after construction, so m_badgeService is empty until then and locking it gives null.
    void InjectDependencies(const std::shared_ptr<IUIBadgeService>& badgeService) { m_badgeService = badgeService; }
    void Dispose() override { EndLifetime(); }

    // In the order of the shop table.
    const OrderedMap<int, std::shared_ptr<Shop>>& shopsByContentId() const { return m_shopsByContentId; }
    std::shared_ptr<Shop> FindShop(int shopId) const;

    // These three leave with the next packet.
    void InitializeAllShops();
    void UpdateAllShopsFromServer(RefreshType refreshType);
    // Unlike the call for all shops, this one can tell its caller how it ended.
    void UpdateShopFromServer(int shopId, RefreshType refreshType, OnUpdateShopFromServerCallback callback);

    // These four are sent at once.
    void PurchaseItem(int shopId, int slot, const Price& pricePaid, OnPurchaseItemFinished callback);
    // The caller names only a currency; which slot was drawn is learnt from the callback.
    void PurchaseRandomItem(int shopId, Shop::CurrencyType currencyType, const Price& pricePaid,
                            OnPurchaseRandomItemFinished callback);
    void PurchaseAll(int shopId, Shop::CurrencyType currencyType, const Price& pricePaid,
                     OnPurchaseAllFinished callback);
    // The callback carries success alone, so new offers have to be read from the shop itself.
    void ManualRefreshShop(int shopId, bool free, OnManualRefreshFinished callback);

    // A shop that the list leaves out is disabled.
    void UpdateAllShopsFromDTOs(const std::vector<ShopDTO>& shops, RefreshType refreshType);
    void UpdateShopFromDTO(const ShopDTO& shop, RefreshType refreshType);

private:
    // Only declared here, which is enough for the reference that TrackAllPurchasedCurrencies
    // takes; a member of this type would need the full definition.
    struct Purchase;

    void ReplaceOffers(const ShopDTO& shop, RefreshType refreshType);
    int IncrementAndPersistPlayerPref(const char* key);
    std::string GetShopSku(int shopId) const;
    void RecordSinglePurchase(PurchaseType type, const CurrenciesCollection& granted, int shopId,
                              const Price& pricePaid);
    void RecordPurchaseAll(Shop::CurrencyType currencyType, const CurrenciesCollection& granted, int shopId,
                           const Price& pricePaid);
    void RecordSpending(const std::string& shopSku, const Price& pricePaid);
    // Being const, it cannot call the non-const IncrementAndPersistPlayerPref, so counting a
    // refresh is left to its caller.
    void TrackRefresh(const Shop& shop, RefreshType refreshType) const;
    void TrackPurchase(PurchaseType type, const CurrenciesCollection& granted, int shopId, const Price& pricePaid);
    void TrackAllPurchasedCurrencies(const CurrenciesCollection& granted, const Purchase& purchase) const;

    // Handed out by const reference through shopsByContentId(), so callers see later changes and
    // must not keep iterators across them. The constness covers the map only: the shops behind the
    // pointers can still be modified.
    OrderedMap<int, std::shared_ptr<Shop>> m_shopsByContentId;
    // The shared pointers keep these services alive as long as this one. A service among them that
    // held a shared_ptr back to this object would form a cycle, and neither would be freed.
    std::shared_ptr<IContentService> m_contentService;
    std::shared_ptr<ICurrencyService> m_currencyService;
    std::shared_ptr<network::INetworkService> m_networkService;
    std::shared_ptr<IProgressRecorderService> m_progressRecorderService;
    std::shared_ptr<analytics::IAnalyticsService> m_analyticsService;
    // Weak, so this service does not keep the badge service alive; it has to be locked and tested
    // at each use.
    std::weak_ptr<IUIBadgeService> m_badgeService;
    std::shared_ptr<IPlayerProfileService> m_playerProfileService;
    std::shared_ptr<foundation::IMessengerService> m_messengerService;
    std::shared_ptr<device::IQsPlayerPrefs> m_remotePlayerPrefs;
};

}  // namespace kinfolds::state
