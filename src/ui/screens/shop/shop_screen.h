#pragma once

#include "device/assets/address_references.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/text/text.h"
#include "foundation/messaging/messenger_events.h"
#include "foundation/pools/pool.h"
#include "ui/framework/screens/message_subscriptions.h"
#include "ui/framework/screens/screen.h"
#include "ui/screens/shop/shop_item_pill.h"
#include "ui/screens/shop/shop_screen_controller.h"
#include "ui/screens/shop/shop_shortcut_pill.h"

namespace kinfolds::ui {

class CurrencyCounterGroup;

// Shows one of the player's shops at a time. A cover lies over it while the shop waits for the server, and input is
// blocked between a purchase and the refresh that follows its animation.
class ShopScreen : public Screen, public foundation::IMessageListener {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::Shop::PF_ShopScreen;
    static constexpr float RefreshFrequencySecs = 1;
    static constexpr float ShowAnimationDelayBetweenItems = 0.1f;

    // The buttons of one kind of shop.
    struct BuyButtons {
        static void Describe(engine::Fields<BuyButtons>& fields);

        engine::Ref<QsText> purchaseAllLabel;
        engine::Ref<QsText> purchaseSingleLabel;
        engine::Ref<PriceButton> mainCurrencyButton;
        engine::Ref<PriceButton> altCurrencyButton;
        engine::Ref<engine::SceneObject> rootObject;
    };

    static void Describe(engine::Fields<ShopScreen>& fields);

    bool screenIsRoot() const override { return true; }
    // While the screen is closed, the shop is kept for its next opening.
    void SetActiveShop(int shopContentId);
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

private:
    using PurchaseCurrency = IShopScreenController::PurchaseCurrency;
    using Pills = std::vector<engine::Ref<ShopItemPill>>;

    void LoadController() override;
    void OnInitialize() override;
    void OnOpen() override;
    void OnGetFocus() override;
    void OnLoseFocus() override;
    void OnRefresh() override;

    void WireButtons();
    void RefreshShortcuts();
    void RefreshItems();
    void RefreshButtons();
    void RefreshNormalButtons();
    void RefreshRandomButtons();
    void ShowRandomShopPrice(PriceButton& button, state::ShopPaymentType accepted, const state::Price& special,
                             const state::Price& hard) const;
    void ShowPrice(PriceButton& button, const state::Price& price) const;
    void RefreshRefreshButtons();
    void RefreshCurrencyCounters();
    void RefreshCountdown();
    void Tick();
    void ShowPillsInTurn();
    void RefreshAnimated();
    bool PaysSpecial(state::ShopPaymentType accepted, const state::Price& special) const;
    state::Price PurchaseAllSpecialPrice() const;
    bool IsShown(int shopId) const;

    // What buying every offer left in one currency takes: in all, and for each offer in that currency where the
    // offers are priced one by one.
    struct PurchaseAllOffer {
        bool special = false;
        state::Price price;
        std::vector<std::pair<state::ShopItem, state::Price>> items;
    };
    std::optional<PurchaseAllOffer> OfferToPurchaseAll(PurchaseCurrency currency) const;
    std::string DescribePurchaseAll(const PurchaseAllOffer& offer) const;
    void OnPurchaseAll(PurchaseCurrency currency);
    void OnRefreshButton();
    void AnimatePurchase(Pills pills, bool refreshAfter);
    void ShowAsSold(ShopItemPill& pill);
    void OpenNewHeroScreenIfNeeded() const;

    engine::Ref<ShowHideAnimator> m_loadingOverlay;
    engine::Ref<engine::SceneObject> m_contentGroup;
    engine::Ref<engine::Text> m_shopLevel;
    engine::Ref<engine::Slider> m_shopXpProgressionBar;
    engine::Ref<CurrencyCounterGroup> m_currencyCounters;
    engine::Ref<engine::Transform> m_itemsContainer;
    engine::Ref<ShopItemPill> m_itemPillTemplate;
    BuyButtons m_normalShopButtons;
    BuyButtons m_randomShopButtons;
    engine::Ref<engine::SceneObject> m_refreshTimerGroup;
    engine::Ref<engine::Text> m_refreshCooldownText;
    engine::Ref<PriceButton> m_refreshButton;
    engine::Ref<engine::Button> m_refreshFreeButton;
    engine::Ref<QsText> m_remainingRefreshesText;
    engine::Ref<engine::Transform> m_shortcutsContainer;
    engine::Ref<ShopShortcutPill> m_shortcutPillTemplate;
    bool m_useMockData = false;
    std::shared_ptr<engine::Asset> m_mockModel;

    std::shared_ptr<IShopScreenController> m_controller;
    std::shared_ptr<state::Shop> m_shop;
    foundation::Pool<ShopItemPill> m_shopItemPillsPool{
        [this] { return engine::Instantiate(m_itemPillTemplate, m_itemsContainer.get()); }};
    foundation::Pool<ShopShortcutPill> m_shopShortcutPillsPool{
        [this] { return engine::Instantiate(m_shortcutPillTemplate, m_shortcutsContainer.get()); }};
    // By slot.
    Pills m_shopItems;
    bool m_pendingPillsAnimation = false;
    int m_pendingShopContentId = -1;
    // The countdown and the buttons' wiring end with it.
    Owner m_focus;
    MessageSubscriptions m_events{
        this, {foundation::MessengerEvents::ShopWaitingResponseFromServer, foundation::MessengerEvents::ShopUpdated}};
    foundation::ServiceWrapper<state::ICurrencyService> m_currencyService;
};

}  // namespace kinfolds::ui
