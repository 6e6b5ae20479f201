/*
 * Registers the fields of the interface visuals assets and answers their lookups by sku. Each
 * Describe pairs names with members for the engine's field system, and the getters read those
 * members afterwards. The rarity, role, icon, prefab and boss portrait getters share Lookup, which
 * ends in a usable reference whether or not the sku has an entry. Shop frames take two steps: the
 * currency's type picks a collection, then the rank or rarity picks the frame inside it. Secondary
 * loops are looked up by number instead and may have no result.
 */
#include "presentation/config/interface_visuals.h"

#include "content/catalog/consumer_content_catalog.h"
#include "content/currency/currency_table.h"
#include "content/tables/currency_type.h"
#include "content/tables/gear.h"
#include "content/tables/hero.h"
#include "engine/assets/fields.h"
#include "engine/render/sprite.h"
#include "foundation/kernel/logging/log_channels.h"
#include "presentation/config/currency_visuals.h"
#include "state/content/content_service.h"

namespace kinfolds::presentation {

namespace {

// `kind` opens the warning, as in "Role Sku".
template <class T>
const T& Lookup(const BySku<T>& entries, const std::string& sku, const T& fallback, const char* kind = "Sku") {
    // An empty sku skips the search and counts as a missing entry. The result is a reference into
    // the dictionary or to the fallback, not a copy, so callers pass one of their own members as
    // the fallback; a temporary would be gone before the caller could read it.
    if (const T* found = sku.empty() ? nullptr : FindValue(entries, sku)) return *found;
    // Logged on every miss, not once per sku. With the kind "Role Sku" and the sku "tank" the
    // message starts "Role Sku tank does not have any visuals configured"; callers that pass no
    // kind get plain "Sku".
    foundation::LogChannels::Assets().LogWarningFormat(
        "{0} {1} does not have any visuals configured. A mock value will be returned.", kind, sku);
    return fallback;
}

}  // namespace

void GearRarityConfig::Describe(engine::Fields<GearRarityConfig>& fields) {
    fields.Optional("collectionFrame", &GearRarityConfig::collectionFrame);
    fields.Optional("shopFrame", &GearRarityConfig::shopFrame);
    fields.Optional("primaryColor", &GearRarityConfig::primaryColor);
    fields.Optional("secondaryColor", &GearRarityConfig::secondaryColor);
}

void HeroRarityConfig::Describe(engine::Fields<HeroRarityConfig>& fields) {
    // Brings in the four frame and colour fields of the base struct, so a hero entry has the same
    // names as a gear entry plus the two below.
    fields.Base<GearRarityConfig>();
    fields.Optional("baseColor", &HeroRarityConfig::baseColor);
    fields.Optional("darkerColor", &HeroRarityConfig::darkerColor);
}

void HeroRarityCollection::Describe(engine::Fields<HeroRarityCollection>& fields) {
    fields.Optional("m_heroRarityConfigurations", &HeroRarityCollection::m_heroRarityConfigurations);
    // Required, unlike the entries themselves, because GetPrefab hands it out for any rank that
    // has no entry.
    fields.Required("m_rarityNotFound", &HeroRarityCollection::m_rarityNotFound);
}

const HeroRarityConfig& HeroRarityCollection::GetPrefab(const std::string& raritySku) const {
    return Lookup(m_heroRarityConfigurations, raritySku, m_rarityNotFound);
}

void GearRarityCollection::Describe(engine::Fields<GearRarityCollection>& fields) {
    fields.Optional("m_gearRarityConfigurations", &GearRarityCollection::m_gearRarityConfigurations);
    fields.Required("m_rarityNotFound", &GearRarityCollection::m_rarityNotFound);
}

const GearRarityConfig& GearRarityCollection::GetPrefab(const std::string& raritySku) const {
    return Lookup(m_gearRarityConfigurations, raritySku, m_rarityNotFound);
}

void RarityVisualsDatabase::Describe(engine::Fields<RarityVisualsDatabase>& fields) {
    fields.Required("heroRarityCollection", &RarityVisualsDatabase::heroRarityCollection);
    fields.Required("gearRarityCollection", &RarityVisualsDatabase::gearRarityCollection);
}

void RoleVisualsConfig::Describe(engine::Fields<RoleVisualsConfig>& fields) {
    fields.Optional("m_uiIcon", &RoleVisualsConfig::m_uiIcon);
    fields.Optional("m_uiColor", &RoleVisualsConfig::m_uiColor);
}

void RolesVisualsCollection::Describe(engine::Fields<RolesVisualsCollection>& fields) {
    fields.Optional("m_roleVisualsPerSku", &RolesVisualsCollection::m_roleVisualsPerSku);
    fields.Required("m_prefabNotFound", &RolesVisualsCollection::m_prefabNotFound);
}

const RoleVisualsConfig& RolesVisualsCollection::GetRoleVisualsConfig(const std::string& sku) const {
    return Lookup(m_roleVisualsPerSku, sku, m_prefabNotFound, "Role Sku");
}

void IconsVisualsCollection::Describe(engine::Fields<IconsVisualsCollection>& fields) {
    fields.Optional("m_iconVisualsPerSku", &IconsVisualsCollection::m_iconVisualsPerSku);
    // The placeholder is optional here, as in the prefab and campaign collections, while the
    // rarity and role collections require theirs.
    fields.Optional("m_prefabNotFound", &IconsVisualsCollection::m_prefabNotFound);
}

const engine::AssetReference& IconsVisualsCollection::GetIconVisualsConfig(const std::string& sku) const {
    return Lookup(m_iconVisualsPerSku, sku, m_prefabNotFound, "Icon Sku");
}

void PrefabVisualsCollection::Describe(engine::Fields<PrefabVisualsCollection>& fields) {
    fields.Optional("m_prefabVisualsPerSku", &PrefabVisualsCollection::m_prefabVisualsPerSku);
    fields.Optional("m_prefabNotFound", &PrefabVisualsCollection::m_prefabNotFound);
}

const engine::AssetReference& PrefabVisualsCollection::GetPrefab(const std::string& sku) const {
    return Lookup(m_prefabVisualsPerSku, sku, m_prefabNotFound);
}

void ShopPillFramesVisualsDatabase::Describe(engine::Fields<ShopPillFramesVisualsDatabase>& fields) {
    fields.Optional("m_collectionsPerTypeSku", &ShopPillFramesVisualsDatabase::m_collectionsPerTypeSku);
    fields.Optional("m_prefabDefault", &ShopPillFramesVisualsDatabase::m_prefabDefault);
}

// Resolves the sku through the content catalog: first the currency and its type, then, for heroes
// and gear, the definition that carries the rank or rarity. Each step that finds nothing before
// that point ends at m_prefabDefault.
const engine::AssetReference& ShopPillFramesVisualsDatabase::GetAssetForCurrency(
    const state::IContentService& contentService, const std::string& contentSku) const {
    const auto& catalog = *contentService.catalog();
    const auto* currency = catalog.CurrencyTable()->GetDefinitionBySku(contentSku);
    // A sku that is no currency gets the default silently; the warning in Lookup is not involved
    // on this path.
    if (!currency) return m_prefabDefault;
    const std::string& typeSku = currency->CurrencyTypeDef()->Sku();
    // Null when the type has no collection, which both branches below test before using it. A
    // reference returned from the collection outlives this local pointer, because the dictionary
    // keeps its own share of the ownership.
    const auto frames = ValueOr(m_collectionsPerTypeSku, typeSku);
    // The same sku names both the currency and the hero, so a currency of this type must also have
    // a row in the hero table. A rank without a frame yields the collection's own placeholder and
    // a warning, not m_prefabDefault.
    if (frames && typeSku == CurrencyVisualsDatabase::kHeroTypeSku)
        return frames->GetPrefab(catalog.HeroTable()->GetDefinitionBySku(contentSku)->InitialRankSku());
    // Works like the hero case, with the gear table and the item's rarity in place of the first
    // rank.
    if (frames && typeSku == CurrencyVisualsDatabase::kGearTypeSku)
        return frames->GetPrefab(catalog.GearTable()->GetDefinitionBySku(contentSku)->Rarity());
    // Reached by currencies of other types, even if the dictionary has a collection for them, and
    // by heroes and gear whose type has none.
    return m_prefabDefault;
}

void MissionsVisualsDatabase::Describe(engine::Fields<MissionsVisualsDatabase>& fields) {
    fields.Optional("m_milestoneIcon", &MissionsVisualsDatabase::m_milestoneIcon);
    fields.Optional("missionPillBGLightColor", &MissionsVisualsDatabase::missionPillBGLightColor);
    fields.Optional("missionPillBGDarkColor", &MissionsVisualsDatabase::missionPillBGDarkColor);
    fields.Optional("missionPillDescDarkerColor", &MissionsVisualsDatabase::missionPillDescDarkerColor);
    fields.Optional("missionPillDescLighterColor", &MissionsVisualsDatabase::missionPillDescLighterColor);
    fields.Optional("enabledCurrencyAmountLabelColor", &MissionsVisualsDatabase::enabledCurrencyAmountLabelColor);
    fields.Optional("disabledCurrencyAmountLabelColor", &MissionsVisualsDatabase::disabledCurrencyAmountLabelColor);
}

void CampaignsVisualsCollection::Describe(engine::Fields<CampaignsVisualsCollection>& fields) {
    fields.Optional("m_bossPortraitPeroSku", &CampaignsVisualsCollection::m_bossPortraitPeroSku);
    fields.Optional("m_imageNotFound", &CampaignsVisualsCollection::m_imageNotFound);
}

const engine::AssetReference& CampaignsVisualsCollection::GetBossPortrait(const std::string& contentSku) const {
    return Lookup(m_bossPortraitPeroSku, contentSku, m_imageNotFound, "Campaign Sku");
}

void CampaignAFKVisualConfig::Describe(engine::Fields<CampaignAFKVisualConfig>& fields) {
    fields.Optional("m_minEnemyLifespan", &CampaignAFKVisualConfig::m_minEnemyLifespan);
    fields.Optional("m_maxEnemyLifespan", &CampaignAFKVisualConfig::m_maxEnemyLifespan);
}

void SecondaryLoopUIVisualConfig::Describe(engine::Fields<SecondaryLoopUIVisualConfig>& fields) {
    // The registered names differ from the members here, so renaming a member does not rename the
    // field.
    fields.Optional("m_backgroundSprite", &SecondaryLoopUIVisualConfig::BackgroundSprite);
    fields.Optional("m_foregroundSprite", &SecondaryLoopUIVisualConfig::ForegroundSprite);
}

void LoopVisualsDatabase::Describe(engine::Fields<LoopVisualsDatabase>& fields) {
    fields.Required("m_campaignsVisualsCollection", &LoopVisualsDatabase::campaignsVisualsCollection);
    fields.Required("m_campaignAFKVisualConfig", &LoopVisualsDatabase::campaignAFKVisualConfig);
    // Optional, since a loop without its own assets is an expected case that the getter answers
    // with null.
    fields.Optional("m_uiAssetsBySecondaryLoopSku", &LoopVisualsDatabase::m_uiAssetsBySecondaryLoopSku);
}

// Completes the dictionary with settings that Describe does not register, so they come from code
// and not from the fields listed there.
void LoopVisualsDatabase::OnLoaded() {
    m_uiAssetsBySecondaryLoopSku.tableIds = {78};
    m_uiAssetsBySecondaryLoopSku.KeysLabel = "Secondary Loop Content Id";
}

std::shared_ptr<SecondaryLoopUIVisualConfig> LoopVisualsDatabase::GetUIAssetsFromSecondaryLoopSku(int loopId) const {
    // The key is a numeric content id, although the method's name speaks of a sku. ValueOr is used
    // in place of Lookup because there is no placeholder to fall back on.
    return ValueOr(m_uiAssetsBySecondaryLoopSku, loopId);
}

}  // namespace kinfolds::presentation
