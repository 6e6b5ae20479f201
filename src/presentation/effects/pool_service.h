#pragma once

#include <map>
#include <set>

#include "presentation/effects/vfx_view.h"
#include "state/state_fwd.h"

namespace kinfolds::device {
class IAssetRefsService;
}

namespace kinfolds::foundation {
template <class T>
class SceneObjectPool;
}

namespace kinfolds::state {
class FeatureService;
}

namespace kinfolds::presentation {

// Keeps hero views by sku and effects by address, for battles to use again and again. Whatever has no pool is logged
// and answered with an empty link; an empty link that is handed back is ignored.
class IPoolService : public virtual foundation::IService {
public:
    // `onComplete` may be empty. It runs once, when every load has ended, whether or not it succeeded.
    virtual void CreateHeroPools(const std::vector<std::string>& skus, Action onComplete = {}) = 0;
    virtual engine::Ref<HeroBattleInstanceView> GetHeroView(const std::string& sku) = 0;
    virtual void ReturnHeroView(engine::Ref<HeroBattleInstanceView> view) = 0;

    virtual void CreateVFXPools(const std::vector<engine::AssetReference>& references, Action onComplete = {}) = 0;
    // The place is local to the parent; parent and owner may be null. An effect without a pool starts loading.
    virtual VFXHandle SpawnVFX(const engine::AssetReference& reference, engine::Transform* parent,
                               engine::Vector3 position, engine::Quaternion rotation, IVFXOwner* owner) = 0;
    VFXHandle SpawnVFX(const engine::AssetReference& reference, engine::Transform* parent, engine::Vector3 position,
                       IVFXOwner* owner) {
        return SpawnVFX(reference, parent, position, engine::Euler(0, 0, 0), owner);
    }
    virtual void DespawnVFX(engine::Ref<VFXView> view) = 0;
    // Lets the effect end in its own way.
    virtual void StopVFX(engine::Ref<VFXView> view) = 0;
};

class PoolService : public IPoolService {
public:
    using IPoolService::SpawnVFX;

    PoolService(std::shared_ptr<state::IContentService> contentService,
                std::shared_ptr<device::IAssetRefsService> assetRefsService,
                std::shared_ptr<GameVisualsService> gameVisualsService,
                std::shared_ptr<state::FeatureService> featureService);
    ~PoolService() override;
    void Dispose() override;

    void CreateHeroPools(const std::vector<std::string>& skus, Action onComplete = {}) override;
    engine::Ref<HeroBattleInstanceView> GetHeroView(const std::string& sku) override;
    void ReturnHeroView(engine::Ref<HeroBattleInstanceView> view) override;

    void CreateVFXPools(const std::vector<engine::AssetReference>& references, Action onComplete = {}) override;
    VFXHandle SpawnVFX(const engine::AssetReference& reference, engine::Transform* parent, engine::Vector3 position,
                       engine::Quaternion rotation, IVFXOwner* owner) override;
    void DespawnVFX(engine::Ref<VFXView> view) override;
    void StopVFX(engine::Ref<VFXView> view) override;

private:
    using Template = engine::Ref<engine::SceneObject>;

    template <class T>
    struct Shelf {
        std::shared_ptr<foundation::SceneObjectPool<T>> pool;
        engine::Ref<engine::Transform> holder;
    };

    void LoadTemplate(const engine::AssetReference& reference, std::function<void(Template)> onLoaded, Action onEnded);
    void CreateHeroPool(const std::string& sku, const Template& original);
    void CreateVFXPool(const engine::AssetReference& reference, const Template& original);

    std::shared_ptr<state::IContentService> m_contentService;
    std::shared_ptr<device::IAssetRefsService> m_assetRefsService;
    std::shared_ptr<GameVisualsService> m_gameVisualsService;
    std::shared_ptr<state::FeatureService> m_featureService;

    // Empty after Dispose.
    engine::Ref<engine::SceneObject> m_root;
    engine::Ref<engine::Transform> m_heroHolders;
    engine::Ref<engine::Transform> m_vfxHolders;
    std::map<std::string, Shelf<HeroBattleInstanceView>> m_heroPools;
    std::map<std::string, Shelf<VFXView>> m_vfxPools;
    std::set<std::string> m_requestedVfx;
};

}  // namespace kinfolds::presentation
