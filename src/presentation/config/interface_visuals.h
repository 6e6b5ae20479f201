/*
 * Declares the assets that hold the interface's pictures and colours, from small per-sku configs
 * up to the databases that group whole collections. Every type has a static Describe that
 * registers its fields, and the const getters then only read them. Getters that return a reference
 * point into the asset itself, so the asset has to stay loaded for as long as the reference is
 * used. Databases hold their collections through shared pointers, since those are assets in their
 * own right.
 */
#pragma once

#include "content/references/content_dictionaries.h"
#include "engine/assets/assets.h"
#include "engine/scene/color.h"

namespace kinfolds::engine {
// A forward declaration is enough, because sprites are only held through shared pointers here; the
// source file includes the full type.
class Sprite;
}

namespace kinfolds::state {
// Only passed by reference in this header, so its definition is not needed either.
class IContentService;
}

// The pictures and colours that screens look up by sku. Unless a lookup says otherwise, a sku without an entry is
// warned about and gets the collection's placeholder.
namespace kinfolds::presentation {

// Shorthand for the string-keyed dictionaries that the collections search; T is a config, an asset
// reference or a pointer to another collection.
template <class T>
using BySku = foundation::SerializableDictionary<std::string, T>;

// The frames and colours common to gear and hero rarities.
struct GearRarityConfig {
    static void Describe(engine::Fields<GearRarityConfig>& fields);

    engine::AssetReference collectionFrame;
    engine::AssetReference shopFrame;
    engine::Color primaryColor;
    engine::Color secondaryColor;
};

// Inherits the gear fields, so code that takes a const GearRarityConfig& can draw a hero rarity
// too, without seeing the two extra colours.
struct HeroRarityConfig : GearRarityConfig {
    static void Describe(engine::Fields<HeroRarityConfig>& fields);

    engine::Color baseColor;
    engine::Color darkerColor;
};

class HeroRarityCollection : public engine::Asset {
public:
    static void Describe(engine::Fields<HeroRarityCollection>& fields);

    // By the sku of a rank.
    const HeroRarityConfig& GetPrefab(const std::string& raritySku) const;

private:
    BySku<HeroRarityConfig> m_heroRarityConfigurations;
    // Kept by value, so GetPrefab can return a reference in every case and callers need no null
    // check.
    HeroRarityConfig m_rarityNotFound;
};

class GearRarityCollection : public engine::Asset {
public:
    static void Describe(engine::Fields<GearRarityCollection>& fields);

    // By the rarity of a gear definition. Copy the config if it has to outlive this asset.
    const GearRarityConfig& GetPrefab(const std::string& raritySku) const;

private:
    BySku<GearRarityConfig> m_gearRarityConfigurations;
    GearRarityConfig m_rarityNotFound;
};

// One entry point to both rarity collections. The two are separate because heroes are keyed by
// rank and carry more colours than gear.
class RarityVisualsDatabase : public engine::Asset {
public:
    static void Describe(engine::Fields<RarityVisualsDatabase>& fields);

    std::shared_ptr<HeroRarityCollection> heroRarityCollection;
    std::shared_ptr<GearRarityCollection> gearRarityCollection;
};

class RoleVisualsConfig {
public:
    static void Describe(engine::Fields<RoleVisualsConfig>& fields);

    const engine::AssetReference& GetUIIcon() const { return m_uiIcon; }
    engine::Color GetUIColor() const { return m_uiColor; }

private:
    engine::AssetReference m_uiIcon;
    engine::Color m_uiColor;
};

class RolesVisualsCollection : public engine::Asset {
public:
    static void Describe(engine::Fields<RolesVisualsCollection>& fields);

    const RoleVisualsConfig& GetRoleVisualsConfig(const std::string& sku) const;

private:
    BySku<RoleVisualsConfig> m_roleVisualsPerSku;
    RoleVisualsConfig m_prefabNotFound;
};

// The icons of campaign stages and secondary loops.
class IconsVisualsCollection : public engine::Asset {
public:
    static void Describe(engine::Fields<IconsVisualsCollection>& fields);

    const engine::AssetReference& GetIconVisualsConfig(const std::string& sku) const;

private:
    BySku<engine::AssetReference> m_iconVisualsPerSku;
    engine::AssetReference m_prefabNotFound;
};

// A general sku-to-asset map. ShopPillFramesVisualsDatabase holds one per currency type and asks
// it for a rank or rarity sku.
class PrefabVisualsCollection : public engine::Asset {
public:
    static void Describe(engine::Fields<PrefabVisualsCollection>& fields);

    const engine::AssetReference& GetPrefab(const std::string& sku) const;

private:
    BySku<engine::AssetReference> m_prefabVisualsPerSku;
    engine::AssetReference m_prefabNotFound;
};

class ShopPillFramesVisualsDatabase : public engine::Asset {
public:
    static void Describe(engine::Fields<ShopPillFramesVisualsDatabase>& fields);

    // A hero is framed by its first rank, gear by its rarity, and anything else by the default.
    const engine::AssetReference& GetAssetForCurrency(const state::IContentService& contentService,
                                                      const std::string& contentSku) const;

private:
    // Keyed by the sku of the currency type, not of the currency. GetAssetForCurrency consults
    // only the hero and gear entries, so adding a collection for another type changes nothing by
    // itself.
    BySku<std::shared_ptr<PrefabVisualsCollection>> m_collectionsPerTypeSku;
    // Used when no collection applies. A collection that lacks one particular rank or rarity
    // answers with its own placeholder instead.
    engine::AssetReference m_prefabDefault;
};

class MissionsVisualsDatabase : public engine::Asset {
public:
    static void Describe(engine::Fields<MissionsVisualsDatabase>& fields);

    const engine::AssetReference& GetMilestoneIcon() const { return m_milestoneIcon; }

    engine::Color missionPillBGLightColor;
    engine::Color missionPillBGDarkColor;
    engine::Color missionPillDescDarkerColor;
    engine::Color missionPillDescLighterColor;
    engine::Color enabledCurrencyAmountLabelColor;
    engine::Color disabledCurrencyAmountLabelColor;

private:
    engine::AssetReference m_milestoneIcon;
};

class CampaignsVisualsCollection : public engine::Asset {
public:
    static void Describe(engine::Fields<CampaignsVisualsCollection>& fields);

    const engine::AssetReference& GetBossPortrait(const std::string& contentSku) const;

private:
    BySku<engine::AssetReference> m_bossPortraitPeroSku;
    engine::AssetReference m_imageNotFound;
};

class CampaignAFKVisualConfig : public engine::Asset {
public:
    static void Describe(engine::Fields<CampaignAFKVisualConfig>& fields);

    // How many seconds an enemy of an idle battle lasts.
    engine::Vector2 GetMinMaxEnemyLifespan() const { return {m_minEnemyLifespan, m_maxEnemyLifespan}; }

private:
    // In seconds. With both initial values kept, GetMinMaxEnemyLifespan gives {3, 5}, the minimum
    // first. The pair is returned as configured, without ordering or clamping, so the minimum has
    // to be kept at or below the maximum in the asset.
    float m_minEnemyLifespan = 3;
    float m_maxEnemyLifespan = 5;
};

class SecondaryLoopUIVisualConfig : public engine::Asset {
public:
    static void Describe(engine::Fields<SecondaryLoopUIVisualConfig>& fields);

    std::shared_ptr<engine::Sprite> BackgroundSprite;
    std::shared_ptr<engine::Sprite> ForegroundSprite;
};

class LoopVisualsDatabase : public engine::Asset {
public:
    static void Describe(engine::Fields<LoopVisualsDatabase>& fields);
    // Prepares the secondary loop dictionary with its table ids and key label.
    void OnLoaded() override;

    // Null, without a warning, when there is none.
    std::shared_ptr<SecondaryLoopUIVisualConfig> GetUIAssetsFromSecondaryLoopSku(int loopId) const;

    std::shared_ptr<CampaignsVisualsCollection> campaignsVisualsCollection;
    std::shared_ptr<CampaignAFKVisualConfig> campaignAFKVisualConfig;

private:
    // Keyed by the numeric content id of the loop, unlike the sku-keyed dictionaries above.
    content::ContentIdSerializableDictionary<std::shared_ptr<SecondaryLoopUIVisualConfig>> m_uiAssetsBySecondaryLoopSku;
};

}  // namespace kinfolds::presentation
