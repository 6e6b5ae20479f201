#pragma once

#include "base/collections.h"
#include "foundation/kernel/item_instances.h"
#include "foundation/kernel/stats_data.h"
#include "ui/view_models/reward_dtos.h"

namespace kinfolds::content {
class IHeroDefinition;
}

namespace kinfolds::ui {

// The stats of a hero or of a piece of gear, with their power.
class UIStatsDTO {
public:
    UIStatsDTO() = default;
    UIStatsDTO(const foundation::StatsData& stats, foundation::StatsSource source, float range);

    // A whole number.
    float power = 0;
    float hp = 0;
    float defense = 0;
    float attack = 0;
    float attackSpeed = 0;
    float attackRange = 0;
    float criticalChance = 0;
    float criticalDamage = 0;
    float magicAttack = 0;
    float physicalAttack = 0;
    float magicResistance = 0;
    float physicalResistance = 0;
    float lifeSteal = 0;
    // Filled by the gear screens.
    OrderedMap<std::string, int> subStatsLevel;
};

// A hero as the interface shows it: one that the player owns, any row of the hero table, or a placeholder.
class UIHeroDTO : public UIRewardDTO {
public:
    // Empty, with stats of 0.
    UIHeroDTO() = default;
    explicit UIHeroDTO(const foundation::HeroInstance& hero);
    // Without level, rank, instance id and stats.
    explicit UIHeroDTO(int heroContentId);
    // A placeholder, which has only the two skus and their visuals.
    UIHeroDTO(std::string heroSku, std::string heroRaritySku);
    // The same hero at another rank. The source must have stats.
    UIHeroDTO(const UIHeroDTO& hero, const foundation::StatsData& newStats, int newPower, int newRank,
              std::string newRaritySku);
    // All but `amount` and `tidDescription`.
    static UIHeroDTOPtr CopyOf(const UIHeroDTO& other);

    // It wears what the owned hero of that instance id wears.
    static std::shared_ptr<foundation::HeroInstance> CreateHeroInstanceFromDTO(const UIHeroDTO& dto);

    const std::string& Sku() const override { return sku; }
    engine::AssetReference GetUIIconAssetReference() const override;
    std::shared_ptr<UIStatsDTO> CreateStatsDTOForHeroInstance(const foundation::HeroInstance& hero) const;

    // 0 for a placeholder.
    int contentId = 0;
    std::string sku;
    std::string raritySku;
    std::string role;
    std::shared_ptr<presentation::HeroVisualsConfig> visualsConfig;
    const presentation::HeroRarityConfig* rarityVisualConfig = nullptr;
    const presentation::RoleVisualsConfig* roleVisualConfig = nullptr;
    bool showLevel = true;
    std::string tidAbilityDescription;
    std::string tidAbilityName;
    // Of the passive; empty for a hero without one.
    std::string tidSinergyDescription;
    std::string tidSinergyName;
    // The rank from which the passive works; 0 where no rank holds it back.
    int synergyUnlockRank = 0;
    // That rank's name.
    std::string tidSynergyUnlockRank;
    std::string tidRole;
    std::string tidRank;
    std::vector<std::string> tidTags;
    std::string instanceId;
    int level = 0;
    int rank = 0;
    // How far the rank goes beyond the rank table.
    int starsNumeral = 0;
    std::shared_ptr<UIStatsDTO> stats = std::make_shared<UIStatsDTO>();
    int faction = 0;

protected:
    void CopyHeroFrom(const UIHeroDTO& other);

private:
    void ReadDefinition(const content::IHeroDefinition& definition);
    void SetRarity(std::string rankSku);
};

// A hero with the display state that selection lists and battle slots use.
class UIHeroSelectableDTO : public UIHeroDTO {
public:
    UIHeroSelectableDTO() = default;
    explicit UIHeroSelectableDTO(const UIHeroDTO& hero) { CopyHeroFrom(hero); }
    // Asks the loop services where the hero is.
    explicit UIHeroSelectableDTO(const foundation::HeroInstance& hero);
    // With the flags up to `isMainLoopUnlocked`.
    static UIHeroSelectableDTOPtr CopyOf(const UIHeroSelectableDTO& other);

    bool visible = true;
    bool selected = false;
    bool selectable = true;
    bool notification = false;
    bool empty = false;
    bool isInMainLoop = false;
    bool isInSecondaryLoop = false;
    bool isInARegularLoop = false;
    bool isInACampaignLoop = false;
    bool isMainLoopUnlocked = false;
    // These three are set by the screens that use them.
    std::optional<engine::Color> selectedColor;
    bool disableUnselectableGroup = false;
    bool IsHeroOwned = false;
};

}  // namespace kinfolds::ui
