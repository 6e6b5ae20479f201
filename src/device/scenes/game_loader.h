#pragma once

#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace kinfolds::engine {
class Camera;
}

namespace kinfolds::device {

// The one component of the first scene. It shows a black camera until the loading scene has loaded
// on top. The loading screen finds it by its object's name, "GameLoader", to unload both scenes.
class GameLoader : public engine::Component {
public:
    static void Describe(engine::Fields<GameLoader>& fields);

    void SetBackgroundCameraActive(bool active);
    void Unload();

private:
    void Awake() override;
    engine::Routine Load();

    engine::Ref<engine::Camera> m_blackBackgroundCamera;
    engine::SceneHandle m_loadOperationHandle;
};

}  // namespace kinfolds::device
