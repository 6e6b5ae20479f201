/*
 * Turns the shop and currency services into what the shop screen draws, and the player's actions
 * into calls on the current shop. A shop is looked up by its content id at each call, so no shop
 * pointer is kept here between calls. Purchases and refreshes return nothing: they are handed to
 * the shop object, and the caller learns no outcome from the call. An offer becomes a
 * UIShopItemDTO in steps, from the bare offer to the content's name and frame to the role and
 * rarity of heroes and gear, and it may stop early.
 */
#include "ui/screens/shop/shop_screen_controller.h"

#include "content/currency/currency_table.h"
#include "content/definitions/extended_definitions.h"
#include "content/tables/currency_type.h"
#include "content/tables/gear.h"
#include "content/tables/hero.h"
#include "content/tables/rank.h"
#include "state/shops/shop_service.h"
#include "state/wallet/currency_service.h"
#include "ui/view_models/lookups.h"
#include "ui/view_models/reward_dtos.h"

namespace kinfolds::ui {

using namespace lookups;
using Controller = ShopScreenController;

namespace {

// The item keeps a pointer into the roles collection, not a copy, so it must not outlive that
// collection. The two colours are copied. Heroes and gear share this helper because both rarity
// collections yield the same kind of config.
void ShowRoleAndRarity(UIShopItemDTO& item, const std::string& roleSku, const presentation::GearRarityConfig& rarity) {
    item.roleVisual = &Visuals().GetRolesCollection()->GetRoleVisualsConfig(roleSku);
    item.rarityPrimaryColor = rarity.primaryColor;
    item.raritySecondaryColor = rarity.secondaryColor;
}

}  // namespace

std::vector<Controller::ShopPtr> Controller::GetSortedShops() {
    std::vector<ShopPtr> shops;
    for (const auto& [id, shop] : m_shopService->shopsByContentId()) {
        if (shop->enabled) shops.push_back(shop);
    }
    // Shops with the same order keep the sequence in which the service listed them, so tabs do not
    // swap between calls. Shops listed as A, B, C with orders 2, 1, 2 come out as B, A, C.
    std::ranges::stable_sort(shops, {}, [](const ShopPtr& shop) { return shop->configuration.order; });
    return shops;
}

Controller::ShopPtr Controller::GetShopData(int shopContentId) {
    return m_shopService->FindShop(shopContentId);
}

std::optional<Controller::Currency> Controller::Holding(const std::string& sku) const {
    // Nothing means that there is no such currency to show. A currency that the player has run out
    // of still comes back, with its amount as the service reports it.
    if (sku.empty()) return std::nullopt;
    return Currency{sku, m_currencyService->GetAmount(sku)};
}

std::optional<Controller::Currency> Controller::GetShopMainCurrency(int shopContentId) {
    const ShopPtr shop = GetShopData(shopContentId);
    return Holding(shop ? shop->GetMainCurrencySku() : "");
}

std::optional<Controller::Currency> Controller::GetShopAlternativeCurrency(int shopContentId) {
    const ShopPtr shop = GetShopData(shopContentId);
    return Holding(shop ? shop->GetSpecialCurrencySku() : "");
}

void Controller::PurchaseRandomItem() {
    // The cast gives null both without a current shop and for a shop of another kind, so one test
    // covers the two cases.
    if (const auto shop = std::dynamic_pointer_cast<state::RandomShop>(GetCurrentShop())) shop->OnPurchaseRandomItem();
}

void Controller::PurchaseAllItems(PurchaseCurrency currency) {
    const ShopPtr shop = GetCurrentShop();
    if (!shop) return;
    switch (currency) {
        case PurchaseCurrency::Main: return shop->PurchaseAllWithHC();
        case PurchaseCurrency::Alt: return shop->PurchaseAllWithSpecialCurrency();
        // Auto names no currency and leaves the choice to the shop.
        case PurchaseCurrency::Auto: return shop->PurchaseAll();
    }
}

void Controller::PurchaseItem(int slot) {
    // The counterpart of PurchaseRandomItem: only a normal shop sells by slot, and the call is
    // dropped for a random one.
    if (const auto shop = std::dynamic_pointer_cast<state::NormalShop>(GetCurrentShop())) shop->PurchaseItem(slot);
}

void Controller::RefreshItems() {
    if (const ShopPtr shop = GetCurrentShop()) shop->RefreshItems();
}

void Controller::OnRefreshCooldownFinished() {
    // The Timer reason marks this as an update due to the countdown, apart from a refresh that the
    // player asks for through RefreshItems.
    if (const ShopPtr shop = GetCurrentShop()) shop->UpdateShopFromServer(state::ShopRefreshType::Timer);
}

std::shared_ptr<UIShopItemDTO> Controller::GetShopItemDTO(const state::ShopItem& offer) {
    auto item = std::make_shared<UIShopItemDTO>();
    item->sku = offer.currencySku;
    item->soldOut = offer.soldOut;
    item->amount = offer.amount;
    // The offers of a random shop have no price of their own, and so no button.
    if (!offer.price.currencies.empty()) item->price = offer.price;
    // Set apart from price, so an offer can carry both, one or neither.
    if (!offer.priceHC.currencies.empty()) item->priceHC = offer.priceHC;
    // An offer that the content does not know keeps its slot as a blank card.
    if (offer.currencySku.empty()) return item;

    const auto& currencies = *m_currencyService->currencyTable();
    item->contentId = currencies.GetIdFromSku(offer.currencySku);
    const content::ICurrencyDefinition* currency = currencies.GetDefinition(item->contentId);
    // What follows reads the definition, so an unknown currency must leave here. Its item has the
    // offer's amounts and prices but no visuals, name or frame.
    if (!currency) return item;
    item->visuals = Visuals().GetCurrencyVisualsConfig(offer.currencySku);
    item->tidName = currency->TidName();
    const auto& type = *currency->CurrencyTypeDef();
    item->frameRarityTemplate = Visuals().GetShopFrameForCurrency(type.Id(), item->contentId);
    if (type.Sku() == content::CurrencyTypeDefinition::HeroSku) {
        // A hero's currency and its row in the hero table share one id, and the same holds for
        // gear below. RequiredRow is used because a currency of this type is expected to have its
        // row.
        const auto& hero = RequiredRow(Catalog().HeroTable(), item->contentId);
        item->rarityTid = RequiredRow(Catalog().RankTable(), hero.InitialRankSku()).Name();
        ShowRoleAndRarity(*item, hero.RoleSku(), Visuals().GetHeroRarityCollection()->GetPrefab(hero.InitialRankSku()));
    } else if (type.Sku() == content::CurrencyTypeDefinition::GearSku) {
        // Gear gets its colours from its rarity but no rarityTid, which only heroes fill.
        const auto& gear = RequiredRow(Catalog().GearTable(), item->contentId);
        ShowRoleAndRarity(*item, gear.RoleSku(), Visuals().GetGearRarityCollection()->GetPrefab(gear.Rarity()));
    }
    return item;
}

}  // namespace kinfolds::ui
