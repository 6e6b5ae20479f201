/*
 * Draws prices and compares them with what the wallet holds. A single-currency widget shows one
 * entry, a multi-currency widget creates one such widget per entry, and a button shows a price and
 * also checks it before a click goes through. Each of them stores its price. The single widget and
 * the button read the wallet anew in Refresh, which runs when a price is set and when a relevant
 * currency message arrives.
 */
#include "ui/widgets/currency/price_widgets.h"

#include "content/currency/currency_table.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/localization/localization_service.h"
#include "foundation/messaging/message_data.h"
#include "foundation/messaging/messenger_events.h"
#include "foundation/text/string_utils.h"
#include "state/wallet/currency_service.h"
#include "ui/framework/ui_service.h"
#include "ui/widgets/currency/currency_counters.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using foundation::MessengerEvents::CurrencyChanged;

std::string FormatPrice(uint64_t amount) {
    // The cast is exact up to 2^53; larger amounts are rounded to the nearest double before they
    // are formatted.
    return foundation::StringUtils::FormatBigNumber(static_cast<double>(amount), 2, 9999);
}

void SingleCurrencyPriceWidget::Describe(engine::Fields<SingleCurrencyPriceWidget>& fields) {
    fields.Optional("m_icon", &SingleCurrencyPriceWidget::m_icon);
    fields.Required("m_amountText", &SingleCurrencyPriceWidget::m_amountText);
    fields.Optional("m_showAvailableAmount", &SingleCurrencyPriceWidget::showAvailableAmount);
    fields.Optional("m_insufficientAmountColor", &SingleCurrencyPriceWidget::insufficientAmountColor);
    fields.Operation("OnShowCurrencyInfo", &SingleCurrencyPriceWidget::OnShowCurrencyInfo);
}

void SingleCurrencyPriceWidget::Awake() {
    foundation::ServiceWrapper<foundation::IMessengerService>()->AddListener(CurrencyChanged, this);
    // Has to be read before the first Refresh, which may paint the text in the warning colour.
    m_defaultColor = m_amountText->GetColor();
}

void SingleCurrencyPriceWidget::Configure(state::Price price) {
    m_price = std::move(price);
    // Guards front(), which must not be called on an empty container.
    if (!m_price.currencies.empty()) std::tie(m_sku, m_amount) = m_price.currencies.front();
    m_initialized = true;
    Refresh();
}

void SingleCurrencyPriceWidget::Refresh() {
    // A widget that was configured or notified while inactive catches up through the Refresh in
    // OnEnable.
    if (!IsActiveAndEnabled() || m_price.IsEmpty() || m_price.IsMultiCurrency()) return;
    const uint64_t owned = m_currencyService->GetAmount(m_sku);
    // With 120 owned and a price of 300 the text is "120 / 300", in the insufficient colour
    // because 120 is less than 300. Owning exactly 300 keeps the default colour.
    m_amountText->SetText(showAvailableAmount ? FormatPrice(owned) + " / " + FormatPrice(m_amount)
                                              : FormatPrice(m_amount));
    m_amountText->SetColor(owned < m_amount ? insufficientAmountColor : m_defaultColor);
    if (!m_icon) return;
    // The icon is hidden and the old load given up before the new one starts, so the picture of a
    // previous currency is not shown beside this amount.
    m_icon->SetObjectActive(false);
    m_iconLoad.RenewLifetime();
    ShowSprite(&m_iconLoad, m_icon, SmallIconOf(m_sku));
}

void SingleCurrencyPriceWidget::OnBroadcastMessage(const std::string&, const foundation::MessageData& data) {
    const auto* change = data.TryAs<foundation::CurrencyMessageData>();
    // Until Configure has run there is no SKU to compare with.
    if (!change || !showAvailableAmount || !m_initialized) return;
    if (change->currencyContentId == m_currencyService->currencyTable()->GetIdFromSku(m_sku)) Refresh();
}

void SingleCurrencyPriceWidget::OnShowCurrencyInfo() {
    if (m_sku.empty()) return;
    const int contentId = m_currencyService->currencyTable()->GetIdFromSku(m_sku);
    // Ids that are not positive are taken as unknown, and no preview opens.
    if (contentId > 0) foundation::ServiceWrapper<IUIService>()->OpenCurrencyPreview(contentId);
}

void MultiCurrencyPriceWidget::Describe(engine::Fields<MultiCurrencyPriceWidget>& fields) {
    fields.Required("m_currenciesContainer", &MultiCurrencyPriceWidget::m_currenciesContainer);
    fields.Required("m_singleCurrencyTemplate", &MultiCurrencyPriceWidget::m_singleCurrencyTemplate);
    fields.Optional("m_showAvailableAmount", &MultiCurrencyPriceWidget::m_showAvailableAmount);
    fields.Optional("m_insufficientAmountColor", &MultiCurrencyPriceWidget::m_insufficientAmountColor);
}

void MultiCurrencyPriceWidget::Initialize(state::Price price) {
    Clear();
    for (const auto& [sku, amount] : price.currencies) {
        const auto widget = engine::Instantiate(m_singleCurrencyTemplate, m_currenciesContainer.get());
        // Both settings go in before Configure, because Configure refreshes at once and reads
        // them.
        widget->showAvailableAmount = m_showAvailableAmount;
        widget->insufficientAmountColor = m_insufficientAmountColor;
        widget->Configure({sku, amount});
    }
    // Moved last, since the loop above still reads the entries.
    m_price = std::move(price);
}

void MultiCurrencyPriceWidget::Clear() {
    DiscardChildren(*m_currenciesContainer);
}

void PriceButton::Describe(engine::Fields<PriceButton>& fields) {
    fields.Base<ExtendedButton>();
    fields.Required("m_text", &PriceButton::m_text);
    fields.Optional("m_icon", &PriceButton::m_icon);
    fields.Optional("m_showAvailableAmount", &PriceButton::m_showAvailableAmount);
    fields.Optional("m_insufficientAmountColor", &PriceButton::m_insufficientAmountColor);
}

void PriceButton::RememberColor() {
    // Taken once only: on a later call the text may already wear the insufficient colour. Both
    // Awake and Refresh come here, so a price set before Awake still finds the original colour
    // stored.
    if (!m_defaultColor) m_defaultColor = m_text->GetColor();
}

void PriceButton::OnEnable() {
    m_messengerService->AddListener(CurrencyChanged, this);
}

void PriceButton::OnDisable() {
    m_messengerService->RemoveListener(CurrencyChanged, this);
}

void PriceButton::OnBroadcastMessage(const std::string&, const foundation::MessageData&) {
    // Not filtered by currency, since a price may have several entries and a change in one of them
    // can decide whether the wallet can pay.
    Refresh();
}

void PriceButton::SetPrice(state::Price price) {
    m_price = std::move(price);
    Refresh();
}

void PriceButton::SetText(std::string text) {
    m_text->SetText(std::move(text));
    // The price must be gone before Refresh, which would otherwise write it over the new text.
    m_price.reset();
    Refresh();
}

void PriceButton::Refresh() {
    RememberColor();
    if (m_price) {
        SetDisabled(!m_currencyService->HasEnough(*m_price) || !m_wasInteractableBeforeDisabled);
        if (m_price) ShowPrice(*m_price);
        return;
    }
    SetDisabled(m_wasInteractableBeforeDisabled);
    m_text->SetColor(*m_defaultColor);
    SetActiveIfSet(m_icon, false);
}

void PriceButton::ShowPrice(const state::Price& price) {
    if (price.IsEmpty()) {
        m_text->SetText("FREE");
        return SetActiveIfSet(m_icon, false);
    }
    // The single line of text has room for one entry, so a price in several currencies leaves text
    // and icon as they were.
    if (price.IsMultiCurrency()) return;

    const auto& [sku, amount] = price.currencies.front();
    std::string text = FormatPrice(amount);
    if (m_showAvailableAmount) {
        const uint64_t owned = m_currencyService->GetAmount(sku);
        // The price comes first here, unlike in SingleCurrencyPriceWidget: a price of 300 with 120
        // owned reads "300 / 120".
        text += " / " + FormatPrice(owned);
        m_text->SetColor(owned < amount ? m_insufficientAmountColor : *m_defaultColor);
    }
    m_text->SetText(std::move(text));
    SetActiveIfSet(m_icon, true);
    if (m_icon) m_icon->Configure(sku);
}

// Asks the wallet again at the moment of the click. A click that the button does not allow is
// dropped without a notice, and a button without a price lets the click pass.
bool PriceButton::ValidateClick() {
    if (!IsClickAllowed()) return false;
    if (!m_price || m_currencyService->HasEnough(*m_price)) return true;
    m_uiService->ShowTextNotification(foundation::Localise("TID_UI_NOT_ENOUGH_CURRENCY"));
    return false;
}

void PriceButton::OnPointerClick(const engine::PointerEvent& event) {
    if (ValidateClick()) ExtendedButton::OnPointerClick(event);
}

// Submitting takes the same check as a pointer click, so neither way of pressing goes round the
// price, and an override of ValidateClick governs both.
void PriceButton::OnSubmit() {
    if (ValidateClick()) ExtendedButton::OnSubmit();
}

}  // namespace kinfolds::ui
