/*
 * Runs a shop's side of buying and refreshing. A player's request is dropped unless ready is true;
 * otherwise BeginWaiting locks the shop and ShopService sends the request, then calls back the
 * matching handler. The handler unlocks the shop whatever the outcome, and on success it settles
 * the wallet, marks slots sold and broadcasts the change. InitFromDef has to run before
 * InitFromDTO, which builds the items by the configured shop type. The normal and the random shop
 * differ in how a price is found and share FinishItemPurchase for the rest.
 */
#include "state/shops/shop.h"

#include <algorithm>

#include "base/numbers.h"
#include "content/tables/shop.h"
#include "dtos/shopsDTOs.pb.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/messaging/messenger_service.h"
#include "foundation/time/time_utils.h"
#include "network/network_service.h"
#include "state/content/content_service.h"
#include "state/shops/shop_service.h"
#include "state/wallet/currency_service.h"

namespace kinfolds::state {
namespace {

using foundation::LogChannels;
using Location = ICurrencyService::Location;
using Source = ICurrencyService::Source;
using UpdateEvent = Shop::UpdateEventData::Event;
namespace Events = foundation::MessengerEvents;

Location LocationOf(const ShopConfiguration& shop) {
    return shop.shopType == ShopType::Random ? Location::HeroShop : Location::GearShop;
}

// An empty price gives an empty sku. With several currencies the first in the list wins, so the
// order in the price matters.
std::string FirstCurrency(const Price& price, const char* warningWhenSeveral) {
    if (price.IsEmpty()) return {};
    if (price.IsMultiCurrency()) LogChannels::Shops().LogWarning(warningWhenSeveral);
    return price.currencies.front().first;
}

// Empty when the player is to choose.
ShopCurrencyType ChooseCurrency(ShopPaymentType accepted, bool canPaySpecial) {
    // canPaySpecial matters only for SpecialThenHC: a player short of the special currency is
    // switched to Hc there, while OnlySpecialCurrency stays Special even when it can't be paid.
    switch (accepted) {
        case ShopPaymentType::OnlySpecialCurrency: return ShopCurrencyType::Special;
        case ShopPaymentType::OnlyHC: return ShopCurrencyType::Hc;
        case ShopPaymentType::SpecialThenHC: return canPaySpecial ? ShopCurrencyType::Special : ShopCurrencyType::Hc;
        case ShopPaymentType::Both: break;
    }
    return ShopCurrencyType::Empty;
}

}  // namespace

// Any type other than "random" gives a NormalShop. The new shop has its configuration but no
// offers, and ready is still false, so it can't sell until the server's state is applied.
std::shared_ptr<Shop> Shop::CreateShopFromDefinition(const content::IShopDefinition& definition, Services services) {
    if (!definition.Enabled()) return nullptr;
    std::shared_ptr<Shop> shop;
    if (definition.ShopType() == "random") {
        shop = std::make_shared<RandomShop>(std::move(services));
    } else {
        shop = std::make_shared<NormalShop>(std::move(services));
    }
    shop->InitFromDef(definition);
    return shop;
}

Shop::Shop(Services services) : m_services(std::move(services)) {}

std::shared_ptr<ShopService> Shop::Service() {
    return NotNull(foundation::ServiceLocator::Instance().Get<ShopService>(), "shopService");
}

ShopRules Shop::Rules() const {
    return ShopRules(*m_services.content->catalog());
}

void Shop::InitFromDef(const content::IShopDefinition& definition) {
    // Used equals allowed, so freeRefreshesLeft starts at 0: with 3 a day it is 3 - 3. The timers
    // and the price below are likewise placeholders from content until InitFromDTO overwrites
    // them.
    configuration = Configuration::FromDefinition(definition);
    // No refresh is free until the server has said so.
    m_freeRefreshesUsed = configuration.freeRefreshPerDay;
    const DateTime now = m_services.network->ServerTimeUTC();
    m_nextFreeRefreshResetTimestamp = now.AddDays(1);
    m_nextAutoRefreshTimestamp = now.AddSeconds(configuration.refreshTimeSecs);
    m_refreshPrice = configuration.refreshPrice;
}

// Replaces the state wholesale instead of merging it, so local changes to xp, sold marks and the
// refresh counter give way to the server's values. It leaves ready and enabled alone;
// ShopService::UpdateShopFromDTO sets those.
void Shop::InitFromDTO(const ShopDTO& shop) {
    m_shopItems.clear();
    for (const auto& offer : shop.items()) {
        m_shopItems.push_back(Rules().BuildItem(configuration.shopType, offer));
    }
    m_shopXp = shop.xp();
    // A missing timestamp becomes the default DateTime, which hasAutoRefresh reads as no automatic
    // refresh.
    m_nextAutoRefreshTimestamp =
        shop.has_nextrefreshtimestamp() ? protocol::ToDateTime(shop.nextrefreshtimestamp()) : DateTime();
    m_freeRefreshesUsed = shop.freerefreshesused();
    m_nextFreeRefreshResetTimestamp = shop.has_nextfreerefreshresettimestamp()
                                          ? protocol::ToDateTime(shop.nextfreerefreshresettimestamp())
                                          : DateTime();
    m_refreshPrice = Price::PriceFromDTO(shop.refreshprice(), *m_services.currency->currencyTable());
}

int Shop::GetRefreshCooldownRemainingSecs() const {
    return Saturate<int>(foundation::TimeUtils::GetSecondsBetweenTimestamps(m_services.network->ServerTimeUTC(),
                                                                            m_nextAutoRefreshTimestamp));
}

int Shop::GetLevel(int64_t xp) const {
    return Rules().GetLevel(configuration.shopSku, xp);
}

float Shop::GetLevelProgression() const {
    return Rules().GetLevelProgression(configuration.shopSku, m_shopXp);
}

int Shop::GetItemsLeft() const {
    return static_cast<int>(std::ranges::count(m_shopItems, false, &ShopItem::soldOut));
}

// A shop with an empty offer list has 0 items left too, so it counts as sold out.
bool Shop::CheckIfRefreshIsNeeded() const {
    return GetItemsLeft() == 0 && configuration.autoRefresh;
}

Price Shop::GetAllItemsHCPrice() const {
    return ShopRules::GetAllItemsHCPrice(configuration, m_shopItems);
}

std::string Shop::GetSpecialCurrencySku() const {
    if (configuration.purchaseAllCurrency == PurchaseAllType::OnlyHC) return {};
    return FirstCurrency(GetPurchaseAllPrice(CurrencyType::Special),
                         "This shop uses multiple currencies for to purchase all items with special currency. Picking "
                         "the first one as special currency for the shop.");
}

// Must come before the request is handed to the service: the handler sets ready to true, and
// locking afterwards could undo that and leave the shop locked.
void Shop::BeginWaiting() {
    ready = false;
    m_services.messenger->Broadcast(Events::ShopWaitingResponseFromServer, configuration.shopId);
}

void Shop::BroadcastUpdate(UpdateEvent eventType, int slot, bool refreshRequired) const {
    m_services.messenger->Broadcast(Events::ShopUpdated,
                                    UpdateEventData{eventType, configuration.shopId, slot, refreshRequired});
}

void Shop::RefreshItems() {
    // Free refreshes are used up first, and the refresh price matters only when none is left.
    const bool isFree = freeRefreshesLeft() > 0;
    if (!ready || (!isFree && !m_services.currency->HasEnough(m_refreshPrice))) return;
    BeginWaiting();
    Service()->ManualRefreshShop(configuration.shopId, isFree, Bind(this, &Shop::OnRefreshItemsFinished));
}

// Runs before the new offers are applied, so the price is still the one that the player saw.
void Shop::OnRefreshItemsFinished(bool success) {
    ready = true;
    if (!success) return;
    // The reply says only whether it succeeded, so free or paid is decided again from the same
    // counter as in RefreshItems. With 3 a day and 2 used, one is left: the counter goes to 3 and
    // the wallet is not touched.
    if (freeRefreshesLeft() > 0) {
        ++m_freeRefreshesUsed;
    } else {
        m_services.currency->Subtract(m_refreshPrice, Source::ShopRefresh, LocationOf(configuration),
                                      m_services.currency->GenerateTransactionId());
    }
    BroadcastUpdate(UpdateEvent::ShopUpdated);
}

// Unlike the purchases and RefreshItems this does not test ready, so it also works on a shop that
// has no server state yet.
void Shop::UpdateShopFromServer(ShopRefreshType refreshType) {
    BeginWaiting();
    Service()->UpdateShopFromServer(configuration.shopId, refreshType, Bind(this, &Shop::OnUpdateShopFinished));
}

void Shop::OnUpdateShopFinished(bool success) {
    ready = true;
    // By now ShopService has already broadcast ShopUpdated with refreshRequired true, so listeners
    // get a second one here with it false.
    if (success) BroadcastUpdate(UpdateEvent::ShopUpdated);
}

void Shop::PurchaseAll() {
    const auto& specialPrice = configuration.purchaseAllSpecialCurrency;
    // A shop without a special price counts as unable to pay with it, so SpecialThenHC falls to
    // Hc. When both currencies are allowed the choice is Empty and PurchaseAllWith returns without
    // a word.
    PurchaseAllWith(ChooseCurrency(configuration.purchaseAllCurrency,
                                   specialPrice && m_services.currency->HasEnough(*specialPrice)));
}

void Shop::PurchaseAllWithHC() {
    PurchaseAllWith(CurrencyType::Hc);
}

void Shop::PurchaseAllWithSpecialCurrency() {
    PurchaseAllWith(CurrencyType::Special);
}

void Shop::PurchaseAllWith(CurrencyType currencyType) {
    if (!ready || currencyType == CurrencyType::Empty) return;
    // Without a price this way to pay is not on offer, rather than free.
    if (currencyType == CurrencyType::Special && !configuration.purchaseAllSpecialCurrency) return;
    // The server is told only the payment method. This price serves the check here and the records
    // that ShopService keeps of the purchase.
    const Price price = GetPurchaseAllPrice(currencyType);
    if (!m_services.currency->HasEnough(price)) {
        LogChannels::Default().LogError("There is not enought currency! this method shouldnt be called");
        return;
    }
    BeginWaiting();
    Service()->PurchaseAll(configuration.shopId, currencyType, price, Bind(this, &Shop::OnPurchaseAllFinished));
}

Price Shop::GetPurchaseAllPrice(CurrencyType currencyType) const {
    if (currencyType == CurrencyType::Special) return configuration.purchaseAllSpecialCurrency.value_or(Price());
    return currencyType == CurrencyType::Hc ? GetAllItemsHCPrice() : Price();
}

void Shop::OnPurchaseAllFinished(bool success, CurrencyType currencyType, const CurrenciesCollection& granted,
                                 const ShopDTO* shop) {
    ready = true;
    if (!success) return;
    // The Hc price is worked out from m_shopItems, so it has to be taken before MarkSold changes
    // them.
    Exchange(GetPurchaseAllPrice(currencyType), granted, Source::ShopPurchaseAll);
    for (ShopItem& item : m_shopItems) {
        MarkSold(item);
    }
    // The restock runs while the arguments are evaluated, thus before the broadcast, and listeners
    // already find the new offers.
    BroadcastUpdate(UpdateEvent::AllItemsPurchased, 0, RestockIfSoldOut(shop));
}

void Shop::FinishItemPurchase(bool success, int slot, const Price& price, const CurrenciesCollection& granted,
                              const ShopDTO* shop) {
    ready = true;
    // A failed purchase is still broadcast, so that whoever waits for the answer hears of it.
    // ShopService passes slot -1 in that case.
    if (!success) return BroadcastUpdate(UpdateEvent::ItemPurchased, slot);
    Exchange(price, granted, Source::ShopPurchase);
    if (HasIndex(m_shopItems, slot)) {
        MarkSold(m_shopItems[slot]);
    } else {
        // The server has confirmed the purchase, so the exchange above stands even if the slot is
        // unknown here. No item is marked, and listeners get -1 instead of an index they can't
        // use.
        LogChannels::Shops().LogErrorFormat("The purchased slot {0} is not among the {1} of shop {2}.", slot,
                                            m_shopItems.size(), configuration.shopSku);
        slot = -1;
    }
    BroadcastUpdate(UpdateEvent::ItemPurchased, slot, RestockIfSoldOut(shop));
}

void Shop::Exchange(const Price& price, const CurrenciesCollection& granted, Source source) {
    ICurrencyService& wallet = *m_services.currency;
    // One id ties what was paid to what was received.
    const std::string transactionId = wallet.GenerateTransactionId();
    wallet.Subtract(price, source, LocationOf(configuration), transactionId);
    wallet.Add(granted, source, LocationOf(configuration), transactionId);
}

void Shop::MarkSold(ShopItem& item) {
    // Xp counts once for each slot. If slots worth 10, 20 and 30 xp are bought together after the
    // first was sold singly, only 20 + 30 = 50 is added.
    if (!item.soldOut) m_shopXp += item.shopXp;
    item.soldOut = true;
}

// Call it after MarkSold, since it counts the unsold slots. While any slot is left, or without
// autoRefresh, the shop state in the reply is ignored and the local marks stand. UpdateShopFromDTO
// does not broadcast, so the result goes into the caller's event as refreshRequired.
bool Shop::RestockIfSoldOut(const ShopDTO* shop) {
    if (!shop || !CheckIfRefreshIsNeeded()) return false;
    Service()->UpdateShopFromDTO(*shop, ShopRefreshType::SoldAllItems);
    return true;
}

std::string NormalShop::GetMainCurrencySku() const {
    return configuration.purchaseAllCurrency == PurchaseAllType::OnlyHC ? CurrencySkus::Hard : CurrencySkus::Soft;
}

std::optional<Price> NormalShop::GetItemPrice(int slotIndex) const {
    if (HasIndex(m_shopItems, slotIndex)) return m_shopItems[slotIndex].price;
    LogChannels::Shops().LogErrorFormat(
        "Attempting to find shop item price at index {0}, however shop item count is {1}", slotIndex,
        m_shopItems.size());
    return std::nullopt;
}

void NormalShop::PurchaseItem(int slotIndex) {
    // While the shop is locked the price isn't looked up, so a tap at that time logs no slot
    // error.
    const auto price = ready ? GetItemPrice(slotIndex) : std::nullopt;
    if (!price) return;
    BeginWaiting();
    Service()->PurchaseItem(configuration.shopId, slotIndex, *price, Bind(this, &NormalShop::OnPurchaseItemFinished));
}

void NormalShop::OnPurchaseItemFinished(bool success, int slot, const CurrenciesCollection& granted,
                                        const ShopDTO* shop) {
    // The reply carries no price, so it is read from the slot again, before the slot is marked
    // sold or the offers are replaced. On failure the slot is -1 and the empty price goes unused.
    FinishItemPurchase(success, slot, HasIndex(m_shopItems, slot) ? m_shopItems[slot].price : Price(), granted, shop);
}

std::string RandomShop::GetMainCurrencySku() const {
    return FirstCurrency(purchaseSinglePrice(),
                         "This shop uses multiple currencies to purchase a random item. Picking the first one as main "
                         "currency of the shop.");
}

void RandomShop::OnPurchaseRandomItem() {
    const CurrencyType currencyType = ChooseCurrency(configuration.purchaseSingleCurrency,
                                                     m_services.currency->HasEnough(purchaseSingleSpecialPrice()));
    if (!ready || currencyType == CurrencyType::Empty) return;
    BeginWaiting();
    // No slot is sent, because the server draws it and names it in the reply.
    Service()->PurchaseRandomItem(configuration.shopId, currencyType, GetSinglePrice(currencyType),
                                  Bind(this, &RandomShop::OnPurchaseRandomItemFinished));
}

void RandomShop::OnPurchaseRandomItemFinished(bool success, int slot, CurrencyType currencyType,
                                              const CurrenciesCollection& granted, const ShopDTO* shop) {
    FinishItemPurchase(success, slot, GetSinglePrice(currencyType), granted, shop);
}

// purchaseSinglePrice is what an Hc payment costs; the special currency has a price of its own.
// Request and reply handler both ask here, so they agree on the amount.
Price RandomShop::GetSinglePrice(CurrencyType currencyType) const {
    if (currencyType == CurrencyType::Special) return purchaseSingleSpecialPrice();
    return currencyType == CurrencyType::Hc ? purchaseSinglePrice() : Price();
}

}  // namespace kinfolds::state
