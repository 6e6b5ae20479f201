/*
 * Resolves where a currency's icons should fly, loads the icon and launches a particle trail
 * there; it also moves single reward icons by hand. The launch overloads form a chain: a sku
 * becomes an id, the id becomes an anchor and a sprite, and the last overload starts the effect.
 * Anchors are kept in lists per key, where the last entry is the current one, so widgets can
 * register over each other and step back by unregistering.
 */
#include "ui/widgets/trails/currency_trail_manager.h"

#include "content/currency/currency_table.h"
#include "content/tables/currency_type.h"
#include "engine/render/camera/camera.h"
#include "engine/ui/rect_transform.h"
#include "foundation/kernel/logging/log_channels.h"
#include "state/wallet/currency_service.h"
#include "ui/widgets/trails/particles_trail_fx.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using namespace engine;
using foundation::LogChannels;

void CurrencyTrailManager::AnchorsCollection::RegisterAnchor(int key, const Anchor& anchor) {
    // Registering an anchor again moves it to the end instead of listing it twice.
    UnregisterAnchor(key, anchor);
    m_anchors[key].push_back(anchor);
}

void CurrencyTrailManager::AnchorsCollection::UnregisterAnchor(int key, const Anchor& anchor) {
    // An unknown key or anchor is ignored.
    if (auto* anchors = FindValue(m_anchors, key)) RemoveFirst(*anchors, anchor);
}

CurrencyTrailManager::Anchor CurrencyTrailManager::AnchorsCollection::GetCurrentAnchor(int key) const {
    const auto* anchors = FindValue(m_anchors, key);
    return anchors && !anchors->empty() ? anchors->back() : nullptr;
}

void CurrencyTrailManager::Describe(Fields<CurrencyTrailManager>& fields) {
    fields.Required("m_multipleTrailTemplate", &CurrencyTrailManager::m_multipleTrailTemplate);
    fields.Required("m_singleTrailTemplate", &CurrencyTrailManager::m_singleTrailTemplate);
    fields.Required("m_trailFXContainer", &CurrencyTrailManager::m_trailFXContainer);
}

void CurrencyTrailManager::LaunchCurrencyTrailAnimation(const std::string& currencySku, Vector2 origin, int amount) {
    LaunchCurrencyTrailAnimation(m_currencyService->currencyTable()->GetIdFromSku(currencySku), origin, amount);
}

void CurrencyTrailManager::LaunchCurrencyTrailAnimation(int currencyId, Vector2 origin, int amount) {
    const auto* currency = m_currencyService->currencyTable()->GetDefinition(currencyId);
    if (!currency)
        return LogChannels::UI().LogErrorFormat("There is no currency with id {0} to launch a trail of.", currencyId);

    Anchor anchor = m_anchorsPerCurrency.GetCurrentAnchor(currencyId);
    // A destroyed anchor counts as none, so the search goes on to the next level and not to an
    // older anchor under the same key.
    if (!anchor) anchor = m_anchorsPerCurrencyType.GetCurrentAnchor(currency->CurrencyTypeDef()->Id());
    if (!anchor) anchor = m_anchorsPerCurrency.GetCurrentAnchor(kDefaultKey);
    if (!anchor)
        return LogChannels::UI().LogError("No valid anchor was found for currency with Sku " + currency->Sku());

    // The sprite may come later, so the anchor is tested again then, and its position is read at
    // that moment rather than now.
    LoadSprite(this, SmallIconOf(currency->Sku()), [this, anchor, origin, amount](std::shared_ptr<Sprite> sprite) {
        if (anchor) LaunchCurrencyTrailAnimation(std::move(sprite), origin, anchor->Position(), amount);
    });
}

void CurrencyTrailManager::LaunchCurrencyTrailAnimation(std::shared_ptr<Sprite> sprite, Vector2 origin,
                                                        Vector2 destination, int amount) {
    constexpr int kMaxIcons = 15;
    const Ref<CurrencyTrailFX> trailTemplate =
        amount > 1 ? Ref<CurrencyTrailFX>(m_multipleTrailTemplate) : m_singleTrailTemplate;
    const Ref<CurrencyTrailFX> trail = Instantiate(trailTemplate, m_trailFXContainer.get());
    trail->SetSprite(std::move(sprite));
    // An amount of 1 or less flies one icon from the single template. From 2 on the burst matches
    // the amount up to the limit: 7 gives 7 icons, 40 gives 15.
    if (const int icons = std::min(amount, kMaxIcons); icons >= 2)
        trail->SetInitialBurst(icons).SetEmissionAmount(icons);
    trail->SetMoveSpeed({1, 3}).SetFromPos({origin, 0}).SetToPos({destination, 0}).StartFX();
}

void RewardIcon::Describe(Fields<RewardIcon>& fields) {
    fields.Required("m_rectTransform", &RewardIcon::m_rectTransform);
    fields.Optional("m_movementCurve", &RewardIcon::m_movementCurve);
    fields.Optional("m_lifeTime", &RewardIcon::m_lifeTime);
}

void RewardIcon::MoveToTarget(Vector3 startViewportPosition, const RectTransform& target, Action onArrivedToTarget) {
    m_isActive = true;
    m_progress = 0;
    m_startPos = startViewportPosition;
    // Brings the target into viewport space, like the start. Both can then serve directly as
    // anchors, which are fractions of the parent.
    m_targetPos = Camera::ScreenToViewportPoint({UiWorldToScreen(target.Position()), 0});
    m_onArrivedToTarget = std::move(onArrivedToTarget);
    m_rectTransform->SetAnchors(m_startPos, m_startPos);
    // With no distance from its anchors, the icon's place is set by the anchors alone.
    m_rectTransform->SetAnchoredPosition(Vector2(0));
}

void RewardIcon::Update() {
    if (!m_isActive) return;
    // Progress is the share of the lifetime that has passed: at 0.5 seconds, a frame of 0.02 adds
    // 0.04. A lifetime of 0 or less arrives in the first Update.
    m_progress = m_lifeTime > 0 ? m_progress + Time::DeltaTime() / m_lifeTime : 1;
    // Unclamped, so a curve that goes beyond 1 can carry the icon past the target and back.
    const Vector2 position = LerpUnclamped(m_startPos, m_targetPos, m_movementCurve.Evaluate(m_progress));
    m_rectTransform->SetAnchors(position, position);
    if (m_progress < 1) return;
    m_isActive = false;
    // The flag and the stored callback are cleared before the call, so the callback can start a
    // new flight on this icon without having it wiped afterwards.
    InvokeIfSet(std::exchange(m_onArrivedToTarget, {}));
}

}  // namespace kinfolds::ui
