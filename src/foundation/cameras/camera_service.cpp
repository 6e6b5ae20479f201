/*
 * Keeps the holder of the cameras alive across scene loads, from the service's constructor until
 * Dispose. The holder itself copies the scene camera's field of view to the special camera in its
 * update.
 */
#include "foundation/cameras/camera_service.h"

namespace kinfolds::foundation {

void CameraReferences::Describe(engine::Fields<CameraReferences>& fields) {
    fields.Required("m_sceneCamera", &CameraReferences::m_sceneCamera);
    fields.Required("m_uiCamera", &CameraReferences::m_uiCamera);
    fields.Required("m_battleDarkCamera", &CameraReferences::m_battleDarkCamera);
    fields.Optional("m_specialCamera", &CameraReferences::m_specialCamera);
}

void CameraReferences::Update() {
    if (m_specialCamera && m_sceneCamera) m_specialCamera->fieldOfView = m_sceneCamera->fieldOfView;
}

CameraService::CameraService(engine::Ref<CameraReferences> cameraReferences,
                             std::shared_ptr<IEngineEventsService> engineEventsService)
    : m_cameraReferences(NotNull(std::move(cameraReferences), "cameraReferences")),
      m_engineEventsService(std::move(engineEventsService)) {
    engine::KeepAcrossScenes(m_cameraReferences->GetSceneObject());
}

void CameraService::Dispose() {
    if (m_cameraReferences) engine::Destroy(m_cameraReferences->GetSceneObject());
    // Cleared once the object is given up, so the getters answer null and a second Dispose has
    // nothing to destroy.
    m_cameraReferences = nullptr;
    m_engineEventsService = nullptr;
}

}  // namespace kinfolds::foundation
