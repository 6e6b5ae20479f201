/*
 * Draws one shop's tab and reports clicks on it. Initialize gives the pill its shop and callback
 * but paints only the name; SetSelected or Refresh then sets the colours, the badge and the dot. A
 * click selects the pill first and then tells the owner, which has to unselect the other tabs, as
 * a pill knows nothing of them.
 */
#include "ui/screens/shop/shop_shortcut_pill.h"

#include "engine/ui/text/text.h"
#include "state/wallet/currency_service.h"
#include "ui/badges/ui_badge.h"
#include "ui/text/qs_text.h"
#include "ui/widgets/tutorial_ids.h"
#include "ui/widgets/tutorial_ui_element.h"

namespace kinfolds::ui {

using namespace engine;

void ShopShortcutPill::Describe(Fields<ShopShortcutPill>& fields) {
    fields.Required("m_fontColor", &ShopShortcutPill::m_fontColor);
    fields.Required("m_backgroundColor", &ShopShortcutPill::m_backgroundColor);
    fields.Required("m_fontHighlightColor", &ShopShortcutPill::m_fontHighlightColor);
    fields.Required("m_backgroundHighlightColor", &ShopShortcutPill::m_backgroundHighlightColor);
    fields.Required("m_button", &ShopShortcutPill::m_button);
    fields.Required("m_shopName", &ShopShortcutPill::m_shopName);
    fields.Required("m_background", &ShopShortcutPill::m_background);
    fields.Required("m_tutorialUIElement", &ShopShortcutPill::m_tutorialUIElement);
    fields.Required("m_notificationCircle", &ShopShortcutPill::m_notificationCircle);
    // The only optional field, so each use of the badge tests for it, while the others are used
    // untested.
    fields.Optional("m_uiBadge", &ShopShortcutPill::m_uiBadge);
}

void ShopShortcutPill::Initialize(state::ShopConfiguration configuration, OnClick onClick) {
    m_shopConfig = std::move(configuration);
    m_onClick = std::move(onClick);
    m_shopName->Localise(m_shopConfig.shopNameTid);
    // The badge is keyed by the shop's numeric id as text, so shop 12 gives "12", whereas the
    // tutorial id below is built from the shop's sku.
    if (m_uiBadge) m_uiBadge->sku = std::to_string(m_shopConfig.shopId);
    const std::string id = tutorial_ids::ShopShortcut.Make(m_shopConfig.shopSku);
    // A pill set up again for the same shop keeps its id, and the tutorial element is left
    // undisturbed.
    if (m_tutorialUIElement->id() != id) m_tutorialUIElement->SetId(id);
}

void ShopShortcutPill::SetSelected(bool selected) {
    m_selected = selected;
    Refresh();
}

void ShopShortcutPill::Refresh() {
    m_background->SetColor(m_selected ? m_backgroundHighlightColor : m_backgroundColor);
    m_shopName->TextComponent()->SetColor(m_selected ? m_fontHighlightColor : m_fontColor);
    if (m_uiBadge && m_uiBadge->badgeService()->HasPendingNotifications(m_uiBadge->category())) m_uiBadge->Refresh();
    // Runs at each Refresh of a selected tab and not just on the click.
    if (m_uiBadge && m_selected) m_uiBadge->Consume();
    if (m_selected) return;
    m_notificationCircle->SetActive(HoldsAnyOf(m_shopConfig.purchaseSingleSpecialPrice) ||
                                    HoldsAnyOf(m_shopConfig.purchaseAllSpecialCurrency.value_or(state::Price())));
}

bool ShopShortcutPill::HoldsAnyOf(const state::Price& price) const {
    // One unit of any currency in the price is enough, whatever the price asks: holding 1 of a
    // currency priced at 10 counts. An empty price gives false, which is how a shop without a
    // special price for buying all adds nothing.
    return std::ranges::any_of(price.currencies,
                               [this](const auto& entry) { return m_currencyService->HasEnough(entry.first, 1); });
}

void ShopShortcutPill::OnButtonClick() {
    if (!IsActiveAndEnabled()) return;
    // Comes before the callback, so the owner already sees this pill as selected.
    SetSelected(true);
    InvokeIfSet(m_onClick, *this);
}

}  // namespace kinfolds::ui
