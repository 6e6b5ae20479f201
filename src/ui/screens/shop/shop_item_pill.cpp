/*
 * Fills the card of one offer from its dto and plays the delayed reveal of a new hero. Initialize
 * stores the dto and the callback and runs Refresh, which writes labels, icon, role, rarity, price
 * and sold state; the frame arrives through an asynchronous load tied to m_loads. The reveal
 * follows m_animationState: PlayPendingAnimation greys the card, Update waits until the list given
 * to SetScrollRect has scrolled to it, and OnDestroy stores the state in PlayerPrefs for a later
 * Initialize. Refresh and OnClickPill read dto unchecked, so Initialize has to come first.
 */
#include "ui/screens/shop/shop_item_pill.h"

#include "device/assets/asset_refs_service.h"
#include "engine/animation/tween_animation.h"
#include "engine/assets/player_prefs.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/text/string_utils.h"
#include "presentation/config/game_visuals_service.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/framework/ui_service.h"
#include "ui/text/qs_text.h"
#include "ui/utils/ui_color_fx.h"
#include "ui/view_models/reward_dtos.h"
#include "ui/view_models/ui_utils.h"
#include "ui/widgets/currency/currency_counters.h"
#include "ui/widgets/currency/price_widgets.h"
#include "ui/widgets/tutorial_ids.h"
#include "ui/widgets/tutorial_ui_element.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using namespace engine;
using foundation::ServiceWrapper;

namespace {

// Leaves an unchanged id alone, so a recycled card that returns to the same index does not set it
// again.
void GiveId(TutorialUIElement& element, std::string id) {
    if (element.id() != id) element.SetId(std::move(id));
}

}  // namespace

void ShopItemPill::Describe(Fields<ShopItemPill>& fields) {
    fields.Required("m_animator", &ShopItemPill::m_animator);
    fields.Required("m_amountText", &ShopItemPill::m_amountText);
    fields.Required("m_amountContainer", &ShopItemPill::m_amountContainer);
    fields.Required("m_priceGroup", &ShopItemPill::m_priceGroup);
    fields.Required("m_buyButton", &ShopItemPill::m_buyButton);
    fields.Required("m_roleContainer", &ShopItemPill::m_roleContainer);
    fields.Required("m_rarityContainer", &ShopItemPill::m_rarityContainer);
    fields.Required("m_rarityText", &ShopItemPill::m_rarityText);
    fields.Required("m_rarityBground", &ShopItemPill::m_rarityBground);
    fields.Required("m_greyBground", &ShopItemPill::m_greyBground);
    fields.Required("m_desaturateEffect", &ShopItemPill::m_desaturateEffect);
    fields.Required("m_soldTitle", &ShopItemPill::m_soldTitle);
    fields.Required("m_pillTutorialUIElement", &ShopItemPill::m_pillTutorialUIElement);
    fields.Required("m_buyButtonTutorialUIElement", &ShopItemPill::m_buyButtonTutorialUIElement);
    fields.Optional("m_icon", &ShopItemPill::m_icon);
    fields.Optional("m_nameText", &ShopItemPill::m_nameText);
    fields.Optional("m_nameContainer", &ShopItemPill::m_nameContainer);
    fields.Optional("m_roleIcon", &ShopItemPill::m_roleIcon);
    fields.Optional("m_frameContainer", &ShopItemPill::m_frameContainer);
    fields.Optional("m_imagesToTintPrimaryColor", &ShopItemPill::m_imagesToTintPrimaryColor);
    fields.Operation("OnBuyButton", &ShopItemPill::OnBuyButton);
    fields.Operation("OnClickPill", &ShopItemPill::OnClickPill);
}

void ShopItemPill::Initialize(int itemIdx, std::shared_ptr<UIShopItemDTO> item, PurchaseCallback onPurchase,
                              bool enableFlashFx, bool pillFromIndex) {
    m_itemIdx = itemIdx;
    m_onPurchaseCallback = std::move(onPurchase);
    dto = std::move(item);
    // Before the refresh, since a frame that has been loaded before arrives at once.
    m_enableFlashFx = enableFlashFx;
    GiveId(*m_pillTutorialUIElement, tutorial_ids::ShopItemPill.Make(ToText(itemIdx)));
    GiveId(*m_buyButtonTutorialUIElement, tutorial_ids::ShopItemBuyButton.Make(ToText(itemIdx)));
    Refresh();
    // Runs after Refresh, whose SetSoldOut(dto->soldOut) would otherwise take the grey off again.
    // Only a stored 1, PendingToPlay, counts; 0 and 2 leave the card as refreshed.
    if (pillFromIndex && PlayerPrefs::GetInt(PreferenceKey()) == static_cast<int>(AnimationState::PendingToPlay))
        PlayPendingAnimation();
}

void ShopItemPill::Refresh() {
    m_loads.RenewLifetime();
    RefreshLabels();
    RefreshIcon();
    RefreshFrame();
    // Hidden first, so that an offer without a role shows none left over from the card's last use.
    m_roleContainer->SetActive(false);
    if (dto->roleVisual) ShowRoleIcon(&m_loads, m_roleIcon, *dto->roleVisual, m_roleContainer);
    RefreshRarity();

    const bool forSale = dto->price && !dto->soldOut;
    m_priceGroup->SetActive(forSale);
    if (forSale) m_buyButton->SetPrice(*dto->price);
    SetSoldOut(dto->soldOut);
    // Has to follow RefreshRarity, which switches this background on whenever a primary colour is
    // set.
    if (m_soldOut && !dto->onlyGrayOutHeroWhenSoldOut) m_rarityBground->SetActive(false);
}

void ShopItemPill::RefreshLabels() {
    const bool named = !dto->tidName.empty();
    if (named && m_nameText)
        m_nameText->Localise(foundation::StringUtils::PluralizeTid(dto->tidName, static_cast<double>(dto->amount)));
    SetActiveIfSet(m_nameContainer, named);
    // An amount of 0 or 1 hides the container; the old text stays in it unseen.
    if (dto->amount >= 2) m_amountText->SetText(Format("x{0}", FormatPrice(dto->amount)));
    m_amountContainer->SetActive(dto->amount >= 2);
}

void ShopItemPill::RefreshIcon() {
    if (!m_icon) return;
    const AssetReference picture =
        dto->visuals ? dto->visuals->GetUIIcon(presentation::IconSize::Large) : AssetReference();
    m_icon->SetObjectActive(picture.RuntimeKeyIsValid());
    if (picture.RuntimeKeyIsValid()) m_icon->Configure(picture);
}

void ShopItemPill::RefreshFrame() {
    const AssetReference& frame = dto->frameRarityTemplate;
    if (!m_frameContainer || !frame.RuntimeKeyIsValid() || frame.Address() == m_frameAddress) return;
    DiscardChildren(*m_frameContainer);
    // The address stays empty while a load runs and is set only once the frame is in place. If
    // Refresh drops the load, or the load yields nothing, the next refresh therefore asks again.
    m_frameAddress.clear();
    foundation::LogChannels::UI().LogInformation("Load shop pill frame for rarity " + frame.Address());
    ServiceWrapper<device::IAssetRefsService>()->LoadAssetAsync<SceneObject>(
        frame, Bind(&m_loads, [this, address = frame.Address()](const Ref<SceneObject>& loaded) {
            if (!loaded || IsDestroyed()) return;
            ShowFrame(loaded);
            m_frameAddress = address;
        }));
}

void ShopItemPill::ShowFrame(const Ref<SceneObject>& frameTemplate) {
    const Ref<SceneObject> frame = Instantiate(frameTemplate, m_frameContainer.get());
    if (const auto flash = frame->GetComponentInChildren<TweenAnimation>(true))
        flash->GetTransform().Parent()->SetObjectActive(m_enableFlashFx);
    // A frame may arrive after SetSoldOut has set the saturation, so the effect is marked dirty
    // again once the new object is in.
    m_desaturateEffect->SetMaterialDirty();
}

void ShopItemPill::RefreshRarity() {
    // The label needs a text and a secondary colour, while the background below depends on the
    // primary colour alone, so an offer can show either without the other.
    const bool labelled = !dto->rarityTid.empty() && dto->raritySecondaryColor;
    if (labelled) {
        m_rarityText->Localise(dto->rarityTid);
        m_rarityText->TextComponent()->SetColor(*dto->raritySecondaryColor);
    }
    m_rarityContainer->SetActive(labelled);

    m_rarityBground->SetActive(dto->rarityPrimaryColor.has_value());
    if (!dto->rarityPrimaryColor) return;
    for (const Ref<SceneObject>& image : m_imagesToTintPrimaryColor) {
        UIUtils::TintElement(*image, *dto->rarityPrimaryColor);
    }
}

// Also gives a pending reveal its look, so soldOut() can be true for a card whose dto is not sold.
// With onlyGrayOutHeroWhenSoldOut the card loses its colour but gets neither the title nor the
// grey background. The test of dto allows a call before Initialize.
void ShopItemPill::SetSoldOut(bool soldOut) {
    m_soldOut = soldOut;
    const bool stamped = soldOut && !(dto && dto->onlyGrayOutHeroWhenSoldOut);
    m_soldTitle->SetActive(stamped);
    m_greyBground->SetActive(stamped);
    m_desaturateEffect->SetSaturation(soldOut ? UIColorFX::SaturationMin : UIColorFX::SaturationDefault);
    m_desaturateEffect->SetMaterialDirty();
}

void ShopItemPill::SetScrollRect(Ref<ScrollView> scrollRect, int section, int row) {
    m_scrollRect = std::move(scrollRect);
    // The size is read once, so a later resize does not move the range. For a card 200 high,
    // height is 300: row 1 of any section gives -100 to 400, and row 3 of section 1 gives 2 * 100
    // + 300 * 1 = 500 to 2 * 200 + 300 * 3 = 1300.
    const float height = 1.5f * RectTransform::Of(GetSceneObject()).Size().y;
    const auto sections = static_cast<float>(section + 1);
    const auto rows = static_cast<float>(row);
    m_pillMinMaxVisiblePosition = row <= 1
                                      ? Vector2(-100, 100 + height * rows)
                                      : Vector2(sections * 100 + height * (rows - 2), sections * 200 + height * rows);
}

void ShopItemPill::PlayPendingAnimation() {
    // Played is final: a card that has been revealed is not greyed again by a later call.
    if (m_animationState == AnimationState::Played) return;
    m_animationState = AnimationState::PendingToPlay;
    SetSoldOut(true);
}

void ShopItemPill::Update() {
    if (m_animationState != AnimationState::PendingToPlay || !m_scrollRect) return;
    // Anchored, because that counts from the top of the list wherever the viewport has its pivot.
    const float scrolled = m_scrollRect->content->AnchoredPosition().y;
    m_pillIsVisibleOnScreen = scrolled >= m_pillMinMaxVisiblePosition.x && scrolled <= m_pillMinMaxVisiblePosition.y;
    if (!m_pillIsVisibleOnScreen) return;
    // The colour returns before the show animation starts. The state then moves on, so the next
    // Update stops at its first test and the reveal runs once.
    SetSoldOut(false);
    m_animationState = AnimationState::Played;
    m_animator->ForceShow();
}

// Built from the content id and not the index, so an owed reveal follows its hero when the order
// of the cards changes. Another wording would lose the states already stored.
std::string ShopItemPill::PreferenceKey() const {
    return Format("Pending Hero Animation of {0}", dto->contentId);
}

void ShopItemPill::OnDestroy() {
    ComponentPoolItem::OnDestroy();
    m_loads.RenewLifetime();
    // The enum goes into storage as a number, so the values of AnimationState must keep their
    // meaning. A card that never got a dto has no key to store under.
    if (dto) PlayerPrefs::SetInt(PreferenceKey(), static_cast<int>(m_animationState));
}

void ShopItemPill::OnBuyButton() {
    InvokeIfSet(m_onPurchaseCallback, m_itemIdx);
}

void ShopItemPill::OnClickPill() {
    ServiceWrapper<IUIService>()->OpenCurrencyPreview(dto->contentId);
}

// A new card has no ids yet, since Initialize gives them later. A recycled one must register here,
// because GiveId skips an id that has not changed and OnReturnToPool has unregistered it.
void ShopItemPill::OnGetFromPool() {
    for (const auto& element : {m_pillTutorialUIElement, m_buyButtonTutorialUIElement}) {
        if (!element->id().empty()) element->RegisterToService();
    }
}

void ShopItemPill::OnReturnToPool() {
    m_pillTutorialUIElement->UnregisterFromService();
    m_buyButtonTutorialUIElement->UnregisterFromService();
}

}  // namespace kinfolds::ui
