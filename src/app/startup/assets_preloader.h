#pragma once

#include <map>

#include "engine/scene/component.h"
#include "state/state_fwd.h"

namespace kinfolds::device {
class IAssetRefsService;
}

namespace kinfolds::presentation {
class GameVisualsService;
class IPoolService;
}  // namespace kinfolds::presentation

namespace kinfolds::app {

// Loads, during start-up, what should be in memory before the first screen: two lists of assets, and the pools of every
// hero and of every effect that a battle can show. An asset that cannot be loaded does not hold it up.
class LoadingScreenAssetsPreloader : public engine::Component {
public:
    static void Describe(engine::Fields<LoadingScreenAssetsPreloader>& fields);

    void Initialize(std::shared_ptr<device::IAssetRefsService> assetRefsService,
                    std::shared_ptr<presentation::IPoolService> poolService,
                    std::shared_ptr<presentation::GameVisualsService> visualsService,
                    std::shared_ptr<state::IContentService> contentService);
    void StartLoading(const std::vector<engine::AssetReference>& additionalAssets);

    // The required assets and both sets of pools.
    bool isRequiredAssetsCompleted() const;
    // These two cover every listed asset, but not the pools.
    bool isCompleted() const;
    float loadingProgress() const;

private:
    using References = std::vector<engine::AssetReference>;
    using Loads = std::map<std::string, engine::AnyOperationHandle>;

    void Load(const References& references, bool required);
    References CollectEffects() const;
    void AddEffectsOfHero(const std::string& heroSku, References& effects) const;

    References m_assetsToPreload;
    References m_assetsRequiredToPreload;

    std::shared_ptr<device::IAssetRefsService> m_assetRefsService;
    std::shared_ptr<presentation::IPoolService> m_poolService;
    std::shared_ptr<presentation::GameVisualsService> m_visualsService;
    std::shared_ptr<state::IContentService> m_contentService;
    Loads m_allLoads;
    Loads m_requiredLoads;
    bool m_heroViewsPreloaded = false;
    bool m_vfxViewsPreloaded = false;
};

}  // namespace kinfolds::app
