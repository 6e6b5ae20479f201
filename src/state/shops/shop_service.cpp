/*
 * Keeps the shops by content id and stands between them and the server. InitializeAllShops builds
 * them from content and asks for their state; each state that arrives goes through
 * UpdateShopFromDTO, which unlocks the shop. Purchases and manual refreshes are sent through
 * SendConfirmed, and the shop's callback runs once the server has accepted or the request has
 * failed. After an accepted purchase the callback settles the wallet first, and only then are
 * analytics and objectives told, since the reports read the balances. Lifetime totals of purchases
 * and refreshes are kept in the remote player prefs.
 */
#include "state/shops/shop_service.h"

#include <algorithm>

#include "analytics/analytics_service.h"
#include "analytics/reporters/game_analytics_reporter.h"
#include "base/numbers.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/currency/currency_table.h"
#include "content/tables/shop.h"
#include "device/prefs/player_prefs.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/messaging/messenger_service.h"
#include "network/network_service.h"
#include "protocol/enum_names.h"
#include "shops/shopActions.pb.h"
#include "state/content/content_service.h"
#include "state/player/player_profile_service.h"
#include "state/ports/progress_recorder_service.h"
#include "state/ports/ui_badge_service.h"
#include "state/wallet/currency_service.h"

namespace kinfolds::state {
namespace {

using foundation::LogChannels;
using network::ResponseStatus;
using CurrencyType = Shop::CurrencyType;
using UpdateEvent = Shop::UpdateEventData::Event;
namespace Actions = NetworkActionsNames::Shops;
namespace Events = foundation::MessengerEvents;

constexpr const char* TRACKING_ITEM_SOURCE_UNDEFINED = "UNDEFINED";
constexpr const char* TRACKING_PRICE_EMPTY = "EMPTY";

const char* TrackingName(ShopService::PurchaseType type) {
    switch (type) {
        case ShopService::PurchaseType::DirectPurchase: return "direct_purchase";
        case ShopService::PurchaseType::RandomPurchase: return "random_purchase";
        case ShopService::PurchaseType::PurchaseAll: return "purchase_all";
    }
    // Reached only by a value outside the enum. The purchase is still reported, under a name that
    // stands out.
    LogChannels::Shops().LogErrorFormat(
        "Attempting to track a purchase but purchase type {0} does not have a handle for the respective tracking "
        "string.",
        type);
    return "UNDEFINED";
}

// A reply without a status counts as a success. Any other than these two is logged.
template <class Response>
bool IsAccepted(std::string_view actionName, const Response& response) {
    constexpr int kEmpty = 0;
    constexpr int kSuccess = 1;
    const int status = response.status();
    if (status == kEmpty || status == kSuccess) return true;
    // The lookup gives null for a number that this build's enum does not know, and the bare number
    // is logged then.
    const auto* known = pb::GetEnumDescriptor<decltype(response.status())>()->FindValueByNumber(status);
    LogChannels::LogServerActionError(LogChannels::Shops(), actionName, known ? known->name() : ToText(status));
    return false;
}

// Sends a purchase or a refresh at once. `logName` is what a lost request is logged as.
template <class Request, class Response>
void SendConfirmed(network::INetworkService& network, protocol::ActionName<Request, Response> action, Request& request,
                   const char* logName, network::ReplyCallback<Response> onAccepted, Action onFailed) {
    // A refused reply and a lost request both end in onFailed. The caller relies on that, because
    // its shop stays locked until one of the two callbacks has run.
    network.SendGameAction(
        action, request,
        [action, onAccepted, onFailed](const Response& response) {
            IsAccepted(action, response) ? onAccepted(response) : onFailed();
        },
        [logName, onFailed](const ResponseStatus& status) {
            LogChannels::Shops().LogErrorFormat("{0} request error: {1}", logName, status.ErrorDetail);
            onFailed();
        });
    // Without the flush the action could wait in the queue, and the shop would stay locked for as
    // long. The plain state requests shops/get and shops/getAll go without it.
    network.FlushGameActions();
}

// Empty leaves the field unset. The shops return before sending when the choice is Empty, so it
// should not get this far.
template <class Request>
void SetPaymentMethod(Request& request, CurrencyType currencyType) {
    if (currencyType == CurrencyType::Hc) request.set_paymentmethod(Request::HC);
    if (currencyType == CurrencyType::Special) request.set_paymentmethod(Request::SPECIAL);
}

// The has_shop test is needed because protobuf returns a default message for an unset field, which
// would pass for a shop without offers. The pointer leads into the response, so it must not be
// kept beyond the reply callback.
template <class Response>
const rpc::dtos::shops::ShopDTO* ShopOf(const Response& response) {
    return response.has_shop() ? &response.shop() : nullptr;
}

}  // namespace

// What analytics is told about one currency that a purchase was paid with.
struct ShopService::Purchase {
    PurchaseType type = PurchaseType::DirectPurchase;
    // Shared by all reports of one purchase. It comes from its own GenerateTransactionId call, not
    // from the one that Shop::Exchange makes for the wallet.
    std::string transactionId;
    std::string itemSource = TRACKING_ITEM_SOURCE_UNDEFINED;
    // Stays -1 when the shop can't be found.
    int storeLevel = -1;
    int totalPurchases = 0;
    // This and the three fields below keep their defaults when the price is empty; otherwise
    // TrackPurchase sets them anew for each currency paid.
    std::string moneyCurrency = TRACKING_PRICE_EMPTY;
    int64_t amountPaid = 0;
    int currenciesUsed = 0;
    int64_t currencyBalance = 0;
};

ShopService::ShopService(std::shared_ptr<IContentService> contentService,
                         std::shared_ptr<ICurrencyService> currencyService,
                         std::shared_ptr<network::INetworkService> networkService,
                         std::shared_ptr<analytics::IAnalyticsService> analyticsService,
                         std::shared_ptr<IPlayerProfileService> playerProfileService,
                         std::shared_ptr<foundation::IMessengerService> messengerService,
                         std::shared_ptr<device::IQsPlayerPrefs> remotePlayerPrefs,
                         std::shared_ptr<IProgressRecorderService> progressRecorderService)
    : m_contentService(NotNull(std::move(contentService), "contentService")),
      m_currencyService(NotNull(std::move(currencyService), "currencyService")),
      m_networkService(NotNull(std::move(networkService), "networkService")),
      m_progressRecorderService(NotNull(std::move(progressRecorderService), "progressRecorderService")),
      m_analyticsService(NotNull(std::move(analyticsService), "analyticsService")),
      m_playerProfileService(NotNull(std::move(playerProfileService), "playerProfileService")),
      m_messengerService(NotNull(std::move(messengerService), "messengerService")),
      m_remotePlayerPrefs(NotNull(std::move(remotePlayerPrefs), "remotePlayerPrefs")) {}

// Null for an unknown id, and also for a shop that content has disabled, since such a row never
// enters the map.
std::shared_ptr<Shop> ShopService::FindShop(int shopId) const {
    return ValueOr(m_shopsByContentId, shopId);
}

// Builds new Shop objects each time. A pointer taken earlier leads to a shop that server updates
// no longer reach, so it has to be fetched again.
void ShopService::InitializeAllShops() {
    m_shopsByContentId.clear();
    const Shop::Services services{m_contentService, m_currencyService, m_networkService, m_messengerService};
    for (const auto* definition : m_contentService->catalog()->ShopTable()->GetDefinitions()) {
        if (auto shop = Shop::CreateShopFromDefinition(*definition, services))
            m_shopsByContentId[definition->Id()] = std::move(shop);
    }
    UpdateAllShopsFromServer(RefreshType::Init);
}

void ShopService::UpdateAllShopsFromServer(RefreshType refreshType) {
    auto onReply = [this, refreshType](const rpc::shops::GetAllResponse& response) {
        UpdateAllShopsFromDTOs({response.shops().begin(), response.shops().end()}, refreshType);
    };
    // A lost request is only logged. The shops keep the state they had, and after
    // InitializeAllShops that means they stay locked.
    m_networkService->SendGameAction(Actions::GetAll, {}, Bind(this, onReply), [](const ResponseStatus& status) {
        LogChannels::Shops().LogErrorFormat("shops/getAll request error: {0}", status.ErrorDetail);
    });
}

void ShopService::UpdateShopFromServer(int shopId, RefreshType refreshType, OnUpdateShopFromServerCallback callback) {
    rpc::shops::GetRequest request;
    request.set_contentid(shopId);
    auto onReply = [this, refreshType, callback](const rpc::shops::GetResponse& response) {
        protocol::Require(response.has_shop(), "shop");
        // The offers are in place before the callback runs. ManualRefreshShop does it the other
        // way round because its callback still needs the old price; here nothing is charged.
        ReplaceOffers(response.shop(), refreshType);
        InvokeIfSet(callback, true);
    };
    m_networkService->SendGameAction(
        Actions::Get, request, Bind(this, onReply), [callback](const ResponseStatus& status) {
            InvokeIfSet(callback, false);
            LogChannels::Shops().LogErrorFormat("shops/get request error: {0}", status.ErrorDetail);
        });
}

void ShopService::PurchaseItem(int shopId, int slot, const Price& pricePaid, OnPurchaseItemFinished callback) {
    rpc::shops::PurchaseItemRequest request;
    request.set_shopid(shopId);
    request.set_slot(slot);
    // Capturing by value copies the price and the callback, which is needed because pricePaid is a
    // reference that may be gone when the reply comes.
    auto onAccepted = [=, this](const rpc::shops::PurchaseItemResponse& response) {
        const auto granted = CurrenciesCollection::CreateFromRewardsDTO(response.rewards());
        // The callback must precede the recording: it moves the currencies and adds the xp, and
        // the reports read balances and shop level afterwards. With 100 owned and 30 paid, the
        // balance reported is 70.
        InvokeIfSet(callback, true, slot, granted, ShopOf(response));
        RecordSinglePurchase(PurchaseType::DirectPurchase, granted, shopId, pricePaid);
    };
    SendConfirmed(*m_networkService, Actions::PurchaseNormalItem, request, "shops/purchaseItem", Bind(this, onAccepted),
                  [callback] { InvokeIfSet(callback, false, -1, CurrenciesCollection(), nullptr); });
}

void ShopService::PurchaseRandomItem(int shopId, CurrencyType currencyType, const Price& pricePaid,
                                     OnPurchaseRandomItemFinished callback) {
    rpc::shops::PurchaseRandomItemRequest request;
    request.set_shopid(shopId);
    SetPaymentMethod(request, currencyType);
    auto onAccepted = [=, this](const rpc::shops::PurchaseRandomItemResponse& response) {
        const auto granted = CurrenciesCollection::CreateFromRewardsDTO(response.rewards());
        // The slot comes from the reply, since the request named none. The payment method is not
        // in the reply, so the captured one is handed back for the shop to find the price by.
        InvokeIfSet(callback, true, response.slot(), currencyType, granted, ShopOf(response));
        RecordSinglePurchase(PurchaseType::RandomPurchase, granted, shopId, pricePaid);
    };
    SendConfirmed(
        *m_networkService, Actions::PurchaseRandomItem, request, "shops/purchaseRandomItem", Bind(this, onAccepted),
        [callback, currencyType] { InvokeIfSet(callback, false, -1, currencyType, CurrenciesCollection(), nullptr); });
}

void ShopService::PurchaseAll(int shopId, CurrencyType currencyType, const Price& pricePaid,
                              OnPurchaseAllFinished callback) {
    rpc::shops::PurchaseAllItemsRequest request;
    request.set_shopid(shopId);
    SetPaymentMethod(request, currencyType);
    auto onAccepted = [=, this](const rpc::shops::PurchaseAllItemsResponse& response) {
        const auto granted = CurrenciesCollection::CreateFromRewardsDTO(response.rewards());
        InvokeIfSet(callback, true, currencyType, granted, ShopOf(response));
        RecordPurchaseAll(currencyType, granted, shopId, pricePaid);
    };
    // On failure the currency is Empty, which is harmless to the shop because its handler returns
    // before it looks at it.
    SendConfirmed(*m_networkService, Actions::PurchaseAllItems, request, "shops/purchasAllItems",
                  Bind(this, onAccepted),
                  [callback] { InvokeIfSet(callback, false, CurrencyType::Empty, CurrenciesCollection(), nullptr); });
}

void ShopService::ManualRefreshShop(int shopId, bool free, OnManualRefreshFinished callback) {
    rpc::shops::RefreshRequest request;
    request.set_contentid(shopId);
    request.set_refreshtype(free ? rpc::shops::RefreshRequest::FREE : rpc::shops::RefreshRequest::FORCED);
    auto onAccepted = [=, this](const rpc::shops::RefreshResponse& response) {
        m_progressRecorderService->RecordProgress(ObjectiveSkus::ShopRefresh,
                                                  ShopRefreshProgressData(GetShopSku(shopId)));
        // Has to run before ReplaceOffers, which overwrites the refresh price. If this refresh
        // costs 20 and the next 40, the callback takes 20 and only then is 40 stored. A free
        // refresh isn't counted twice either: the callback adds one, and the server's count then
        // replaces the sum. Without a shop in the reply the local count stands.
        InvokeIfSet(callback, true);
        if (response.has_shop()) ReplaceOffers(response.shop(), free ? RefreshType::Free : RefreshType::Paid);
    };
    SendConfirmed(*m_networkService, Actions::Refresh, request, "shops/refresh", Bind(this, onAccepted),
                  [callback] { InvokeIfSet(callback, false); });
    // Done as soon as the request is handed over, whatever the answer will be. The badge service
    // is not among the constructor's arguments, and a refresh works without it.
    if (const auto badges = m_badgeService.lock()) {
        badges->SetNotificationState(IUIBadgeService::Category::ShopRefresh, ToText(shopId),
                                     IUIBadgeService::State::New);
    }
}

void ShopService::UpdateAllShopsFromDTOs(const std::vector<ShopDTO>& shops, RefreshType refreshType) {
    for (const ShopDTO& shop : shops) {
        UpdateShopFromDTO(shop, refreshType);
    }
    // A shop missing from the list stays in the map and is only switched off. If content has shops
    // 1, 2 and 3 and the server lists 1 and 3, shop 2 is disabled until a later state for it
    // arrives. An empty list disables them all.
    for (const auto& [shopId, shop] : m_shopsByContentId) {
        if (std::ranges::find(shops, shopId, &ShopDTO::contentid) == shops.end()) shop->enabled = false;
    }
    // One event for the whole list, sent after the last change, with shop id 0 because it concerns
    // no single shop.
    m_messengerService->Broadcast(Events::ShopUpdated, Shop::UpdateEventData{UpdateEvent::AllShopsUpdated, 0, 0, true});
}

// Applies one state but broadcasts nothing; the callers do that, each with its own event. An id
// that isn't in the map is logged and counts as no refresh.
void ShopService::UpdateShopFromDTO(const ShopDTO& shopDTO, RefreshType refreshType) {
    const auto shop = FindShop(shopDTO.contentid());
    if (!shop) {
        LogChannels::Shops().LogErrorFormat(
            "Attempted to update Shop with content ID \"{0}\", but no such shop can be found.", shopDTO.contentid());
        return;
    }
    shop->InitFromDTO(shopDTO);
    shop->ready = true;
    shop->enabled = true;
    // The counters go up before TrackRefresh, which reads them. With 4 paid of 9 in total, a paid
    // refresh reports 5 and 10, a free one 4 and 10. Timer and SoldAllItems are reported without
    // being counted, and Init is neither.
    if (refreshType == RefreshType::Paid) IncrementAndPersistPlayerPref(PLAYERPREFS_KEY_TOTAL_PAID_REFRESHES);
    if (refreshType == RefreshType::Paid || refreshType == RefreshType::Free)
        IncrementAndPersistPlayerPref(PLAYERPREFS_KEY_TOTAL_REFRESHES);
    if (refreshType != RefreshType::Init) TrackRefresh(*shop, refreshType);
}

// Listeners read the offers from the shop, so the new state is stored before the event goes out.
void ShopService::ReplaceOffers(const ShopDTO& shop, RefreshType refreshType) {
    UpdateShopFromDTO(shop, refreshType);
    m_messengerService->Broadcast(Events::ShopUpdated,
                                  Shop::UpdateEventData{UpdateEvent::ShopUpdated, shop.contentid(), 0, true});
}

int ShopService::IncrementAndPersistPlayerPref(const char* key) {
    const int value = m_remotePlayerPrefs->GetInt(key) + 1;
    m_remotePlayerPrefs->SetInt(key, value);
    return value;
}

// Asks the content table and not the map, so it also finds the sku of a shop that was not built.
// An unknown id gives an empty string.
std::string ShopService::GetShopSku(int shopId) const {
    const auto* definition = m_contentService->catalog()->ShopTable()->GetDefinition(shopId);
    return definition ? definition->Sku() : std::string();
}

void ShopService::RecordSinglePurchase(PurchaseType type, const CurrenciesCollection& granted, int shopId,
                                       const Price& pricePaid) {
    TrackPurchase(type, granted, shopId, pricePaid);
    const std::string shopSku = GetShopSku(shopId);
    m_progressRecorderService->RecordProgress(ObjectiveSkus::ShopBuy, ShopBuyProgressData(shopSku));
    RecordSpending(shopSku, pricePaid);
    m_progressRecorderService->RecordGetProgress(granted, shopSku);
}

void ShopService::RecordPurchaseAll(CurrencyType currencyType, const CurrenciesCollection& granted, int shopId,
                                    const Price& pricePaid) {
    TrackPurchase(PurchaseType::PurchaseAll, granted, shopId, pricePaid);
    const std::string shopSku = GetShopSku(shopId);
    m_progressRecorderService->RecordGetProgress(granted, shopSku);
    m_progressRecorderService->RecordProgress(ObjectiveSkus::ShopBuyAll,
                                              ShopBuyAllProgressData(shopSku, EnumName(currencyType)));
    // Counts one buy for each entry granted, not for each unit. Two fungible currencies and one
    // non-fungible kind make 3 buys, even if one of the amounts is 500. A single purchase records
    // exactly one, whatever it granted.
    for (size_t entry = 0; entry < granted.fungibles().size() + granted.nonFungibles().size(); ++entry) {
        m_progressRecorderService->RecordProgress(ObjectiveSkus::ShopBuy, ShopBuyProgressData(shopSku));
    }
    RecordSpending(shopSku, pricePaid);
}

// A price in two currencies makes two records, and an empty price none.
void ShopService::RecordSpending(const std::string& shopSku, const Price& pricePaid) {
    for (const auto& [sku, amount] : pricePaid.currencies) {
        m_progressRecorderService->RecordProgress(ObjectiveSkus::ShopSpendCurrency,
                                                  ShopSpendCurrencyProgressData(shopSku, sku, Saturate<int>(amount)));
    }
}

void ShopService::TrackRefresh(const Shop& shop, RefreshType refreshType) const {
    std::pair<std::string, uint64_t> paid = {"none", 0};
    if (refreshType == RefreshType::Paid) {
        // Takes the price from the configuration, because shop.refreshPrice() already holds the
        // price of the next refresh by now. If it isn't exactly one currency, the refresh is still
        // reported, as "none" and 0.
        const Price& price = shop.configuration.refreshPrice;
        if (price.IsEmpty() || price.IsMultiCurrency()) {
            LogChannels::Shops().LogError(
                "Expecting only 1 currency in the refresh price, however the price is Empty or MultiCurrency. "
                "ShopSku: " +
                shop.configuration.shopSku);
        } else {
            paid = price.currencies.front();
        }
    }
    if (auto* reporter = m_analyticsService->reporter()) {
        reporter->SendGameShopRefreshed(
            shop.configuration.shopSku, shop.level(), EnumName(refreshType), Saturate<int>(paid.second), paid.first,
            m_remotePlayerPrefs->GetInt(PLAYERPREFS_KEY_TOTAL_PAID_REFRESHES),
            m_remotePlayerPrefs->GetInt(PLAYERPREFS_KEY_TOTAL_REFRESHES),
            ToText(m_playerProfileService->GetPlayerLevel()), m_playerProfileService->GetSessionCount());
    }
}

void ShopService::TrackPurchase(PurchaseType type, const CurrenciesCollection& granted, int shopId,
                                const Price& pricePaid) {
    const auto& log = LogChannels::Shops();
    Purchase purchase;
    purchase.type = type;
    purchase.transactionId = m_currencyService->GenerateTransactionId();
    // Raised once for each purchase and before the reporter is looked up, so the total goes on
    // counting when there is no reporter.
    purchase.totalPurchases = IncrementAndPersistPlayerPref(PLAYERPREFS_KEY_TOTAL_PURCHASES);
    // The level is read after the shop's handler has run, so it includes the xp of this purchase.
    // For an unknown shop the defaults stay and the tracking goes on.
    if (const auto shop = FindShop(shopId)) {
        purchase.itemSource = EnumName(shop->configuration.shopType);
        purchase.storeLevel = shop->level();
    } else {
        log.LogErrorFormat("Attempting to track purchase, however shop with Id: {0} was not found.", shopId);
        log.LogErrorFormat(
            "Attempting to retrieve shop level for shop with content ID \"{0}\", but no such shop exists.", shopId);
    }

    if (pricePaid.currencies.empty()) {
        log.LogWarning(
            "Tracking purchase. Price for purchase is empty. This is just a warning, tracking will proceed.");
        // With an empty price the loop below has no rounds, so this is the only report, with the
        // currency given as EMPTY and 0 paid.
        TrackAllPurchasedCurrencies(granted, purchase);
    }
    // Each currency paid is reported against each entry granted: 2 currencies and 3 entries give
    // up to 6 reports with the same transaction id and purchase total. Each one carries the full
    // amount of its currency, not a share, so adding up the reports would count the price more
    // than once.
    for (const auto& [sku, amount] : pricePaid.currencies) {
        if (sku.empty()) {
            log.LogError("Attempting to track purchase, however price currency sku is null or empty. Skipping.");
            continue;
        }
        purchase.moneyCurrency = sku;
        purchase.amountPaid = Saturate<int64_t>(amount);
        purchase.currenciesUsed = Count(pricePaid.currencies);
        purchase.currencyBalance = Saturate<int64_t>(m_currencyService->GetAmount(sku));
        TrackAllPurchasedCurrencies(granted, purchase);
    }
}

void ShopService::TrackAllPurchasedCurrencies(const CurrenciesCollection& granted, const Purchase& purchase) const {
    auto* reporter = m_analyticsService->reporter();
    if (!reporter) return;
    const auto balanceOf = [this](const std::string& sku) {
        return Saturate<int64_t>(m_currencyService->GetAmount(sku));
    };
    // An entry whose id is not in the currency table is left out without a log line.
    const auto report = [&](int contentId, uint64_t quantity) {
        const auto* item = m_currencyService->currencyTable()->GetDefinition(contentId);
        if (!item) return;
        reporter->SendTempPlayerMobileIapSecondaryStore(
            item->Sku(), Saturate<int>(quantity), "", purchase.moneyCurrency, purchase.amountPaid, 0,
            TrackingName(purchase.type), purchase.currenciesUsed, purchase.transactionId,
            item->CurrencyTypeDef()->Sku(), purchase.itemSource, balanceOf(item->Sku()), purchase.currencyBalance,
            balanceOf(CurrencySkus::Soft), balanceOf(CurrencySkus::Hard), purchase.totalPurchases,
            ToText(m_playerProfileService->GetPlayerLevel()), m_playerProfileService->GetSessionCount(),
            purchase.storeLevel);
    };
    for (const auto& [contentId, amount] : granted.fungibles()) {
        report(contentId, amount);
    }
    // A non-fungible entry holds the items themselves, so its quantity is how many there are.
    for (const auto& [contentId, items] : granted.nonFungibles()) {
        report(contentId, items.size());
    }
}

}  // namespace kinfolds::state
