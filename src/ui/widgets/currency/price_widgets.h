#pragma once

#include "state/rules/price.h"
#include "ui/widgets/buttons/extended_button.h"
#include "ui/widgets/fwd.h"

namespace kinfolds::ui {

// An amount as prices write it: in full below 9,999, then with a suffix and two decimals.
std::string FormatPrice(uint64_t amount);

// A price in one currency, coloured when the wallet falls short, and optionally led by what the player owns.
class SingleCurrencyPriceWidget : public engine::Component, public foundation::IMessageListener {
public:
    static void Describe(engine::Fields<SingleCurrencyPriceWidget>& fields);

    void Configure(state::Price price);
    // Does nothing while inactive, or for a price that is empty or has several currencies.
    void Refresh();
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;
    // A tap on the price says what its currency is and what it is for, as a tap on a reward does.
    void OnShowCurrencyInfo();

    bool showAvailableAmount = false;
    engine::Color insufficientAmountColor;

private:
    void Awake() override;
    void OnEnable() override { Refresh(); }

    engine::Ref<engine::Image> m_icon;
    engine::Ref<engine::Text> m_amountText;
    state::Price m_price;
    engine::Color m_defaultColor;
    std::string m_sku;
    uint64_t m_amount = 0;
    foundation::ServiceWrapper<state::ICurrencyService> m_currencyService;
    bool m_initialized = false;
    Owner m_iconLoad;
};

// A price as one single-currency widget for each of its entries.
class MultiCurrencyPriceWidget : public engine::Component {
public:
    static void Describe(engine::Fields<MultiCurrencyPriceWidget>& fields);

    void Initialize(state::Price price);
    void Clear();

private:
    engine::Ref<engine::Transform> m_currenciesContainer;
    engine::Ref<SingleCurrencyPriceWidget> m_singleCurrencyTemplate;
    bool m_showAvailableAmount = false;
    engine::Color m_insufficientAmountColor;
    state::Price m_price;
};

// A button that shows a price, and whose click reaches its listeners only when the wallet can pay it.
class PriceButton : public ExtendedButton, public foundation::IMessageListener {
public:
    static void Describe(engine::Fields<PriceButton>& fields);

    void SetPrice(state::Price price);
    // Shows a text in place of a price.
    void SetText(std::string text);
    void Refresh();
    using ExtendedButton::Refresh;
    // Says why when it refuses a click for want of currency.
    virtual bool ValidateClick();

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;
    void OnPointerClick(const engine::PointerEvent& event) override;
    void OnSubmit() override;

protected:
    void Awake() override { RememberColor(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    void RememberColor();
    void ShowPrice(const state::Price& price);

    engine::Ref<engine::Text> m_text;
    engine::Ref<CurrencyIcon> m_icon;
    bool m_showAvailableAmount = false;
    engine::Color m_insufficientAmountColor;
    std::optional<state::Price> m_price;
    std::optional<engine::Color> m_defaultColor;
    foundation::ServiceWrapper<state::ICurrencyService> m_currencyService;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messengerService;
    foundation::ServiceWrapper<IUIService> m_uiService;
};

}  // namespace kinfolds::ui
