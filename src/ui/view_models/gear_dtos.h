#pragma once

#include "ui/view_models/hero_dtos.h"

namespace kinfolds::content {
class IGearDefinition;
}

namespace kinfolds::ui {

// A piece of gear as the interface shows it: one that the player owns, any row of the gear table, or a placeholder.
class UIGearDTO : public UIRewardDTO {
public:
    enum class GearType { None = 0, Legs = 1, Chest = 2, Hands = 3, Feet = 4 };

    UIGearDTO() = default;
    explicit UIGearDTO(const foundation::GearInstance& gear);
    // Without instance id, level, experience and stats.
    explicit UIGearDTO(int gearContentId);
    // A placeholder, which has only the two skus and its visuals.
    UIGearDTO(std::string gearSku, std::string gearRaritySku);
    // Leaves out the amount, the experience and every stat but the power. The source must have stats.
    static UIGearDTOPtr CopyOf(const UIGearDTO& other);

    static GearType SkuToType(std::string_view typeSku);
    // Empty for None.
    static std::string TypeToSku(GearType type);

    const std::string& Sku() const override { return sku; }
    engine::AssetReference GetUIIconAssetReference() const override;

    // 0 for a placeholder.
    int contentId = 0;
    std::string sku;
    std::shared_ptr<presentation::GearVisualsConfig> visualsConfig;
    std::string role;
    const presentation::RoleVisualsConfig* roleVisualConfig = nullptr;
    int maxLevel = 0;
    std::string instanceId;
    int level = 0;
    // The id of the rarity's row.
    int rarity = 0;
    std::string raritySku;
    std::string rarityTid;
    GearType gearType = GearType::None;
    int currentXp = 0;
    // Filled by the level-up preview.
    int currentLevelXp = 0;
    int nextLevelXp = 0;
    std::shared_ptr<UIStatsDTO> stats;

protected:
    void CopyGearFrom(const UIGearDTO& other);

private:
    void ReadDefinition(const content::IGearDefinition& definition);
};

// Gear with the display state that selection lists use.
class UIGearSelectableDTO : public UIGearDTO {
public:
    UIGearSelectableDTO() = default;
    explicit UIGearSelectableDTO(const UIGearDTO& gear) { CopyGearFrom(gear); }
    explicit UIGearSelectableDTO(const foundation::GearInstance& gear) : UIGearDTO(gear) {}
    static UIGearSelectableDTOPtr CopyOf(const UIGearSelectableDTO& other);

    bool visible = true;
    bool selected = false;
    bool selectable = true;
    bool notification = false;
    bool empty = false;

protected:
    void CopySelectableFrom(const UIGearSelectableDTO& other);
};

// Gear with the hero who wears it and the hero it would move to.
class UIGearDetailedDTO : public UIGearSelectableDTO {
public:
    using UIGearSelectableDTO::UIGearSelectableDTO;
    explicit UIGearDetailedDTO(const UIGearDTO& gear) : UIGearSelectableDTO(gear) {}
    static std::shared_ptr<UIGearDetailedDTO> CopyOf(const UIGearDetailedDTO& other);

    UIHeroDTOPtr owner;
    UIHeroDTOPtr newOwner;
};

}  // namespace kinfolds::ui
