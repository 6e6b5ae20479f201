#pragma once

#include "engine/render/camera/camera.h"
#include "engine/scene/component.h"
#include "foundation/services/service_locator.h"

namespace kinfolds::foundation {

class IEngineEventsService;

// The holder of the game's cameras. It keeps the optional special camera at the scene camera's field of view.
class CameraReferences : public engine::Component {
public:
    static void Describe(engine::Fields<CameraReferences>& fields);

    const engine::Ref<engine::Camera>& sceneCamera() const { return m_sceneCamera; }
    const engine::Ref<engine::Camera>& uiCamera() const { return m_uiCamera; }
    const engine::Ref<engine::Camera>& battleDarkCamera() const { return m_battleDarkCamera; }

private:
    void Update() override;

    engine::Ref<engine::Camera> m_sceneCamera;
    engine::Ref<engine::Camera> m_uiCamera;
    engine::Ref<engine::Camera> m_battleDarkCamera;
    engine::Ref<engine::Camera> m_specialCamera;
};

// The three cameras by role. All are empty after Dispose.
class ICameraService : public virtual IService {
public:
    virtual engine::Ref<engine::Camera> sceneCamera() const = 0;
    virtual engine::Ref<engine::Camera> uiCamera() const = 0;
    virtual engine::Ref<engine::Camera> battleDarkCamera() const = 0;
};

// Keeps the holder across scene loads, and destroys it on Dispose.
class CameraService : public virtual ICameraService {
public:
    CameraService(engine::Ref<CameraReferences> cameraReferences,
                  std::shared_ptr<IEngineEventsService> engineEventsService);

    engine::Ref<engine::Camera> sceneCamera() const override {
        return m_cameraReferences ? m_cameraReferences->sceneCamera() : nullptr;
    }
    engine::Ref<engine::Camera> uiCamera() const override {
        return m_cameraReferences ? m_cameraReferences->uiCamera() : nullptr;
    }
    engine::Ref<engine::Camera> battleDarkCamera() const override {
        return m_cameraReferences ? m_cameraReferences->battleDarkCamera() : nullptr;
    }
    void Dispose() override;

protected:
    engine::Ref<CameraReferences> m_cameraReferences;
    std::shared_ptr<IEngineEventsService> m_engineEventsService;
};

}  // namespace kinfolds::foundation
