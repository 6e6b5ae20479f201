#pragma once

#include "engine/assets/assets.h"
#include "engine/scene/component.h"
#include "foundation/services/service_locator.h"
#include "loops/fwd.h"

namespace kinfolds::presentation {
class EnvironmentVisualsConfig;
class LoopEnvironment;
}  // namespace kinfolds::presentation

namespace kinfolds::loops {

// The main loop's place in the game scene. It builds the loop, in the background, as soon as the server has said where
// it stands, and from then on updates it every frame.
class MainLoopLiveLoader : public engine::Component {
private:
    void Update() override;

    void OnLoopViewLoaded(const engine::Ref<engine::SceneObject>& viewTemplate);
    void CreateMainLoop(const engine::Ref<engine::SceneObject>& viewTemplate, const EnvironmentVisualsConfig& config,
                        LoopEnvironment& environment);

    engine::AssetReference m_loopViewAssetModels;
    foundation::ServiceWrapper<IMainLoopService> m_mainLoopService;
    foundation::ServiceWrapper<GameVisualsService> m_gameVisualsService;
    std::shared_ptr<MainLoopControllerClient> m_loopController;
    // The view has been asked for.
    bool m_initialized = false;
};

}  // namespace kinfolds::loops
