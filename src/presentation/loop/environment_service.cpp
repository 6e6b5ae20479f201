/*
 * Loads environment scenes on top of what is already loaded and hands their root component to
 * callers through callbacks. Entries are kept by scene address, so requests for one address share
 * a single load and wait in its queue. Once the scene is there, each request is answered in turn
 * and its sku is recorded. SetActiveScene and HideEnvironment look only at those recorded skus, so
 * they have no effect on an environment before its first answer.
 */
#include "presentation/loop/environment_service.h"

#include "base/clock.h"
#include "base/random.h"
#include "device/scenes/scene_loader_service.h"
#include "engine/assets/fields.h"
#include "engine/render/rig/virtual_camera.h"
#include "foundation/kernel/logging/log_channels.h"
#include "loops/controllers/victory_cutscenes.h"
#include "presentation/config/game_visuals_service.h"
#include "presentation/loop/grid_visuals.h"

namespace kinfolds::presentation {

using engine::Ref;

namespace {

foundation::LogChannel& Log() {
    return foundation::LogChannels::Environment();
}

Ref<LoopEnvironment> EnvironmentOf(const engine::Scene& scene) {
    // Only the root objects are looked at, and the first match wins. A component deeper in the
    // scene is not found.
    for (const Ref<engine::SceneObject>& root : scene.RootObjects()) {
        if (const auto environment = root->GetComponent<LoopEnvironment>()) return environment;
    }
    return nullptr;
}

}  // namespace

void LoopEnvironment::Describe(engine::Fields<LoopEnvironment>& fields) {
    fields.Required("m_grid", &LoopEnvironment::grid);
    fields.Optional("m_previewCameras", &LoopEnvironment::m_previewCameras);
    fields.Optional("m_secondaryLoopVictorySlots", &LoopEnvironment::secondaryLoopVictorySlots);
}

Ref<engine::VirtualCamera> LoopEnvironment::GetRandomPreviewCamera() const {
    return m_previewCameras.empty() ? nullptr : m_previewCameras[Random::Shared().Range(0, Count(m_previewCameras))];
}

EnvironmentService::EnvironmentService(std::shared_ptr<device::ISceneLoaderService> sceneLoaderService,
                                       std::shared_ptr<GameVisualsService> gameVisualsService, int maxScenesLoaded)
    : m_sceneLoaderService(NotNull(std::move(sceneLoaderService),
                                   "Argument sceneLoaderService is null in EnvironmentService constructor.")),
      m_gameVisualsService(std::move(gameVisualsService)),
      m_maxScenesLoaded(maxScenesLoaded) {}

std::string EnvironmentService::GetActiveScene() const {
    const Ref<engine::Scene> scene = engine::SceneManager::ActiveScene();
    return scene ? scene->Name() : "";
}

void EnvironmentService::ActivateEnvironment(const std::string& sceneSku, ReadyCallback onReady, bool setSceneActive) {
    Log().LogInformationFormat("Activating environment with sku: {0}", sceneSku);
    const device::AddressReference* address =
        m_gameVisualsService->GetEnvironmentBySku(sceneSku)->GetAddressReference();
    // The caller is answered at once with an empty link, and no entry is made for the missing
    // address.
    if (!address) {
        Log().LogErrorFormat("The environment with sku {0} has no scene address.", sceneSku);
        return InvokeIfSet(onReady, nullptr);
    }
    // The key is the address pointer, so skus share an entry only when they yield the same object.
    // Adding to a std::map does not move its other entries, which is what lets m_loadedEnv keep
    // pointers to them.
    EnvScene& env = m_scenes[address];
    Request request{sceneSku, std::move(onReady), setSceneActive};
    if (env.scene) return Answer(env, request);

    // Queued before the load starts, so that the request is found even if the loader answers at
    // once. The first request makes the size 1 and starts the load; a second one makes it 2 and
    // just waits.
    env.waiting.push_back(std::move(request));
    if (env.waiting.size() > 1) return;
    m_sceneLoaderService->LoadSceneAsync(
        *address,
        Bind(this, [this, address, startedAt = Time::RealtimeSinceStartup()](
                       Ref<engine::Scene> scene) { OnSceneLoaded(address, scene, startedAt); }),
        engine::LoadSceneMode::Additive);
}

void EnvironmentService::OnSceneLoaded(const device::AddressReference* address, const Ref<engine::Scene>& scene,
                                       double startedAt) {
    EnvScene& env = m_scenes[address];
    // The queue is emptied before any callback runs, because a callback may ask for this
    // environment again. After a failure, such a request finds an empty queue and starts a new
    // load.
    const std::vector<Request> waiting = std::exchange(env.waiting, {});
    if (!scene) {
        for (const Request& request : waiting) {
            InvokeIfSet(request.onReady, nullptr);
        }
        return;
    }
    const std::string name = scene->Name();
    Log().LogInformationFormat("Environment Scene loaded: {0}", name);
    // Set before the requests are answered: MakeActive needs it, and a new request from a callback
    // is then answered directly instead of loading again.
    env.scene = scene;
    env.loopEnvironment = EnvironmentOf(*scene);
    if (std::ranges::count_if(m_scenes, [](const auto& entry) { return static_cast<bool>(entry.second.scene); }) >
        m_maxScenesLoaded)
        foundation::LogChannels::ToDo().LogInformation("[Environment] Unload unused environments to save on memory");
    for (const Request& request : waiting) {
        Answer(env, request);
    }
    // Counted from the request that started the load, and it includes the time spent in the
    // callbacks above.
    Log().LogInformationFormat("Environment {0} loaded in {1} ms.", name,
                               ToInt((Time::RealtimeSinceStartup() - startedAt) * 1000));
}

void EnvironmentService::Answer(EnvScene& env, const Request& request) {
    // Recorded before the callback, which can therefore already use the sku with SetActiveScene or
    // HideEnvironment.
    m_loadedEnv[request.sku] = &env;
    if (request.setSceneActive) {
        // Undoes an earlier HideEnvironment, which switches off this same object.
        if (env.loopEnvironment) env.loopEnvironment->SetObjectActive(true);
        MakeActive(env);
    }
    // The link can be empty here even though the scene is loaded, when none of its root objects
    // has a LoopEnvironment.
    InvokeIfSet(request.onReady, env.loopEnvironment);
}

void EnvironmentService::MakeActive(EnvScene& env) {
    env.lastTimeSceneWasActive = DateTime::UtcNow();
    if (env.scene) engine::SceneManager::SetActiveScene(env.scene);
}

// Does not switch the root object on, so a hidden environment stays hidden; ActivateEnvironment
// with setSceneActive does both.
void EnvironmentService::SetActiveScene(const std::string& sceneSku) {
    EnvScene* env = ValueOr(m_loadedEnv, sceneSku);
    if (!env) return Log().LogErrorFormat("Canont active scene {0} because is not loaded", sceneSku);
    MakeActive(*env);
}

void EnvironmentService::HideEnvironment(const std::string& sceneSku) {
    const EnvScene* env = ValueOr(m_loadedEnv, sceneSku);
    if (!env)
        return Log().LogWarningFormat("Trying to hide a env with sku {0} that is not currently loaded.", sceneSku);
    Log().LogInformationFormat("Hiding environment: {0}", sceneSku);
    // Only the root object is switched off. The scene stays loaded, so showing it again needs no
    // load, and other skus sharing it are hidden too.
    if (env->loopEnvironment) env->loopEnvironment->SetObjectActive(false);
}

}  // namespace kinfolds::presentation
