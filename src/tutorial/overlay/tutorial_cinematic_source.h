#pragma once

#include <string>

#include "tutorial/overlay/tutorial_assets_loader.h"
#include "tutorial/overlay/tutorial_cinematic_controller.h"

namespace kinfolds::tutorial {

using CinematicAssetLoader = TutorialAssetsLoader<TutorialCinematicController>;

// What the tutorial overlay offers to whoever plays a cinematic outside a script, such as the start-up with the opening
// cinematic. The overlay's root component implements it; reach it through IUIService::tutorialUI.
class ITutorialCinematicSource {
public:
    virtual ~ITutorialCinematicSource() = default;

    virtual CinematicAssetLoader& cinematicLoader() = 0;
    // The cinematic that a new player sees before the first game; empty for none.
    virtual std::string initialCinematicSku() const = 0;
};

}  // namespace kinfolds::tutorial
