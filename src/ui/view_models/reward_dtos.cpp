/*
 * Fills and copies the view models of currencies and shop items. Copies are made field by field: a
 * shared step handles what a currency holds, and the shop item adds its own fields on top. Visual
 * configurations are shared between copies, not cloned.
 */
#include "ui/view_models/reward_dtos.h"

#include "presentation/config/hero_visuals_config.h"
#include "ui/view_models/hero_dtos.h"
#include "ui/view_models/lookups.h"

namespace kinfolds::ui {

// The lookup uses the member `sku`, because the parameter has been moved from by then. This relies
// on `sku` being declared before `visuals` in the class.
UIFungibleDTO::UIFungibleDTO(std::string currencySku, uint32_t currencyAmount)
    : sku(std::move(currencySku)), visuals(lookups::Visuals().GetCurrencyVisualsConfig(sku)) {
    amount = currencyAmount;
}

// Covers the base class's fields too. A field added to either class has to be added here, or
// copies will silently lack it.
void UIFungibleDTO::CopyFungibleFrom(const UIFungibleDTO& other) {
    contentId = other.contentId;
    sku = other.sku;
    visuals = other.visuals;
    tidName = other.tidName;
    tidDescription = other.tidDescription;
    amount = other.amount;
    instanceId = other.instanceId;
}

UIFungibleDTOPtr UIFungibleDTO::CopyOf(const UIFungibleDTO& other) {
    auto copy = std::make_shared<UIFungibleDTO>();
    copy->CopyFungibleFrom(other);
    return copy;
}

engine::AssetReference UIFungibleDTO::GetUIIconAssetReference() const {
    return visuals ? visuals->GetUIIcon(presentation::IconSize::Small) : engine::AssetReference();
}

UIShopItemDTO::UIShopItemDTO(const UIHeroSelectableDTO& hero, bool owned, engine::AssetReference frameTemplate)
    : soldOut(!owned),
      frameRarityTemplate(std::move(frameTemplate)),
      rarityTid(hero.tidRank),
      roleVisual(hero.roleVisualConfig),
      onlyGrayOutHeroWhenSoldOut(true) {
    sku = hero.sku;
    amount = static_cast<uint32_t>(hero.amount);
    contentId = hero.contentId;
    tidName = hero.tidName;
    tidDescription = hero.tidDescription;
    instanceId = hero.instanceId;
    visuals = hero.visualsConfig;
    // Without a rarity configuration both colours stay unset. Only the colours may follow this
    // line, as the early return skips whatever comes after it.
    if (!hero.rarityVisualConfig) return;
    rarityPrimaryColor = hero.rarityVisualConfig->primaryColor;
    raritySecondaryColor = hero.rarityVisualConfig->secondaryColor;
}

std::shared_ptr<UIShopItemDTO> UIShopItemDTO::CopyOf(const UIShopItemDTO& other) {
    auto copy = std::make_shared<UIShopItemDTO>();
    // Copies the inherited fields; the lines below add those of the shop item.
    copy->CopyFungibleFrom(other);
    copy->soldOut = other.soldOut;
    copy->frameRarityTemplate = other.frameRarityTemplate;
    copy->price = other.price;
    copy->priceHC = other.priceHC;
    copy->rarityTid = other.rarityTid;
    copy->roleVisual = other.roleVisual;
    copy->rarityPrimaryColor = other.rarityPrimaryColor;
    copy->raritySecondaryColor = other.raritySecondaryColor;
    return copy;
}

}  // namespace kinfolds::ui
