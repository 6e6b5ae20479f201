/*
 * Shows one shop at a time with its shortcuts, offers and buttons, and turns clicks into
 * controller calls. OnRefresh is the hub: it reads the controller's current shop into m_shop and
 * rebuilds cards, prices, counters and countdown from it, or shows the loading overlay while the
 * shop is not ready. Results of purchases come back through OnBroadcastMessage, which animates the
 * cards bought or refreshes. Clicks and the Tick timer live on m_focus and end with the focus.
 * m_pendingPillsAnimation carries the wish for an entry animation to the next refresh that finds a
 * ready shop.
 */
#include "ui/screens/shop/shop_screen.h"

#include "base/numbers.h"
#include "content/currency/currency_table.h"
#include "content/definitions/extended_definitions.h"
#include "content/tables/currency_type.h"
#include "engine/animation/animator.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/localization/localization_service.h"
#include "foundation/routines/coroutine_manager.h"
#include "foundation/text/string_utils.h"
#include "foundation/time/time_utils.h"
#include "state/heroes/heroes_service.h"
#include "state/shops/shop.h"
#include "state/wallet/currency_service.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/framework/screens/preview_parameters.h"
#include "ui/framework/ui_service.h"
#include "ui/text/qs_text.h"
#include "ui/view_models/reward_dtos.h"
#include "ui/widgets/currency/currency_counters.h"
#include "ui/widgets/currency/price_widgets.h"
#include "ui/widgets/trails/currency_trail_manager.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using namespace engine;
namespace Events = foundation::MessengerEvents;
using foundation::CoroutineManager;
using state::Price;
using Payment = state::ShopPaymentType;
using BuyButtons = ShopScreen::BuyButtons;

namespace {

// Both delays count from the start of AnimatePurchase. The first has to stay the shorter one,
// because the refresh at the end of the second puts the cards back in the pool.
constexpr float kSoldAfterSecs = 0.15f;
constexpr float kPurchaseAnimationSecs = 1;

std::string Localise(const std::string& tid, std::vector<std::string> replacements = {}) {
    return foundation::CurrentLocaliser()->Localise(tid, std::move(replacements));
}

// "2,500 Coins", or "1 Ticket + 20 Gems" for a price of more than one currency.
std::string AmountText(const content::ICurrencyTable& currencies, const std::string& sku, uint64_t amount) {
    const auto* currency = currencies.GetDefinition(currencies.GetIdFromSku(sku));
    // A sku that the table does not know is shown as it is, so the player still sees an amount and
    // some name.
    const std::string name =
        currency ? Localise(foundation::StringUtils::PluralizeTid(currency->TidName(), static_cast<double>(amount)))
                 : sku;
    return Format("{0} {1}", foundation::StringUtils::FormatNumber(amount), name);
}

// Joins the currencies in the order in which the price holds them. A price without currencies
// gives an empty text.
std::string PriceText(const content::ICurrencyTable& currencies, const Price& price) {
    std::string text;
    for (const auto& [sku, amount] : price.currencies) {
        if (!text.empty()) text += " + ";
        text += AmountText(currencies, sku, amount);
    }
    return text;
}

}  // namespace

void BuyButtons::Describe(Fields<BuyButtons>& fields) {
    fields.Required("mainCurrencyButton", &BuyButtons::mainCurrencyButton);
    fields.Required("altCurrencyButton", &BuyButtons::altCurrencyButton);
    fields.Required("rootObject", &BuyButtons::rootObject);
    fields.Optional("purchaseAllLabel", &BuyButtons::purchaseAllLabel);
    fields.Optional("purchaseSingleLabel", &BuyButtons::purchaseSingleLabel);
}

void ShopScreen::Describe(Fields<ShopScreen>& fields) {
    fields.Base<Screen>();
    fields.Required("m_loadingOverlay", &ShopScreen::m_loadingOverlay);
    fields.Required("m_contentGroup", &ShopScreen::m_contentGroup);
    fields.Required("m_shopLevel", &ShopScreen::m_shopLevel);
    fields.Required("m_shopXpProgressionBar", &ShopScreen::m_shopXpProgressionBar);
    fields.Required("m_currencyCounters", &ShopScreen::m_currencyCounters);
    fields.Required("m_itemsContainer", &ShopScreen::m_itemsContainer);
    fields.Required("m_itemPillTemplate", &ShopScreen::m_itemPillTemplate);
    fields.Required("m_normalShopButtons", &ShopScreen::m_normalShopButtons);
    fields.Required("m_randomShopButtons", &ShopScreen::m_randomShopButtons);
    fields.Required("m_refreshTimerGroup", &ShopScreen::m_refreshTimerGroup);
    fields.Required("m_refreshCooldownText", &ShopScreen::m_refreshCooldownText);
    fields.Required("m_refreshButton", &ShopScreen::m_refreshButton);
    fields.Required("m_refreshFreeButton", &ShopScreen::m_refreshFreeButton);
    fields.Required("m_remainingRefreshesText", &ShopScreen::m_remainingRefreshesText);
    fields.Required("m_shortcutsContainer", &ShopScreen::m_shortcutsContainer);
    fields.Required("m_shortcutPillTemplate", &ShopScreen::m_shortcutPillTemplate);
    fields.Optional("m_useMockData", &ShopScreen::m_useMockData);
    fields.Optional("m_mockModel", &ShopScreen::m_mockModel);
}

void ShopScreen::LoadController() {
    m_controller = ChooseController<IShopScreenController, ShopScreenController>(m_useMockData, m_mockModel);
}

void ShopScreen::OnInitialize() {
    m_loadingOverlay->Show();
    m_contentGroup->SetActive(false);
    DiscardChildren(*m_itemsContainer);
    DiscardChildren(*m_shortcutsContainer);
    // A negative id means that no shop is chosen yet; RefreshShortcuts then takes the first of the
    // sorted shops.
    m_controller->SetCurrentShopContentId(-1);
}

void ShopScreen::OnOpen() {
    // Takes up a shop that was asked for while the screen was closed. The exchange empties the
    // slot before the call, so the request is used once.
    if (m_pendingShopContentId >= 0) SetActiveShop(std::exchange(m_pendingShopContentId, -1));
    // Set after SetActiveShop, whose own refresh may already have used up the flag.
    m_pendingPillsAnimation = true;
}

void ShopScreen::OnGetFocus() {
    // Ends whatever an earlier focus left bound, so the timer and the click handlers added below
    // do not pile up.
    m_focus.RenewLifetime();
    m_events.Listen();
    CoroutineManager::InvokeRepeating(&m_focus, Bind(this, &ShopScreen::Tick), 1, RefreshFrequencySecs);
    for (const auto& pill : m_shopItems) {
        pill->SetObjectActive(false);
    }
    WireButtons();
}

// In a normal shop the two buttons are two currencies for the same purchase of everything. In a
// random shop the main button buys one random item without a question, and the other buys all in
// whichever currency Auto settles on. The handlers hang on m_focus, so this must run again for
// each focus.
void ShopScreen::WireButtons() {
    m_normalShopButtons.mainCurrencyButton->onClick.Add(&m_focus, [this] { OnPurchaseAll(PurchaseCurrency::Main); });
    m_normalShopButtons.altCurrencyButton->onClick.Add(&m_focus, [this] { OnPurchaseAll(PurchaseCurrency::Alt); });
    m_randomShopButtons.mainCurrencyButton->onClick.Add(&m_focus, [this] { m_controller->PurchaseRandomItem(); });
    m_randomShopButtons.altCurrencyButton->onClick.Add(&m_focus, [this] { OnPurchaseAll(PurchaseCurrency::Auto); });
    m_refreshButton->onClick.Add(&m_focus, [this] { OnRefreshButton(); });
    m_refreshFreeButton->onClick.Add(&m_focus, [this] { OnRefreshButton(); });
}

void ShopScreen::OnLoseFocus() {
    m_events.Stop();
    // Stops the timer and the clicks. The delayed calls of AnimatePurchase are bound to the screen
    // itself and still run, so the UI block they lift does not stay behind when the focus goes.
    m_focus.RenewLifetime();
}

// Compares with the shop of the last refresh, which can differ from the controller's current id
// until OnRefresh has run. Before the first shop is there, the answer is false.
bool ShopScreen::IsShown(int shopId) const {
    return m_shop && m_shop->configuration.shopId == shopId;
}

// While closed, only the latest request is kept, for OnOpen. While open, asking for the shop
// already shown does nothing, so a click on the selected shortcut does not replay the entry
// animation.
void ShopScreen::SetActiveShop(int shopContentId) {
    if (!isOpen()) {
        m_pendingShopContentId = shopContentId;
    } else if (!IsShown(shopContentId)) {
        m_controller->SetCurrentShopContentId(shopContentId);
        m_pendingShopContentId = -1;
        RefreshAnimated();
    }
}

void ShopScreen::RefreshAnimated() {
    m_pendingPillsAnimation = true;
    Refresh();
}

void ShopScreen::OnRefresh() {
    // Comes before GetCurrentShop, because it may have to choose the first shop when none is set.
    RefreshShortcuts();
    m_shop = m_controller->GetCurrentShop();
    // Leaves m_pendingPillsAnimation as it is, so the entry animation still plays once a later
    // refresh finds the shop ready.
    if (!m_shop || !m_shop->ready) return m_loadingOverlay->Show();

    m_loadingOverlay->Hide();
    m_contentGroup->SetActive(true);
    RefreshItems();
    m_shopLevel->SetText(std::to_string(m_shop->level()));
    m_shopXpProgressionBar->SetValue(m_shop->GetLevelProgression());
    RefreshButtons();
    RefreshCurrencyCounters();
    // Has to follow the Hide above, since a countdown that stands at 0 shows the overlay again.
    RefreshCountdown();
    if (std::exchange(m_pendingPillsAnimation, false)) ShowPillsInTurn();
}

void ShopScreen::RefreshShortcuts() {
    m_shopShortcutPillsPool.ReturnAll();
    for (const auto& shop : m_controller->GetSortedShops()) {
        const int shopId = shop->configuration.shopId;
        // With the id at -1 and shops 7 and 9 in the list, the first pass sets 7. The test further
        // down then already marks pill 7 as selected, and pill 9 leaves the choice alone.
        if (m_controller->GetCurrentShopContentId() < 0) m_controller->SetCurrentShopContentId(shopId);
        const auto pill = m_shopShortcutPillsPool.Get();
        // The pool may hand pills out in any order; moving each to the end makes the layout follow
        // the sorted list.
        pill->GetTransform().SetAsLastSibling();
        pill->GetSceneObject().SetName(shop->configuration.shopSku);
        pill->Initialize(shop->configuration,
                         Bind(this, [this](ShopShortcutPill& clicked) { SetActiveShop(clicked.shopConfig().shopId); }));
        pill->SetSelected(shopId == m_controller->GetCurrentShopContentId());
    }
}

void ShopScreen::RefreshItems() {
    m_shopItemPillsPool.ReturnAll();
    m_shopItems.clear();
    for (const state::ShopItem& offer : m_shop->shopItems()) {
        // Sold offers get a card too, so the slot is at once the index in m_shopItems and the
        // position in the shop's list. PurchaseItem and the slot of an ItemPurchased event rely on
        // that.
        const int slot = Count(m_shopItems);
        const auto pill = m_shopItems.emplace_back(m_shopItemPillsPool.Get());
        pill->GetTransform().SetAsLastSibling();
        pill->GetSceneObject().SetName(Format("Offer{0}", slot));
        pill->Initialize(slot, m_controller->GetShopItemDTO(offer),
                         Bind(this, [this](int bought) { m_controller->PurchaseItem(bought); }), true, false);
    }
}

void ShopScreen::RefreshButtons() {
    const state::ShopConfiguration& shop = m_shop->configuration;
    const bool isRandom = shop.shopType == state::ShopType::Random;
    m_normalShopButtons.rootObject->SetActive(!isRandom);
    m_randomShopButtons.rootObject->SetActive(isRandom);
    const BuyButtons& buttons = isRandom ? m_randomShopButtons : m_normalShopButtons;
    if (buttons.purchaseAllLabel) buttons.purchaseAllLabel->Localise(shop.purchaseAllTid);
    if (buttons.purchaseSingleLabel) buttons.purchaseSingleLabel->Localise(shop.purchaseSingleTid);
    isRandom ? RefreshRandomButtons() : RefreshNormalButtons();
    RefreshRefreshButtons();
}

// An unset price becomes an empty one here. Where the difference matters, as in
// OfferToPurchaseAll, the optional itself has to be tested.
Price ShopScreen::PurchaseAllSpecialPrice() const {
    return m_shop->configuration.purchaseAllSpecialCurrency.value_or(Price());
}

// Only SpecialThenHC looks at the wallet: with a special price of 3 tickets, a player with 5 pays
// tickets and one with 2 pays hard currency. The other types except OnlyHC answer true even when
// the player cannot afford it. As the wallet decides, the result can change between two calls.
bool ShopScreen::PaysSpecial(Payment accepted, const Price& special) const {
    return accepted == Payment::SpecialThenHC ? m_currencyService->HasEnough(special) : accepted != Payment::OnlyHC;
}

void ShopScreen::ShowPrice(PriceButton& button, const Price& price) const {
    button.SetPrice(price);
    // A button that is grey for want of currency refuses a change of its flag.
    button.SetDisabled(false);
    button.SetInteractable(m_shop->GetItemsLeft() > 0);
    // The want of currency is marked only while there is something left to buy. With no items left
    // the button just stops reacting, whatever the wallet holds.
    if (button.Interactable()) button.SetDisabled(!m_currencyService->HasEnough(price));
}

void ShopScreen::RefreshNormalButtons() {
    const Payment accepted = m_shop->configuration.purchaseAllCurrency;
    const bool special = PaysSpecial(accepted, PurchaseAllSpecialPrice());
    // A hidden button keeps its old price and state, which are written anew when it is next shown.
    const auto offer = [this](PriceButton& button, bool shown, const Price& price) {
        button.SetObjectActive(shown);
        if (shown) ShowPrice(button, price);
    };
    // OnlyHC shows the main button alone and Both shows the two. SpecialThenHC shows one of them:
    // the special price while the wallet covers it, otherwise the hard price.
    offer(*m_normalShopButtons.mainCurrencyButton, !special || accepted == Payment::Both, m_shop->GetAllItemsHCPrice());
    offer(*m_normalShopButtons.altCurrencyButton, special, PurchaseAllSpecialPrice());
}

void ShopScreen::RefreshRandomButtons() {
    const state::ShopConfiguration& shop = m_shop->configuration;
    ShowRandomShopPrice(*m_randomShopButtons.mainCurrencyButton, shop.purchaseSingleCurrency,
                        shop.purchaseSingleSpecialPrice, shop.purchaseSinglePrice);
    ShowRandomShopPrice(*m_randomShopButtons.altCurrencyButton, shop.purchaseAllCurrency, PurchaseAllSpecialPrice(),
                        m_shop->GetAllItemsHCPrice());
}

void ShopScreen::ShowRandomShopPrice(PriceButton& button, Payment accepted, const Price& special,
                                     const Price& hard) const {
    // One button can show one price, so Both has no answer here. It is logged, the price stays as
    // it was, and only the clickable state is still kept up to date.
    if (accepted != Payment::Both) return ShowPrice(button, PaysSpecial(accepted, special) ? special : hard);
    foundation::LogChannels::Shops().LogError("Unsupported purchase all type for Random shops: Both");
    button.SetInteractable(m_shop->GetItemsLeft() > 0);
}

void ShopScreen::RefreshRefreshButtons() {
    // With 2 free refreshes left, the free button and the remaining text appear and both get "2"
    // filled in. At 0 the paid button takes their place with its price.
    const int free = m_shop->freeRefreshesLeft();
    m_refreshButton->SetObjectActive(free < 1);
    m_refreshFreeButton->SetObjectActive(free > 0);
    m_remainingRefreshesText->SetObjectActive(free > 0);
    if (free < 1) return m_refreshButton->SetPrice(m_shop->refreshPrice());
    for (const auto& text : {m_refreshFreeButton->GetComponentInChildren<QsText>(true), m_remainingRefreshesText}) {
        text->Localise(text->Tid, {std::to_string(free)});
    }
}

// Collects the currencies that the visible prices use, in the order first met and without repeats.
// If buying all takes tickets, the offers cost coins and a paid refresh costs gems, the counters
// are tickets, coins, gems. PaysSpecial depends on the wallet, so the set may change after a
// purchase.
void ShopScreen::RefreshCurrencyCounters() {
    std::vector<int> ids;
    const auto add = [&](const Price& price) {
        for (const auto& [sku, amount] : price.currencies) {
            const int id = m_currencyService->currencyTable()->GetIdFromSku(sku);
            if (std::ranges::count(ids, id) == 0) ids.push_back(id);
        }
    };
    const auto addAccepted = [&](Payment accepted, const Price& special) {
        const bool paysSpecial = PaysSpecial(accepted, special);
        if (paysSpecial) add(accepted == Payment::Both ? PurchaseAllSpecialPrice() : special);
        // The amount of 0 does not matter, since add looks only at the sku.
        if (!paysSpecial || accepted == Payment::Both) add({state::CurrencySkus::Hard, 0});
    };

    const state::ShopConfiguration& shop = m_shop->configuration;
    addAccepted(shop.purchaseAllCurrency, PurchaseAllSpecialPrice());
    if (shop.shopType == state::ShopType::Random) {
        addAccepted(shop.purchaseSingleCurrency, shop.purchaseSingleSpecialPrice);
    } else {
        for (const state::ShopItem& offer : m_shop->shopItems()) {
            add(offer.price);
        }
    }
    // A refresh that is still free needs no counter for its currency.
    if (m_shop->freeRefreshesLeft() < 1) add(m_shop->refreshPrice());
    m_currencyCounters->SetVisibleCounters(ids);
}

void ShopScreen::Tick() {
    if (!m_shop) return;
    // A request that fails makes the shop ready again without a word.
    const auto cover = m_loadingOverlay->state();
    const bool covered = cover == ShowHideAnimator::State::Showing || cover == ShowHideAnimator::State::Visible;
    // A shop whose cooldown stands at 0 is left covered. Refreshing it would hide the overlay only
    // for RefreshCountdown to show it again.
    if (covered && m_shop->ready && (!m_shop->hasAutoRefresh() || m_shop->GetRefreshCooldownRemainingSecs() > 0))
        Refresh();
    RefreshCountdown();
}

void ShopScreen::RefreshCountdown() {
    m_refreshTimerGroup->SetActive(m_shop->hasAutoRefresh());
    if (!m_shop->hasAutoRefresh()) return;
    const int seconds = m_shop->GetRefreshCooldownRemainingSecs();
    if (seconds == 0) {
        m_loadingOverlay->Show();
        // Reported only while the shop is ready, so a request under way is not repeated. If the
        // shop becomes ready again with the cooldown still at 0, the next tick reports it once
        // more.
        if (m_shop->ready) m_controller->OnRefreshCooldownFinished();
    }
    m_refreshCooldownText->SetText(foundation::TimeUtils::FormatTime(seconds, foundation::EFormat::Digits, 3));
}

// The first card starts at once, the second after one interval, the third after two. Both
// animators get the same delay so that scale and movement stay together, and it is written each
// time because recycled cards carry the delay of their last place.
void ShopScreen::ShowPillsInTurn() {
    float delay = 0;
    for (const auto& pill : m_shopItems) {
        ShowHideAnimation& show = pill->animator()->showAnimation();
        show.scaleAnimator.SetDelaySecs(delay);
        show.moveAnimator.SetDelaySecs(delay);
        pill->animator()->ForceShow();
        delay += ShowAnimationDelayBetweenItems;
    }
}

// Works out what buying all would cost and which unsold offers it covers, without buying. It needs
// m_shop. No value means that the currency cannot be settled: Auto in a shop that takes Both, or a
// special purchase without a special price. An offer with an empty list means that everything is
// sold.
std::optional<ShopScreen::PurchaseAllOffer> ShopScreen::OfferToPurchaseAll(PurchaseCurrency currency) const {
    const state::ShopConfiguration& shop = m_shop->configuration;
    const bool isRandom = shop.shopType == state::ShopType::Random;
    bool special = currency == PurchaseCurrency::Alt;
    if (currency == PurchaseCurrency::Auto) {
        if (shop.purchaseAllCurrency == Payment::Both) return std::nullopt;
        special = PaysSpecial(shop.purchaseAllCurrency, PurchaseAllSpecialPrice());
    }
    if (special && !shop.purchaseAllSpecialCurrency) return std::nullopt;
    PurchaseAllOffer offer{.special = special,
                           .price = special ? PurchaseAllSpecialPrice() : m_shop->GetAllItemsHCPrice()};
    for (const state::ShopItem& item : m_shop->shopItems()) {
        if (item.soldOut) continue;
        // In a random shop each item counts at the price of a single draw, in a normal shop at its
        // own hard price. DescribePurchaseAll adds these up to show the saving.
        offer.items.push_back({item, isRandom ? shop.purchaseSinglePrice : item.priceHC});
    }
    return offer;
}

// The text is also what OnPurchaseAll compares to find out whether anything changed since the
// question was put. A detail that the player has to agree to must therefore appear in it.
std::string ShopScreen::DescribePurchaseAll(const PurchaseAllOffer& offer) const {
    const auto& currencies = *m_currencyService->currencyTable();
    std::string text =
        Localise(offer.special ? "TID_UI_SHOP_PURCHASE_ALL_CONFIRM_SPECIAL" : "TID_UI_SHOP_PURCHASE_ALL_CONFIRM_EACH",
                 {PriceText(currencies, offer.price)});
    Price sum;
    for (const auto& [item, price] : offer.items) {
        const std::string name = item.currencySku.empty() ? Localise("TID_UI_SHOP_PURCHASE_ALL_UNKNOWN_OFFER")
                                                          : AmountText(currencies, item.currencySku, item.amount);
        text += "\n";
        // The special price covers the whole lot, so there the offers are listed by name without
        // prices of their own.
        text += offer.special
                    ? name
                    : Localise("TID_UI_SHOP_PURCHASE_ALL_CONFIRM_OFFER", {name, PriceText(currencies, price)});
        sum = sum + price;
    }
    const float discount = m_shop->configuration.purchaseAllHcDiscount;
    // For offers worth 500 together, a discount of 0.2 and a price of 400, the line gets "20", the
    // text for 500 and the text for 400. It is left out when the sum equals the price, as there is
    // no saving to show.
    if (!offer.special && discount > 0 && !(sum == offer.price)) {
        text += "\n";
        text += Localise("TID_UI_SHOP_PURCHASE_ALL_CONFIRM_DISCOUNT",
                         {std::to_string(RoundToInt(discount * 100)), PriceText(currencies, sum),
                          PriceText(currencies, offer.price)});
    }
    return text;
}

// Buying all pays for every offer left at once, some in a currency that their cards do not show, so the player is
// shown what each costs in the currency taken and asked first. The answer buys only what was shown: offers or prices
// that changed meanwhile are shown and asked anew.
void ShopScreen::OnPurchaseAll(PurchaseCurrency currency) {
    const auto offer = m_shop && m_shop->ready ? OfferToPurchaseAll(currency) : std::nullopt;
    // Without a complete offer that the wallet covers there is nothing to confirm, so the request
    // goes straight to the controller.
    if (!offer || offer->items.empty() || !m_currencyService->HasEnough(offer->price)) {
        m_pendingPillsAnimation = true;
        return m_controller->PurchaseAllItems(currency);
    }
    const std::string title = Localise("TID_UI_SHOP_PURCHASE_ALL_CONFIRM_TITLE",
                                       {PriceText(*m_currencyService->currencyTable(), offer->price)});
    const std::string shown = DescribePurchaseAll(*offer);
    // Kept by value, because m_shop may be another shop by the time the player answers.
    const int shopId = m_shop->configuration.shopId;
    uiService()->OpenModalPanel(
        title, shown, false, IUIService::ModalPanelReason::UIFlow,
        ModalButtonSetup{Localise("TID_GEN_YES"), Bind(this,
                                                       [this, currency, shown, shopId] {
                                                           // An answer given after the screen has moved to
                                                           // another shop is dropped.
                                                           if (!IsShown(shopId)) return;
                                                           // Worked out anew from the same currency choice, so
                                                           // Auto may now settle on another currency. If an
                                                           // offer was sold or a price moved meanwhile, the
                                                           // texts differ and the question is put again with
                                                           // the new figures.
                                                           const auto now = OfferToPurchaseAll(currency);
                                                           if (!now || DescribePurchaseAll(*now) != shown)
                                                               return OnPurchaseAll(currency);
                                                           m_pendingPillsAnimation = true;
                                                           m_controller->PurchaseAllItems(currency);
                                                       })},
        ModalButtonSetup{Localise("TID_GEN_NO"), {}});
}

void ShopScreen::OnRefreshButton() {
    // Set before the request, so that the refresh that brings the new offers plays their entry
    // animation.
    m_pendingPillsAnimation = true;
    m_controller->RefreshItems();
}

// The waiting message carries a plain shop id and only covers the shop on show. Other messages
// close the loading screen first, whichever shop they concern, and those without update data lead
// to a full refresh.
void ShopScreen::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    if (eventName == Events::ShopWaitingResponseFromServer) {
        if (IsShown(data.As<int>()) && !m_shop->ready) m_loadingOverlay->Show();
        return;
    }
    uiService()->CloseScreen("LoadingOverlayScreen", true);
    const auto* update = data.TryAs<state::Shop::UpdateEventData>();
    if (!update) return RefreshAnimated();
    const bool shown = IsShown(update->shopId);
    switch (update->eventType) {
        using enum state::Shop::UpdateEventData::Event;
        case ItemPurchased:
            // The slot is checked because it comes from the event, while the cards are those of
            // the last refresh. Without a matching card there is nothing to animate and a plain
            // refresh does.
            if (!shown || !HasIndex(m_shopItems, update->slot)) return Refresh();
            return AnimatePurchase({m_shopItems[update->slot]}, update->refreshRequired);
        case AllItemsPurchased:
            if (shown) AnimatePurchase(m_shopItems, update->refreshRequired);
            return;
        case ShopUpdated:
            if (shown) RefreshAnimated();
            return;
        case AllShopsUpdated: return RefreshAnimated();
    }
}

// Plays the purchase on the given cards, turns them to sold at 0.15 seconds, then refreshes and
// lifts the UI block at 1 second. The list is taken by value and copied into the delayed call, so
// it still names the same cards if m_shopItems changes meanwhile.
void ShopScreen::AnimatePurchase(Pills pills, bool refreshAfter) {
    m_shop = m_controller->GetCurrentShop();
    if (m_shop && m_shop->ready) m_loadingOverlay->Hide();
    // Paired with the HideUIBlock in finish; a new way out of this method has to keep the pair.
    messengerService()->Broadcast(Events::ShowUIBlock);
    for (const auto& pill : pills) {
        pill->GetComponent<Animator>()->SetTrigger("ShowPurchase");
    }
    const auto showSold = [this, pills] {
        for (const auto& pill : pills) {
            ShowAsSold(*pill);
        }
    };
    const auto finish = [this, refreshAfter] {
        // Or-ed, so that an animation already asked for, as by OnPurchaseAll, is not lost when the
        // event needs no refresh.
        m_pendingPillsAnimation |= refreshAfter;
        Refresh();
        messengerService()->Broadcast(Events::HideUIBlock);
        OpenNewHeroScreenIfNeeded();
    };
    CoroutineManager::DelayedCall(this, showSold, kSoldAfterSecs, true);
    CoroutineManager::DelayedCall(this, finish, kPurchaseAnimationSecs, true);
}

void ShopScreen::ShowAsSold(ShopItemPill& pill) {
    UIShopItemDTO& item = *pill.dto;
    // True only for a card that was unsold until now. Buying all passes every card: of 6 with 2
    // already sold, only the other 4 can launch a trail.
    const bool earned = !std::exchange(item.soldOut, true);
    pill.Refresh();
    // Content without an entry in the currency table gets no trail; the card just turns to sold.
    const auto* currency = earned ? m_currencyService->currencyTable()->GetDefinition(item.contentId) : nullptr;
    if (!currency) return;
    // A hero is presented on its own screen instead of flying to a counter.
    if (currency->CurrencyTypeDef()->Sku() == content::CurrencyTypeDefinition::HeroSku)
        return OpenNewHeroScreenIfNeeded();
    uiService()->currencyTrailManager()->LaunchCurrencyTrailAnimation(
        item.contentId, Vector2(pill.GetTransform().Position()), Saturate<int>(item.amount));
}

void ShopScreen::OpenNewHeroScreenIfNeeded() const {
    // Called for each hero card and again when the purchase animation ends, so it has to cope with
    // repeats: with no hero waiting it does nothing.
    if (foundation::ServiceWrapper<state::IHeroesService>()->newHeroesPendingToShow.empty()) return;
    // Opening it again would skip the hero that it is presenting.
    const auto presenter = uiService()->GetScreen("NewHeroScreen");
    if (presenter && presenter->isOpen()) return;
    const auto parameters = std::make_shared<NewHeroScreenParams>();
    parameters->mode = NewHeroScreenParams::Mode::ShowNewHeroesAcquired;
    uiService()->OpenScreen("NewHeroScreen", parameters);
}

}  // namespace kinfolds::ui
