#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/assets/assets.h"
#include "engine/scene/color.h"
#include "state/rules/price.h"
#include "ui/view_models/fwd.h"

namespace kinfolds::ui {

// Anything that can be shown as a reward. View models carry text ids and visual configurations, never localised texts
// or loaded assets. A copy leaves some fields out, so each kind has a CopyOf in place of a copy constructor.
class UIRewardDTO {
public:
    UIRewardDTO() = default;
    UIRewardDTO(const UIRewardDTO&) = delete;
    UIRewardDTO& operator=(const UIRewardDTO&) = delete;
    virtual ~UIRewardDTO() = default;

    virtual const std::string& Sku() const = 0;
    // The small icon; an empty reference without visuals.
    virtual engine::AssetReference GetUIIconAssetReference() const = 0;

    uint64_t amount = 0;
    std::string tidName;
    std::string tidDescription;
};

// An amount of a currency.
class UIFungibleDTO : public UIRewardDTO {
public:
    UIFungibleDTO() = default;
    // Looks up the visuals; the content id and the text ids stay unset.
    UIFungibleDTO(std::string currencySku, uint32_t currencyAmount);
    static UIFungibleDTOPtr CopyOf(const UIFungibleDTO& other);

    const std::string& Sku() const override { return sku; }
    engine::AssetReference GetUIIconAssetReference() const override;

    int contentId = 0;
    std::string sku;
    std::shared_ptr<presentation::ICurrencyVisualsConfig> visuals;
    // Of a unique item.
    std::string instanceId;

protected:
    void CopyFungibleFrom(const UIFungibleDTO& other);
};

// An offer of a shop, or an entry of the hero catalogue.
class UIShopItemDTO : public UIFungibleDTO {
public:
    using UIFungibleDTO::UIFungibleDTO;
    UIShopItemDTO() = default;
    // A catalogue entry: a hero that is not owned shows as sold out.
    UIShopItemDTO(const UIHeroSelectableDTO& hero, bool owned, engine::AssetReference frameTemplate);
    // All but `onlyGrayOutHeroWhenSoldOut`.
    static std::shared_ptr<UIShopItemDTO> CopyOf(const UIShopItemDTO& other);

    bool soldOut = false;
    engine::AssetReference frameRarityTemplate;
    std::optional<state::Price> price;
    std::optional<state::Price> priceHC;
    std::string rarityTid;
    const presentation::RoleVisualsConfig* roleVisual = nullptr;
    std::optional<engine::Color> rarityPrimaryColor;
    std::optional<engine::Color> raritySecondaryColor;
    // A sold-out offer is only desaturated, and keeps its rarity's background.
    bool onlyGrayOutHeroWhenSoldOut = false;
};

}  // namespace kinfolds::ui
