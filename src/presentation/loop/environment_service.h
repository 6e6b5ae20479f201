#pragma once

#include <map>

#include "base/date_time.h"
#include "engine/scene/component.h"
#include "foundation/services/service_locator.h"
#include "loops/fwd.h"

namespace kinfolds::device {
struct AddressReference;
class ISceneLoaderService;
}  // namespace kinfolds::device

namespace kinfolds::engine {
class VirtualCamera;
}

namespace kinfolds::loops {
class SecondaryLoopVictorySlots;
}

namespace kinfolds::presentation {

class GridVisuals;

// The root of an environment's scene.
class LoopEnvironment : public engine::Component {
public:
    static void Describe(engine::Fields<LoopEnvironment>& fields);

    // Empty when it has none.
    engine::Ref<engine::VirtualCamera> GetRandomPreviewCamera() const;

    engine::Ref<GridVisuals> grid;
    engine::Ref<SecondaryLoopVictorySlots> secondaryLoopVictorySlots;

private:
    std::vector<engine::Ref<engine::VirtualCamera>> m_previewCameras;
};

// Loads the scenes that battles take place in when they are first asked for, and keeps them.
class IEnvironmentService : public virtual foundation::IService {
public:
    using ReadyCallback = std::function<void(engine::Ref<LoopEnvironment>)>;

    virtual std::string GetActiveScene() const = 0;
    // Calls back inside the call when the scene is loaded already; a hidden one then stays hidden unless it is to be
    // made active. The link is empty when the scene cannot be loaded. Bind the callback, or leave it empty.
    virtual void ActivateEnvironment(const std::string& sceneSku, ReadyCallback onReady, bool setSceneActive) = 0;
    virtual void SetActiveScene(const std::string& sceneSku) = 0;
    virtual void HideEnvironment(const std::string& sceneSku) = 0;
    virtual void SetMaxScenesLoaded(int maxScenesLoaded) = 0;
};

class EnvironmentService : public IEnvironmentService {
public:
    EnvironmentService(std::shared_ptr<device::ISceneLoaderService> sceneLoaderService,
                       std::shared_ptr<GameVisualsService> gameVisualsService, int maxScenesLoaded);
    void Dispose() override {}

    std::string GetActiveScene() const override;
    void ActivateEnvironment(const std::string& sceneSku, ReadyCallback onReady, bool setSceneActive) override;
    void SetActiveScene(const std::string& sceneSku) override;
    void HideEnvironment(const std::string& sceneSku) override;
    void SetMaxScenesLoaded(int maxScenesLoaded) override { m_maxScenesLoaded = maxScenesLoaded; }

private:
    struct Request {
        std::string sku;
        ReadyCallback onReady;
        bool setSceneActive;
    };

    // Several skus can share one.
    struct EnvScene {
        engine::Ref<LoopEnvironment> loopEnvironment;
        engine::Ref<engine::Scene> scene;
        DateTime lastTimeSceneWasActive;
        // Not empty while it loads.
        std::vector<Request> waiting;
    };

    void OnSceneLoaded(const device::AddressReference* address, const engine::Ref<engine::Scene>& scene,
                       double startedAt);
    void Answer(EnvScene& env, const Request& request);
    static void MakeActive(EnvScene& env);

    std::shared_ptr<device::ISceneLoaderService> m_sceneLoaderService;
    std::shared_ptr<GameVisualsService> m_gameVisualsService;
    std::map<const device::AddressReference*, EnvScene> m_scenes;
    std::map<std::string, EnvScene*> m_loadedEnv;
    int m_maxScenesLoaded;
};

}  // namespace kinfolds::presentation
