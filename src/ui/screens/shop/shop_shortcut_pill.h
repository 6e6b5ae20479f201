/*
 * Declares the tab that stands for one shop in the shop screen. Pills are pooled, so one object
 * may serve several shops in turn, and Initialize replaces its shop and callback each time. The
 * selection is separate state, changed only through SetSelected.
 */
#pragma once

#include "engine/scene/component.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/drawing/image.h"
#include "foundation/pools/pool_item.h"
#include "foundation/services/service_locator.h"
#include "state/rules/shop_rules.h"
#include "state/state_fwd.h"

namespace kinfolds::ui {

class QsText;
class TutorialUIElement;
class UIBadge;

// One tab in the row of shops. Its dot says that the player holds a ticket for that shop.
class ShopShortcutPill : public foundation::ComponentPoolItem {
public:
    using OnClick = std::function<void(ShopShortcutPill&)>;

    static void Describe(engine::Fields<ShopShortcutPill>& fields);

    // Bind the callback to its owner.
    void Initialize(state::ShopConfiguration configuration, OnClick onClick);
    void SetSelected(bool selected);
    void Refresh();
    // Refers to the pill's own copy, which the next Initialize overwrites. Copy what must last
    // longer.
    const state::ShopConfiguration& shopConfig() const { return m_shopConfig; }

private:
    // Wired here and not in Initialize, which may run again on a reused pill and would add the
    // handler a second time.
    void Awake() override { m_button->onClick.Add(this, &ShopShortcutPill::OnButtonClick); }
    void OnButtonClick();
    bool HoldsAnyOf(const state::Price& price) const;

    engine::Color m_fontColor;
    engine::Color m_backgroundColor;
    engine::Color m_fontHighlightColor;
    engine::Color m_backgroundHighlightColor;
    engine::Ref<engine::Button> m_button;
    engine::Ref<QsText> m_shopName;
    engine::Ref<engine::Image> m_background;
    engine::Ref<UIBadge> m_uiBadge;
    engine::Ref<TutorialUIElement> m_tutorialUIElement;
    engine::Ref<engine::SceneObject> m_notificationCircle;

    state::ShopConfiguration m_shopConfig;
    OnClick m_onClick;
    // Initialize leaves this as it was, so a reused pill needs SetSelected to match its new shop.
    bool m_selected = false;
    foundation::ServiceWrapper<state::ICurrencyService> m_currencyService;
};

}  // namespace kinfolds::ui
