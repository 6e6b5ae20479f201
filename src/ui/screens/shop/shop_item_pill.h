#pragma once

#include "engine/scene/component.h"
#include "foundation/pools/pool_item.h"
#include "ui/view_models/fwd.h"

namespace kinfolds::engine {
class Image;
class ScrollView;
class Text;
}  // namespace kinfolds::engine

namespace kinfolds::ui {

class CurrencyIcon;
class PriceButton;
class QsText;
class ShowHideAnimator;
class TutorialUIElement;
class UIColorFX;

// The card of one offer of a shop, or of one hero of the catalogue. In the catalogue a new hero stays grey until the
// card is scrolled into view; a reveal that is still owed when the card goes is stored and made up for later.
class ShopItemPill : public foundation::ComponentPoolItem {
public:
    enum class AnimationState { NotPlayed = 0, PendingToPlay = 1, Played = 2 };
    using PurchaseCallback = std::function<void(int itemIdx)>;

    static void Describe(engine::Fields<ShopItemPill>& fields);

    // The callback may be empty; bind it to its owner.
    void Initialize(int itemIdx, std::shared_ptr<UIShopItemDTO> item, PurchaseCallback onPurchase, bool enableFlashFx,
                    bool pillFromIndex);
    void Refresh();

    int itemIdx() const { return m_itemIdx; }
    bool soldOut() const { return m_soldOut; }
    void SetSoldOut(bool soldOut);
    const engine::Ref<ShowHideAnimator>& animator() const { return m_animator; }
    void SetAnimator(engine::Ref<ShowHideAnimator> animator) { m_animator = std::move(animator); }

    bool animationNotPlayedYet() const { return m_animationState != AnimationState::Played; }
    void PlayPendingAnimation();
    // Says between which positions of the list's content the card is in view.
    void SetScrollRect(engine::Ref<engine::ScrollView> scrollRect, int section, int row);

    void OnBuyButton();
    void OnClickPill();

    std::shared_ptr<UIShopItemDTO> dto;

private:
    void Update() override;
    void OnDestroy() override;
    void OnGetFromPool() override;
    void OnReturnToPool() override;

    void RefreshLabels();
    void RefreshIcon();
    void RefreshFrame();
    void ShowFrame(const engine::Ref<engine::SceneObject>& frameTemplate);
    void RefreshRarity();
    std::string PreferenceKey() const;

    engine::Ref<ShowHideAnimator> m_animator;
    engine::Ref<CurrencyIcon> m_icon;
    engine::Ref<QsText> m_nameText;
    engine::Ref<engine::SceneObject> m_nameContainer;
    engine::Ref<engine::Text> m_amountText;
    engine::Ref<engine::SceneObject> m_amountContainer;
    engine::Ref<engine::SceneObject> m_priceGroup;
    engine::Ref<PriceButton> m_buyButton;
    engine::Ref<engine::SceneObject> m_roleContainer;
    engine::Ref<engine::Image> m_roleIcon;
    engine::Ref<engine::SceneObject> m_rarityContainer;
    engine::Ref<QsText> m_rarityText;
    engine::Ref<engine::SceneObject> m_rarityBground;
    std::vector<engine::Ref<engine::SceneObject>> m_imagesToTintPrimaryColor;
    engine::Ref<engine::Transform> m_frameContainer;
    engine::Ref<engine::SceneObject> m_greyBground;
    engine::Ref<UIColorFX> m_desaturateEffect;
    engine::Ref<engine::SceneObject> m_soldTitle;
    engine::Ref<TutorialUIElement> m_pillTutorialUIElement;
    engine::Ref<TutorialUIElement> m_buyButtonTutorialUIElement;

    int m_itemIdx = 0;
    PurchaseCallback m_onPurchaseCallback;
    bool m_soldOut = false;
    std::string m_frameAddress;
    bool m_enableFlashFx = false;
    AnimationState m_animationState = AnimationState::NotPlayed;
    engine::Ref<engine::ScrollView> m_scrollRect;
    engine::Vector2 m_pillMinMaxVisiblePosition{0};
    bool m_pillIsVisibleOnScreen = false;
    // Renewed at each refresh, so that loads for an earlier offer are dropped.
    Owner m_loads;
};

}  // namespace kinfolds::ui
