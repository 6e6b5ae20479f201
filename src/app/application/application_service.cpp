#include "app/application/application_service.h"

#include "app/application/launch_options.h"
#include "base/frame_time.h"
#include "base/waits.h"
#include "device/scenes/scene_loader_service.h"
#include "engine/animation/timeline.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "foundation/persistence/persistence_service.h"
#include "foundation/routines/coroutine_manager.h"
#include "loops/secondary/secondary_loops_service.h"
#include "network/network_service.h"
#include "presentation/audio/audio_service.h"
#include "presentation/effects/pool_service.h"
#include "ui/framework/ui_service.h"

namespace kinfolds::app {
namespace {

using foundation::ServiceLocator;

struct RestartUnderWay {
    Task<> task;
};

template <class T>
void DisposeAndUnregisterService() {
    ServiceLocator& locator = ServiceLocator::Instance();
    if (!locator.IsRegistered<T>()) return;
    locator.Get<T>()->Dispose();
    locator.Unregister<T>();
}

// The interface outlives the game scene by a few frames. Nothing that its screens started may act in them: the screens
// stop, and so do the timelines they play elsewhere, such as a victory cutscene whose signals open the results.
void StopTheScreens() {
    const ServiceLocator& locator = ServiceLocator::Instance();
    if (locator.IsRegistered<ui::IUIService>()) locator.Get<ui::IUIService>()->StopScreens();
    for (const engine::Ref<engine::TimelinePlayer>& timeline :
         engine::FindObjectsOfType<engine::TimelinePlayer>(true)) {
        timeline->Pause();
    }
}

// The adventure on screen is kept as a quit keeps it. Played again from its last snapshot, which may be its start, the
// next start would run it on without frames, faster than the screen showed it and to other waves and rewards.
void KeepTheLiveAdventure(const ServiceLocator& locator) {
    if (!locator.IsRegistered<loops::ISecondaryLoopsService>()) return;
    if (!locator.Get<loops::ISecondaryLoopsService>()->KeepLiveLoopAsOnQuit()) return;
    // The start takes the server's snapshot over the one saved here.
    if (locator.IsRegistered<network::INetworkService>()) locator.Get<network::INetworkService>()->FlushGameActions();
}

// Game actions still on their way are done as far as the records saved next say, and would be dropped with the
// services: a tutorial step that finished at once, whose report waits behind the packet in flight, would never be
// reported. So the start that follows waits until they are answered, for as long as the server answers at all.
Task<> SendWhatWaits(const ServiceLocator& locator) {
    // An account that the server has lost, which the next start tells of, takes nothing more.
    if (LaunchOptions::Current().notice || !locator.IsRegistered<network::INetworkService>()) co_return;
    const auto network = locator.Get<network::INetworkService>();
    network->FlushGameActions();
    const double until = Time::RealtimeSinceStartup() + ApplicationService::kMostSecondsForAnswers;
    while (network->HasGameActionsUnanswered() && network->HasGameSessionStarted() && !network->IsServerAway() &&
           !network->IsRefused() && Time::RealtimeSinceStartup() < until) {
        co_await NextFrame();
    }
}

Task<> Restart() {
    const ServiceLocator& locator = ServiceLocator::Instance();
    KeepTheLiveAdventure(locator);
    co_await SendWhatWaits(locator);
    if (locator.IsRegistered<foundation::IPersistenceService>())
        locator.Get<foundation::IPersistenceService>()->SaveAllPersistence();
    StopTheScreens();
    if (locator.IsRegistered<device::ISceneLoaderService>())
        locator.Get<device::ISceneLoaderService>()->UnloadAllScenes();
    co_await engine::SceneManager::LoadSceneAsync(ApplicationService::kEmptyScene, engine::LoadSceneMode::Single, true,
                                                  0);
    co_await ApplicationService::SafelyClearServiceLocatorAsync();
    co_await NextFrame();
    engine::SceneManager::LoadScene(ApplicationService::kFirstScene);
}

}  // namespace

void ApplicationService::RestartApp() {
    Task<>& task = engine::Engine::System<RestartUnderWay>().task;
    if (task.IsCompleted()) task = Restart();
}

Task<> ApplicationService::SafelyClearServiceLocatorAsync() {
    co_await NextFrame();
    foundation::CoroutineManager::DestroyInstance();
    co_await NextFrame();
    DisposeAndUnregisterService<ui::IUIService>();
    co_await NextFrame();
    DisposeAndUnregisterService<presentation::AudioService>();
    co_await NextFrame();
    DisposeAndUnregisterService<presentation::IPoolService>();
    co_await NextFrame();
    ServiceLocator::Instance().Clear();
}

}  // namespace kinfolds::app
