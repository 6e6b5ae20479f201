#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "device/assets/asset_refs_service.h"
#include "engine/assets/fields.h"
#include "engine/scene/scene_object.h"

namespace kinfolds::tutorial {

// A script names something that the overlay's settings do not hold.
class MissingReferenceException : public Exception {
public:
    using Exception::Exception;
};

// Turns the ids of the overlay's templates into live instances of component T: it loads a template on first use,
// makes one instance of it under the parent, and keeps that instance under its id for everyone who asks for it.
// Requests that come while the template loads wait for that one load. A load that fails ends its requests with an
// empty instance, so that nobody waits for ever, and the next request tries again. Main thread only.
template <class T>
class TutorialAssetsLoader : public virtual Owner {
public:
    using TemplatesById = std::map<std::string, engine::AssetReference>;
    using InstanceCallback = std::function<void(engine::Ref<T>)>;

    struct LoadingOperation {
        std::optional<engine::AnyOperationHandle> handler;
        std::vector<InstanceCallback> callbacks;
    };

    TutorialAssetsLoader(engine::Ref<engine::Transform> parentTransform, TemplatesById templatesById)
        : m_parentTransform(std::move(parentTransform)),
          m_templatesById(std::move(templatesById)),
          m_assetRefsService(foundation::ServiceLocator::Instance().Get<device::IAssetRefsService>()) {}
    ~TutorialAssetsLoader() override = default;

    // Calls back inside the call when the instance exists or its template is loaded, and otherwise once the load is
    // over. Throws MissingReferenceException for an id that the settings do not hold.
    void GetInstanceAsync(const std::string& id, InstanceCallback callback = {}) {
        engine::Ref<T> result;
        if (const auto found = loadedInstances.find(id); found != loadedInstances.end() && found->second) {
            result = found->second;
        } else if (const auto loaded = m_loadedTemplates.find(id);
                   loaded != m_loadedTemplates.end() && loaded->second) {
            result = Instantiate(id, loaded->second);
        } else if (const auto loading = m_loadingOperations.find(id); loading != m_loadingOperations.end()) {
            if (callback) loading->second.callbacks.push_back(std::move(callback));
            return;
        } else {
            return StartLoad(id, std::move(callback));
        }
        if (callback) callback(result);
    }

    // Puts the instance back under the parent, at the parent's placement.
    void ReturnInstance(const engine::Ref<T>& instance) {
        if (instance && m_parentTransform) instance->GetTransform().SetParent(m_parentTransform, false);
    }

    // With unload, the template goes as well, and the next request loads it again.
    void DestroyInstance(const std::string& id, bool unload) {
        if (const auto root = m_loadedInstancesRootObjects.find(id); root != m_loadedInstancesRootObjects.end()) {
            if (root->second) engine::Destroy(root->second);
            m_loadedInstancesRootObjects.erase(root);
            loadedInstances.erase(id);
        }
        if (!unload) return;
        if (const auto loaded = m_loadedTemplates.find(id); loaded != m_loadedTemplates.end()) {
            if (m_assetRefsService) m_assetRefsService->Release(loaded->second);
            m_loadedTemplates.erase(loaded);
        }
    }

    bool IsLoading(const std::string& id) const { return m_loadingOperations.contains(id); }

    std::map<std::string, engine::Ref<T>> loadedInstances;

protected:
    virtual engine::Ref<T> Instantiate(const std::string& id, const engine::Ref<engine::SceneObject>& original) {
        const engine::Ref<engine::SceneObject> copy = engine::Instantiate(original, m_parentTransform.get());
        engine::Ref<T> component = copy->template GetComponentInChildren<T>(true);
        InitializeNewInstance(component, id);
        loadedInstances[id] = component;
        m_loadedInstancesRootObjects[id] = copy;
        return component;
    }
    virtual void InitializeNewInstance(const engine::Ref<T>& instance, const std::string& id) {}

private:
    void StartLoad(const std::string& id, InstanceCallback callback) {
        const auto reference = m_templatesById.find(id);
        if (reference == m_templatesById.end()) {
            throw MissingReferenceException("No asset was defined for " + engine::ShortTypeName(typeid(T)) +
                                            " with Id \"" + id + "\"");
        }
        LoadingOperation& operation = m_loadingOperations[id];
        if (callback) operation.callbacks.push_back(std::move(callback));
        const std::string& address = reference->second.Address();
        std::optional<engine::AssetHandle<engine::SceneObject>> handle;
        if (!address.empty() && m_assetRefsService) {
            handle = m_assetRefsService->template LoadAssetAsync<engine::SceneObject>(
                device::AddressReference(address),
                Bind(this, [this, id](engine::Ref<engine::SceneObject> loaded) { OnLoadCompleted(id, loaded); }));
        }
        if (!handle) return OnLoadFailed(id);
        if (const auto loading = m_loadingOperations.find(id); loading != m_loadingOperations.end()) {
            loading->second.handler = *handle;
        }
        handle->OnCompleted(Bind(this, [this, id, handle = *handle] {
            if (!handle.Succeeded()) OnLoadFailed(id);
        }));
    }

    void OnLoadCompleted(const std::string& id, const engine::Ref<engine::SceneObject>& loaded) {
        if (!loaded) return OnLoadFailed(id);
        m_loadedTemplates[id] = loaded;
        const engine::Ref<T> instance = Instantiate(id, loaded);
        for (const InstanceCallback& callback : TakeCallbacks(id))
            callback(instance);
    }

    void OnLoadFailed(const std::string& id) {
        for (const InstanceCallback& callback : TakeCallbacks(id))
            callback(engine::Ref<T>());
    }

    // The operation goes before anyone is called, so that a callback may ask for the id again.
    std::vector<InstanceCallback> TakeCallbacks(const std::string& id) {
        const auto loading = m_loadingOperations.find(id);
        if (loading == m_loadingOperations.end()) return {};
        std::vector<InstanceCallback> callbacks = std::move(loading->second.callbacks);
        m_loadingOperations.erase(loading);
        return callbacks;
    }

    engine::Ref<engine::Transform> m_parentTransform;
    TemplatesById m_templatesById;
    std::map<std::string, engine::Ref<engine::SceneObject>> m_loadedTemplates;
    std::map<std::string, engine::Ref<engine::SceneObject>> m_loadedInstancesRootObjects;
    std::map<std::string, LoadingOperation> m_loadingOperations;
    std::shared_ptr<device::IAssetRefsService> m_assetRefsService;
};

}  // namespace kinfolds::tutorial
