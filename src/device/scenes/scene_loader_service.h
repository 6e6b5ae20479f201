#pragma once

#include "device/assets/asset_refs_service.h"

namespace kinfolds::device {

// Loads and unloads scenes and knows the status of each. A scene is known by its AddressReference
// object, not by the text in it, so pass a member of the address tree or another object that stays.
// Refusals and failures are logged, never thrown. Callbacks may be empty; Bind the others.
class ISceneLoaderService : public virtual foundation::IService {
public:
    enum class SceneStatus { Unloaded, Loading, Loaded, Unloading };

    // After a failed load the callback gets an empty scene. A refused load does not call back.
    virtual void LoadSceneAsync(const AddressReference& reference, IAssetRefs::SceneCallback onLoaded,
                                engine::LoadSceneMode loadMode, bool allowSceneActivation = true) = 0;
    virtual void UnloadSceneAsync(const AddressReference& reference, Action onUnloaded = {},
                                  bool deactivateFirst = false) = 0;
    virtual SceneStatus GetSceneStatus(const AddressReference& reference) const = 0;
    virtual void UnloadAllScenes() = 0;
};

class SceneLoaderService : public ISceneLoaderService {
public:
    static constexpr const char* LogChannelTag = "SceneLoader";

    SceneLoaderService(foundation::QsLogger& logger, std::shared_ptr<IAssetRefsService> assetRefsService);

    void LoadSceneAsync(const AddressReference& reference, IAssetRefs::SceneCallback onLoaded,
                        engine::LoadSceneMode loadMode, bool allowSceneActivation = true) override;
    void UnloadSceneAsync(const AddressReference& reference, Action onUnloaded = {},
                          bool deactivateFirst = false) override;
    SceneStatus GetSceneStatus(const AddressReference& reference) const override;
    // Unloads every scene for a restart; loads asked for afterwards are refused.
    void UnloadAllScenes() override;
    // Complains about the scenes still recorded, and unloads none. Loads under way still call back.
    void Dispose() override;

private:
    struct LoadSceneData {
        const AddressReference* identity;
        AddressReference reference;
        SceneStatus status = SceneStatus::Unloaded;
        engine::SceneHandle handle;
    };
    using Record = std::shared_ptr<LoadSceneData>;

    Record Find(const AddressReference& reference) const;
    void Deactivate(const LoadSceneData& record) const;
    void Unload(const Record& record, Action onUnloaded);
    void Forget(const Record& record);

    const foundation::LogChannel& m_logChannel;
    std::shared_ptr<IAssetRefsService> m_assetRefsService;
    std::vector<Record> m_loadSceneData;
    // Set once every scene is being unloaded for a restart, after which nothing more is loaded. The screens are stopped
    // by then, but a service may still ask for a scene, as a loop shown again when the application resumes does.
    bool m_unloadingAll = false;
};

}  // namespace kinfolds::device
