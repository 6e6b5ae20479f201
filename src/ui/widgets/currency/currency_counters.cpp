/*
 * Keeps currency icons and wallet balances on screen in step with the currency service. Counters
 * listen for CurrencyChanged only while they are enabled, or while they are out of their pool, and
 * read the amount again on a matching message instead of taking it from the message. Amounts are
 * looked up by content id in the scene-placed counters and by SKU in the pooled widget, which also
 * passes its SKU on to its icon. The group works on top of the counters and only switches their
 * objects on and off, through a map from content id to counter.
 */
#include "ui/widgets/currency/currency_counters.h"

#include "content/currency/currency_table.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/messaging/message_data.h"
#include "foundation/messaging/messenger_events.h"
#include "foundation/text/string_utils.h"
#include "state/wallet/currency_service.h"
#include "ui/framework/ui_service.h"
#include "ui/widgets/binders/number_binders.h"
#include "ui/widgets/currency/price_widgets.h"
#include "ui/widgets/trails/currency_trail_manager.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using foundation::CurrencyMessageData;
using foundation::MessengerEvents::CurrencyChanged;

void CurrencyIcon::Describe(engine::Fields<CurrencyIcon>& fields) {
    fields.Optional("m_spinnerObject", &CurrencyIcon::m_spinnerObject);
}

// Skips the load when the sprite of this SKU was the last to arrive, so frequent refreshes of a
// balance do not request the picture again. The overload that takes a picture directly records an
// empty SKU.
void CurrencyIcon::Configure(const std::string& currencySku) {
    if (currencySku != m_previousLoadedSku) Load(SmallIconOf(currencySku), currencySku);
}

void CurrencyIcon::Load(const engine::AssetReference& picture, const std::string& sku) {
    SetActiveIfSet(m_spinnerObject, true);
    LoadSprite(this, picture, [this, sku](std::shared_ptr<engine::Sprite> sprite) {
        // Recorded on arrival and not on request, so a load whose callback does not run leaves the
        // same SKU free to be asked for again. The lambda holds its own copy of the SKU, because
        // the caller's string may be gone by then.
        m_previousLoadedSku = sku;
        GetComponent<engine::Image>()->SetSprite(std::move(sprite));
        SetActiveIfSet(m_spinnerObject, false);
    });
}

void CurrencyCounter::Describe(engine::Fields<CurrencyCounter>& fields) {
    fields.Optional("m_useAsGenericAnchor", &CurrencyCounter::m_useAsGenericAnchor);
    fields.Optional("m_currencyContentId", &CurrencyCounter::m_currencyContentId);
    fields.Optional("m_textField", &CurrencyCounter::m_textField);
    fields.Optional("m_textAnimatedBinder", &CurrencyCounter::m_textAnimatedBinder);
    fields.Optional("m_delayToUpdateText", &CurrencyCounter::m_delayToUpdateText);
}

void CurrencyCounter::OnEnable() {
    // Kept in a member so that OnDisable unregisters from the same manager that was registered
    // with here. It may be null, and the counter then works without trails.
    m_currencyTrailManager = m_uiService->currencyTrailManager();
    if (m_currencyTrailManager && m_useAsGenericAnchor) {
        m_currencyTrailManager->RegisterDefaultAnchor(GetTransform());
    } else if (m_currencyTrailManager) {
        m_currencyTrailManager->RegisterCurrencyAnchor(m_currencyContentId, GetTransform());
    }
    m_messengerService->AddListener(CurrencyChanged, this);
    Refresh();
}

void CurrencyCounter::OnDisable() {
    m_messengerService->RemoveListener(CurrencyChanged, this);
    if (!m_currencyTrailManager) return;
    // The same choice as in OnEnable: a generic anchor was not registered under its currency id,
    // so it leaves by the default route alone.
    if (m_useAsGenericAnchor) return m_currencyTrailManager->UnregisterDefaultAnchor(GetTransform());
    m_currencyTrailManager->UnregisterCurrencyAnchor(m_currencyContentId, GetTransform());
}

void CurrencyCounter::OnBroadcastMessage(const std::string&, const foundation::MessageData& data) {
    const auto* change = data.TryAs<CurrencyMessageData>();
    if (!change || change->currencyContentId != m_currencyContentId) return;
    m_animateCurrencies = true;
    Refresh();
}

void CurrencyCounter::Refresh() {
    constexpr int kDecimals = 1;
    // Reads and clears the flag in one step, ahead of the early returns. A wallet change is thus
    // animated once at most, and a later plain Refresh, such as the one in OnEnable, sets the
    // number at once.
    const bool animate = std::exchange(m_animateCurrencies, false);
    if (!m_textField) return;

    const uint64_t amount = m_currencyService->GetAmount(m_currencyContentId);
    // The binder counts in int, so an amount that does not fit skips the animation. With a 32-bit
    // int, 3,000,000,000 is above 2,147,483,647 and is written directly from the full 64-bit
    // amount.
    if (animate && m_textAnimatedBinder && std::in_range<int>(amount)) {
        return m_textAnimatedBinder->SetValueAnimated(static_cast<int>(amount), kDecimals, m_delayToUpdateText);
    }
    m_textField->SetText(foundation::StringUtils::FormatBigNumber(static_cast<double>(amount), kDecimals));
    if (m_textAnimatedBinder) m_textAnimatedBinder->JumpTo(Saturate<int>(amount));
}

void CurrencyCounterGroup::Describe(engine::Fields<CurrencyCounterGroup>& fields) {
    fields.Required("m_currencyCounters", &CurrencyCounterGroup::m_currencyCounters);
}

// Starts from an empty map, so it can be run again after the list has changed. Assigning through
// the index lets a later counter replace an earlier one with the same id.
void CurrencyCounterGroup::CacheCountersByContentId() {
    m_currencyCountersByContentId.clear();
    for (const auto& counter : m_currencyCounters) {
        m_currencyCountersByContentId[counter->currencyContentId()] = counter;
    }
}

engine::Ref<CurrencyCounter> CurrencyCounterGroup::GetCounter(int currencyContentId) const {
    return ValueOr(m_currencyCountersByContentId, currencyContentId);
}

void CurrencyCounterGroup::ToggleCounterVisibility(int currencyContentId, bool show) {
    // A screen may choose its counters before the group has woken.
    if (m_currencyCountersByContentId.empty()) CacheCountersByContentId();
    // An id without a counter finds no link in the map, and nothing is switched.
    SetActiveIfSet(GetCounter(currencyContentId), show);
}

void CurrencyCounterGroup::ToggleAllCountersVisibility(bool show) {
    for (const auto& counter : m_currencyCounters) {
        counter->SetObjectActive(show);
    }
}

// Hides first and shows second, so the result does not depend on what was visible before. Repeated
// ids do no harm. Of two counters for one currency only the later can come back, because showing
// goes through the map while hiding goes through the list.
void CurrencyCounterGroup::SetVisibleCounters(const std::vector<int>& currencyContentIds) {
    ToggleAllCountersVisibility(false);
    for (const int id : currencyContentIds) {
        ToggleCounterVisibility(id, true);
    }
}

std::vector<int> CurrencyCounterGroup::GetVisibleCounters() const {
    std::vector<int> ids;
    for (const auto& counter : m_currencyCounters) {
        // Asks for the object's own flag, so a counter still counts as visible while a parent is
        // hidden. The ids come in list order, not in the order given to SetVisibleCounters.
        if (counter->GetSceneObject().ActiveSelf()) ids.push_back(counter->currencyContentId());
    }
    return ids;
}

void CurrencyCounterWidget::Describe(engine::Fields<CurrencyCounterWidget>& fields) {
    fields.Optional("m_icon", &CurrencyCounterWidget::m_icon);
    fields.Required("m_amountText", &CurrencyCounterWidget::m_amountText);
}

void CurrencyCounterWidget::OnGetFromPool() {
    m_messengerService->AddListener(CurrencyChanged, this);
}

void CurrencyCounterWidget::OnReturnToPool() {
    m_messengerService->RemoveListener(CurrencyChanged, this);
}

void CurrencyCounterWidget::Initialize(std::string currencySku) {
    m_currencySku = std::move(currencySku);
    Refresh();
}

void CurrencyCounterWidget::Refresh() {
    // Before Initialize there is no currency to look up, so an early Refresh leaves the text as it
    // is.
    if (m_currencySku.empty()) return;
    m_amountText->SetText(FormatPrice(m_currencyService->GetAmount(m_currencySku)));
    if (m_icon) m_icon->Configure(m_currencySku);
}

void CurrencyCounterWidget::OnBroadcastMessage(const std::string&, const foundation::MessageData& data) {
    const auto* change = data.TryAs<CurrencyMessageData>();
    // The message carries a content id while the widget knows its SKU, hence the lookup in the
    // currency table.
    if (change && change->currencyContentId == m_currencyService->currencyTable()->GetIdFromSku(m_currencySku))
        Refresh();
}

}  // namespace kinfolds::ui
