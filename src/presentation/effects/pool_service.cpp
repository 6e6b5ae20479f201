/*
 * Loads prefabs, keeps a pool of instances for each hero sku and effect address, and lends those
 * instances out. Loading is asynchronous: a pool appears only when its prefab has arrived, and a
 * shared countdown tells the caller when the requests have ended. A spawned effect gets an owner,
 * a parent and a place before it plays; returning it undoes the owner and moves it back under the
 * holder of its pool. The holders hang under one root object. Once Dispose has emptied that root,
 * spawning and returning heroes do nothing.
 */
#include "presentation/effects/pool_service.h"

#include "content/catalog/consumer_content_catalog.h"
#include "device/assets/asset_refs_service.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/pools/pool.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "presentation/config/game_visuals_service.h"
#include "presentation/config/hero_visuals_config.h"
#include "presentation/hero/hero_battle_instance_view.h"
#include "presentation/loop/loop_view.h"
#include "state/content/content_service.h"
#include "state/features/feature_service.h"

namespace kinfolds::presentation {

using engine::AssetReference;
using engine::Ref;
using engine::SceneObject;
using engine::Transform;
using foundation::SceneObjectPool;

namespace {

foundation::LogChannel& Log() {
    return foundation::LogChannels::Pooling();
}

// To be called once for each entry and once more when all have been asked for; the last call completes.
Action Countdown(size_t entries, Action onComplete) {
    // The count is shared because copies of this action go to several loads and must all lower the
    // same number. Three entries start it at 4, so loads that end at once cannot complete it
    // before the caller's last call, and an empty list still completes.
    return [left = std::make_shared<size_t>(entries + 1), onComplete = std::move(onComplete)] {
        if (--*left == 0) InvokeIfSet(onComplete);
    };
}

Transform& NewHolder(const std::string& name, Transform& parent) {
    return SceneObject::Create(name, &parent)->GetTransform();
}

}  // namespace

// The holders are created under m_root, so m_root must stay declared before them in the class.
PoolService::PoolService(std::shared_ptr<state::IContentService> contentService,
                         std::shared_ptr<device::IAssetRefsService> assetRefsService,
                         std::shared_ptr<GameVisualsService> gameVisualsService,
                         std::shared_ptr<state::FeatureService> featureService)
    : m_contentService(std::move(contentService)),
      m_assetRefsService(std::move(assetRefsService)),
      m_gameVisualsService(std::move(gameVisualsService)),
      m_featureService(std::move(featureService)),
      m_root(SceneObject::Create("PoolServiceObjects")),
      m_heroHolders(NewHolder("HeroPools", m_root->GetTransform())),
      m_vfxHolders(NewHolder("VfxPools", m_root->GetTransform())) {
    // Otherwise a change of scene would destroy the holders and the idle instances beneath them.
    engine::KeepAcrossScenes(*m_root);
}

PoolService::~PoolService() = default;

void PoolService::Dispose() {
    EndLifetime();
    // Heroes first: their views hand their effects back.
    for (const auto& [sku, shelf] : m_heroPools) {
        shelf.pool->Clear();
    }
    m_heroPools.clear();
    for (const auto& [address, shelf] : m_vfxPools) {
        for (const Ref<VFXView>& effect : shelf.pool->occupiedItems()) {
            // An effect in use may hang under a parent outside the root. DespawnVFX brings it back
            // to its holder, and needs the pool to be still listed in m_vfxPools.
            DespawnVFX(effect);
        }
        shelf.pool->Clear();
    }
    m_vfxPools.clear();
    m_requestedVfx.clear();
    // Emptied before the destruction, so calls that arrive during it already find the service
    // closed.
    if (m_root) engine::Destroy(std::exchange(m_root, nullptr));
}

// Runs onLoaded only for a loaded prefab but onEnded in either case, or a Countdown would wait
// forever for a failed one. An invalid reference has no operation to wait for and ends at once.
void PoolService::LoadTemplate(const AssetReference& reference, std::function<void(Template)> onLoaded,
                               Action onEnded) {
    m_assetRefsService->LoadAssetAsync<SceneObject>(reference, Bind(this, std::move(onLoaded)));
    // The loader does not call back after a failure.
    if (!reference.IsValid()) return onEnded();
    reference.Operation().OnCompleted(Bind(this, std::move(onEnded)));
}

// Each sku must reach `handled` exactly once, whether it is known already, has no visuals or goes
// through a load. One call too few and onComplete never runs.
void PoolService::CreateHeroPools(const std::vector<std::string>& skus, Action onComplete) {
    const Action handled = Countdown(skus.size(), std::move(onComplete));
    const auto heroes = m_gameVisualsService->GetHeroVisualsCollection();
    for (const std::string& sku : skus) {
        if (m_heroPools.contains(sku)) {
            Log().LogWarningFormat("The hero with sku {0} is already loaded.", sku);
            handled();
        } else if (const auto config =
                       heroes ? heroes->GetConcreteVisualsConfig(sku, *m_contentService->catalog()) : nullptr) {
            LoadTemplate(
                config->GetPrefab(), [this, sku](const Template& original) { CreateHeroPool(sku, original); }, handled);
        } else {
            handled();
        }
    }
    // The extra call that Countdown expects. For an empty list it is the one that completes.
    handled();
}

void PoolService::CreateHeroPool(const std::string& sku, const Template& original) {
    // A sku can be requested again while its first load is still running, since the pool is not
    // listed until then. The first pool stays, because views may already be lent from it.
    if (m_heroPools.contains(sku)) return;
    if (!original->GetComponent<HeroBattleInstanceView>())
        return Log().LogErrorFormat(
            "Cannot create an instance with the hero {0} because it does not have a loaded asset. Returning null.",
            sku);
    const Ref<Transform> holder = NewHolder(sku, *m_heroHolders);
    // The pool keeps this function and calls it later, so it holds copies, not references. The
    // component was checked above and is used here without another test.
    const auto create = [sku, original, holder] {
        const auto view = engine::Instantiate(original, holder.get())->GetComponent<HeroBattleInstanceView>();
        // ReturnHeroView finds the pool by this sku.
        view->sku = sku;
        return view;
    };
    m_heroPools[sku] = {std::make_shared<SceneObjectPool<HeroBattleInstanceView>>(create), holder};
}

// Unlike SpawnVFX, a miss here starts no load; CreateHeroPools has to have finished for the sku.
Ref<HeroBattleInstanceView> PoolService::GetHeroView(const std::string& sku) {
    const auto* shelf = FindValue(m_heroPools, sku);
    if (!shelf) {
        Log().LogErrorFormat("The hero with sku {0} is not loaded. Returning null.", sku);
        return nullptr;
    }
    const Ref<HeroBattleInstanceView> view = shelf->pool->Get();
    view->GetTransform().SetParent(shelf->holder);
    return view;
}

void PoolService::ReturnHeroView(Ref<HeroBattleInstanceView> view) {
    // Dispose has taken everything back already.
    if (!view || !m_root) return;
    const auto* shelf = FindValue(m_heroPools, view->sku);
    if (!shelf) {
        Log().LogErrorFormat(
            "Attempting to return a hero sku {0} that does not have a pool. Destroying the object instead.", view->sku);
        return engine::Destroy(view->GetSceneObject());
    }
    view->GetTransform().SetParent(shelf->holder);
    shelf->pool->Return(view);
}

void PoolService::CreateVFXPools(const std::vector<AssetReference>& references, Action onComplete) {
    const Action handled = Countdown(references.size(), std::move(onComplete));
    for (const AssetReference& reference : references) {
        // Marks the address before its load starts, so two requests never load it twice. The
        // second counts as handled at once and does not wait for the first load. The mark stays
        // until Dispose, even when the load fails.
        if (m_requestedVfx.insert(reference.Address()).second) {
            LoadTemplate(
                reference, [this, reference](const Template& original) { CreateVFXPool(reference, original); },
                handled);
        } else {
            Log().LogWarningFormat("The VFX with guid {0} is already loaded.", reference.Address());
            handled();
        }
    }
    handled();
}

void PoolService::CreateVFXPool(const AssetReference& reference, const Template& original) {
    if (!original->GetComponent<VFXView>())
        return Log().LogErrorFormat("The asset with name {0} does not have a VFXView component. Returning null.",
                                    original->Name());
    const Ref<Transform> holder = NewHolder(original->Name(), *m_vfxHolders);
    const auto create = [reference, original, holder] {
        const auto view = engine::Instantiate(original, holder.get())->GetComponent<VFXView>();
        // Hands the view its address, by which DespawnVFX looks up the pool.
        view->Initialize(reference);
        return view;
    };
    m_vfxPools[reference.Address()] = {std::make_shared<SceneObjectPool<VFXView>>(create), holder};
}

// The result can be null after Dispose, for an address without a pool and for a blood effect while
// blood is off, so callers have to check it.
VFXHandle PoolService::SpawnVFX(const AssetReference& reference, Transform* parent, engine::Vector3 position,
                                engine::Quaternion rotation, IVFXOwner* owner) {
    if (!m_root) return nullptr;
    const auto* shelf = FindValue(m_vfxPools, reference.Address());
    if (!shelf) {
        Log().LogErrorFormat(
            "The VFX with assetGUID {0} is not loaded {1}. Creating a new pool but returning null for now. Amount of "
            "pools: {2}",
            reference.Address(), reference, m_vfxPools.size());
        // This spawn is lost, but later ones succeed once the prefab has arrived. Until then
        // repeated calls start no further load.
        CreateVFXPools({reference});
        return nullptr;
    }
    const Ref<VFXView> view = shelf->pool->Get();
    // The flag belongs to the instance, so one has to be taken from the pool to read it and given
    // back if it may not be shown.
    if (view->bloodSensitive && !m_featureService->blood()) {
        shelf->pool->Return(view);
        Log().LogInformationFormat("The VFX with assetGUID {0} {1} is marked as blood sensitive and blood is disable",
                                   reference.Address(), reference);
        return nullptr;
    }

    const Ref<LoopView> loopView = owner ? owner->GetLoopView() : nullptr;
    if (view->ownedByLoop && loopView) {
        // Must run while `owner` is still the one passed in, as the next line replaces it. The
        // given parent is dropped too, in favour of the loop view.
        if (const Ref<Transform> origin = owner->GetOwnerTransform()) position = origin->TransformPoint(position);
        owner = &loopView->loopVfxController();
        parent = &loopView->GetTransform();
    }
    view->SetOwnership(owner);
    // For an effect owned by the loop, `owner` is its controller by now, so only effects that
    // still belong to a hero get the layer. A null owner simply fails the cast.
    if (const auto* hero = dynamic_cast<HeroBattleInstanceClient*>(owner); hero && loopView && view->showOnDarkScreen)
        loopView->loopDarkerController()->SetVFXLayer(view->GetSceneObject(), *hero);

    Transform& transform = view->GetTransform();
    // The parent comes first because the position and rotation below are relative to it. Without a
    // parent the effect stays under the holder of its pool.
    transform.SetParent(parent ? parent : shelf->holder.get(), false);
    transform.SetLocalPosition(position);
    transform.SetLocalRotation(rotation);
    view->OnSpawned();
    view->Play();
    return *view;
}

void PoolService::DespawnVFX(Ref<VFXView> view) {
    // Both an owner and Dispose may return the same effect; the second return is ignored, or the
    // pool could lend one instance twice.
    if (!view || view->tracker().isInPool) return;
    const auto* shelf = FindValue(m_vfxPools, view->addressReference.Address());
    if (!shelf) {
        Log().LogErrorFormat(
            "Attempting to return a vfx with assetGUID {0} that does not have a pool. Destroying the object instead.",
            view->addressReference.Address());
        return engine::Destroy(view->GetSceneObject());
    }
    shelf->pool->Return(view);
    view->GetTransform().SetParent(shelf->holder, false);
    view->SetOwnership(nullptr);
}

// Does not put the view back into the pool. One that is already there is left alone.
void PoolService::StopVFX(Ref<VFXView> view) {
    if (view && !view->tracker().isInPool) view->Stop();
}

}  // namespace kinfolds::presentation
