/*
 * Starts the start-up loads and answers how far they are. StartLoading fills two maps of load
 * handles, keyed by address, and asks the pool service for the hero and effect pools, whose
 * callbacks set two flags. The effects are gathered from the visual configs of the heroes, the
 * status effects, the global database and the victory cutscenes. The query methods only read this
 * state, so they can be polled. Initialize has to come first, since the services are used without
 * a test.
 */
#include "app/startup/assets_preloader.h"

#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/hero.h"
#include "device/assets/asset_refs_service.h"
#include "foundation/kernel/logging/log_channels.h"
#include "loops/controllers/victory_cutscenes.h"
#include "loops/hero/hero_anim_event.h"
#include "presentation/abilities/ability_visuals_config.h"
#include "presentation/config/game_visuals_service.h"
#include "presentation/config/hero_visuals_config.h"
#include "presentation/effects/hero_laser.h"
#include "presentation/effects/hero_projectile.h"
#include "presentation/effects/pool_service.h"
#include "state/content/content_service.h"

namespace kinfolds::app {
namespace {

using References = std::vector<engine::AssetReference>;

void Append(References& all, const References& more) {
    // The two lists must be different vectors, since inserting a vector's own range into itself is
    // undefined.
    all.insert(all.end(), more.begin(), more.end());
}

// A laser or projectile keeps its effects in its own data, and gives none without it. For other
// types the single address may be invalid, which CollectEffects sorts out.
References EffectsOf(const loops::HeroAnimEvent& event) {
    if (event.type == loops::AnimEventType::Laser)
        return event.laserData ? event.laserData->GetAssetRefsList() : References();
    if (event.type == loops::AnimEventType::Projectile)
        return event.projectileData ? event.projectileData->GetAssetRefsList() : References();
    return {event.addressable};
}

// True for an empty map, so a list with nothing loadable holds nothing up.
bool AllDone(const std::map<std::string, engine::AnyOperationHandle>& loads) {
    return std::ranges::all_of(loads, [](const auto& load) { return load.second.IsDone(); });
}

}  // namespace

void LoadingScreenAssetsPreloader::Describe(engine::Fields<LoadingScreenAssetsPreloader>& fields) {
    fields.Optional("m_assetsToPreload", &LoadingScreenAssetsPreloader::m_assetsToPreload);
    fields.Optional("m_assetsRequiredToPreload", &LoadingScreenAssetsPreloader::m_assetsRequiredToPreload);
}

void LoadingScreenAssetsPreloader::Initialize(std::shared_ptr<device::IAssetRefsService> assetRefsService,
                                              std::shared_ptr<presentation::IPoolService> poolService,
                                              std::shared_ptr<presentation::GameVisualsService> visualsService,
                                              std::shared_ptr<state::IContentService> contentService) {
    m_assetRefsService = NotNull(std::move(assetRefsService), "assetRefsService");
    m_poolService = NotNull(std::move(poolService), "poolService");
    m_visualsService = NotNull(std::move(visualsService), "visualsService");
    m_contentService = NotNull(std::move(contentService), "contentService");
}

// Before this call the maps are empty, so isCompleted() is true and the progress is 1; just the
// two pool flags keep isRequiredAssetsCompleted() false.
void LoadingScreenAssetsPreloader::StartLoading(const References& additionalAssets) {
    Load(m_assetsToPreload, false);
    Load(m_assetsRequiredToPreload, true);
    Load(additionalAssets, false);
    m_poolService->CreateHeroPools(m_contentService->catalog()->HeroTable()->GetDefinitionSkus(),
                                   Bind(this, [this] { m_heroViewsPreloaded = true; }));
    m_poolService->CreateVFXPools(CollectEffects(), Bind(this, [this] { m_vfxViewsPreloaded = true; }));
}

// A reference with an invalid key, or one that the service gives no handle for, enters neither
// map. An address counts once, however often it is listed: with A and B optional and B and C
// required, the progress covers three loads and the required map holds two.
void LoadingScreenAssetsPreloader::Load(const References& references, bool required) {
    for (const engine::AssetReference& reference : references) {
        const auto handle =
            reference.RuntimeKeyIsValid() ? m_assetRefsService->LoadAssetAsync<engine::Asset>(reference) : std::nullopt;
        if (handle) m_allLoads[reference.Address()] = *handle;
        if (handle && required) m_requiredLoads[reference.Address()] = *handle;
    }
}

References LoadingScreenAssetsPreloader::CollectEffects() const {
    References effects;
    for (const std::string& sku : m_contentService->catalog()->HeroTable()->GetDefinitionSkus()) {
        AddEffectsOfHero(sku, effects);
    }
    Append(effects, m_visualsService->GetAllStatusEffectsAssetReferences());
    Append(effects, m_visualsService->globalVisualsDatabase()->GetAllAssetReferences());
    for (const auto& cutscene : m_visualsService->GetVictoryCutsceneDatabase()->victoryCutsceneSettings) {
        effects.push_back(cutscene.prefab);
    }
    std::set<std::string> seen;
    // The validity test comes first, so an invalid reference leaves no address in the set.
    // insert() tells whether the address was new: A, B, A becomes A, B. The set is captured by
    // reference, because the algorithm may copy the predicate.
    std::erase_if(effects, [&](const engine::AssetReference& effect) {
        return !effect.RuntimeKeyIsValid() || !seen.insert(effect.Address()).second;
    });
    return effects;
}

// A hero without visuals adds nothing, not even the effects of its ability. The sku must come from
// the hero table, as its definition is used without a test.
void LoadingScreenAssetsPreloader::AddEffectsOfHero(const std::string& heroSku, References& effects) const {
    const auto visuals = m_visualsService->GetHeroVisualsConfig(heroSku);
    if (!visuals) return;
    for (const auto& animation : visuals->heroBattleAnimations.animations) {
        for (const loops::HeroAnimEvent& event : animation.animEvents) {
            Append(effects, EffectsOf(event));
        }
    }
    if (visuals->bloodSettings) Append(effects, visuals->bloodSettings->GetAssetsToPreload());
    const std::string& abilitySku = m_contentService->catalog()->HeroTable()->GetDefinitionBySku(heroSku)->AbilitySku();
    if (const auto ability = m_visualsService->GetAbilityVisualsConfig(abilitySku))
        ability->FillVfxAssetReferencesNeeded(effects);
}

bool LoadingScreenAssetsPreloader::isRequiredAssetsCompleted() const {
    return AllDone(m_requiredLoads) && m_heroViewsPreloaded && m_vfxViewsPreloaded;
}

bool LoadingScreenAssetsPreloader::isCompleted() const {
    if (!AllDone(m_allLoads)) return false;
    foundation::LogChannels::ToDo().LogInformation(
        "IsCompleted is not taking into account the operations of the PoolService.");
    return true;
}

float LoadingScreenAssetsPreloader::loadingProgress() const {
    foundation::LogChannels::ToDo().LogInformation(
        "Loading progress is not taking into account the operations of the PoolService.");
    float sum = 0;
    for (const auto& [address, load] : m_allLoads) {
        sum += load.PercentComplete();
    }
    // The plain mean over the loads, whatever their size: 1, 0.5 and 0 give 0.5. With no loads it
    // is 1, which also avoids dividing by zero.
    return m_allLoads.empty() ? 1 : sum / static_cast<float>(m_allLoads.size());
}

}  // namespace kinfolds::app
