/*
 * Waits until the service holds a server reply with a main loop in it, then builds the loop in
 * chained steps: load the view template, activate the environment of the region in that reply, and
 * create the controller on top of both. The steps after the load run in callbacks and read the
 * reply again from the service. The new controller is registered, given its state and moved to the
 * background before the service announces it. From then on Update drives it each frame.
 */
#include "loops/main_loop/main_loop_live_loader.h"

#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/main_loop_region.h"
#include "device/assets/asset_refs_service.h"
#include "loops/main_loop/main_loop_controller_client.h"
#include "loops/main_loop/main_loop_service.h"
#include "mainloop/mainLoopActions.pb.h"
#include "presentation/config/game_visuals_service.h"
#include "presentation/loop/loop_view.h"
#include "state/content/content_service.h"
#include "state/rewards/random_service.h"
#include "state/settings/game_settings_service.h"

namespace kinfolds::loops {

using engine::Ref;
using engine::SceneObject;
using foundation::ServiceWrapper;
using state::RandomService;

namespace {

const content::IConsumerContentCatalog& Catalog() {
    return *ServiceWrapper<state::IContentService>()->catalog();
}

// Empty for an index without a row, which leads to the default environment.
std::string EnvironmentSkuOf(int regionIndex) {
    // An index of 0, which is what protobuf gives for a number the server left out, is looked up
    // as region 1.
    const auto* region = Catalog().MainLoopRegionTable()->GetRegionDefinitionsByRegionIndex(std::max(regionIndex, 1));
    return region ? std::string(region->EnvironmentSku()) : std::string();
}

}  // namespace

void MainLoopLiveLoader::Update() {
    if (m_loopController) m_loopController->Update();
    if (m_initialized) return;

    const auto* reply = m_mainLoopService->getResponse();
    if (!reply || !reply->has_mainloop()) return;
    // Set before the load begins, not when it ends. The callbacks may come many frames later, and
    // until then Update would ask for the view again each frame.
    m_initialized = true;
    m_loopViewAssetModels = m_gameVisualsService->GetLoopView();
    ServiceWrapper<device::IAssetRefsService>()->LoadAssetAsync<SceneObject>(
        m_loopViewAssetModels, Bind(this, &MainLoopLiveLoader::OnLoopViewLoaded));
}

void MainLoopLiveLoader::OnLoopViewLoaded(const Ref<SceneObject>& viewTemplate) {
    const int regionIndex = m_mainLoopService->getResponse()->mainloop().regionindex();
    const auto config = m_gameVisualsService->GetEnvironmentBySku(EnvironmentSkuOf(regionIndex));
    const auto onReady = [this, viewTemplate, config](const Ref<LoopEnvironment>& environment) {
        if (environment) CreateMainLoop(viewTemplate, *config, *environment);
    };
    ServiceWrapper<IEnvironmentService>()->ActivateEnvironment(config->name, Bind(this, onReady), false);
}

void MainLoopLiveLoader::CreateMainLoop(const Ref<SceneObject>& viewTemplate, const EnvironmentVisualsConfig& config,
                                        LoopEnvironment& environment) {
    const Ref<LoopView> view = engine::Instantiate(viewTemplate, &GetTransform())->GetComponent<LoopView>();
    view->SetEnvironment(config.name, environment);

    const rpc::mainLoop::GetResponse& reply = *m_mainLoopService->getResponse();
    const ServiceWrapper<RandomService> streams;
    LoopFactoryMainClient factory(Catalog(), reply.mainloop().regionindex(),
                                  streams->Item(RandomService::MainLoopRewardsKey),
                                  streams->Item(RandomService::MainLoopEnemiesKey),
                                  &ServiceWrapper<state::IGameSettingsService>()->GetSettingsMainLoop(), view);
    m_loopController = std::static_pointer_cast<MainLoopControllerClient>(factory.CreateController());
    m_mainLoopService->RegisterMainLoop(m_loopController);
    // Works on the controller the service holds, so registration has to come first; without a
    // registered controller the state would be dropped with an error in the log.
    m_mainLoopService->SetMainLoopState(
        m_mainLoopService->ParseServerDTOToLoopRawState(reply.mainloop(), reply.kinfold()));

    // Going to the background hides the environment, which a stage may be showing when the server answers late.
    const ServiceWrapper<IEnvironmentService> environments;
    // Has to be read before the loop goes to the background, since hiding the environment changes
    // the answer.
    const bool isShownElsewhere =
        environments->GetActiveScene() == config.scene && environment.GetSceneObject().ActiveSelf();
    m_loopController->SetRunOnBackGround(true);
    if (isShownElsewhere) environments->ActivateEnvironment(config.name, nullptr, true);
    view->SetNavigationGrid(environment, *config.gridData);
    view->ToggleBattleSpots(false);
    // Comes last because it broadcasts that the loop is ready, and by then the view has its
    // navigation grid. It also applies the state of the stored reply once more.
    m_mainLoopService->InitializeMainLoop();
}

}  // namespace kinfolds::loops
