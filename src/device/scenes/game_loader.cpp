/*
 * Starts the game from its first scene: Awake turns the black camera on and starts Load, which
 * brings in the loading scene and then turns the camera off. Unload later removes both scenes.
 */
#include "device/scenes/game_loader.h"

#include "base/console.h"
#include "device/assets/address_references.h"
#include "engine/render/camera/camera.h"
#include "foundation/kernel/logging/qs_logger.h"

namespace kinfolds::device {

void GameLoader::Describe(engine::Fields<GameLoader>& fields) {
    fields.Optional("m_blackBackgroundCamera", &GameLoader::m_blackBackgroundCamera);
}

void GameLoader::Awake() {
    SetBackgroundCameraActive(true);
    StartRoutine(Load());
}

void GameLoader::SetBackgroundCameraActive(bool active) {
    if (!m_blackBackgroundCamera) return Console::Error("Background camera in Init scene is null.");
    m_blackBackgroundCamera->SetEnabled(active);
}

engine::Routine GameLoader::Load() {
    // Additive mode keeps the first scene, and with it this component and its running routine,
    // alive beside the new one.
    m_loadOperationHandle = engine::SceneManager::LoadSceneAsync(AddressReferences::Scenes::SC_Loading.Reference,
                                                                 engine::LoadSceneMode::Additive, true, 100);
    co_await m_loadOperationHandle;
    if (m_loadOperationHandle.Succeeded()) {
        // Done only on success, so a failed load leaves the black background on screen.
        SetBackgroundCameraActive(false);
    } else {
        foundation::QsLogger::Instance().LogErrorFormat(
            "Loading screen addressable operation has failed with status: {0}", m_loadOperationHandle.Status());
    }
}

// Needs a finished, successful Load. The scene is read from the handle before the handle is
// released, and this component's own scene goes last.
void GameLoader::Unload() {
    engine::SceneManager::UnloadSceneAsync(m_loadOperationHandle.Result());
    m_loadOperationHandle.Release();
    engine::SceneManager::UnloadSceneAsync(GetSceneObject().GetScene());
}

}  // namespace kinfolds::device
