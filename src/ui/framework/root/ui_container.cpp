/*
 * Binds the fields of the interface's root, gives four canvases to the interface camera when the
 * root awakes, and turns the Escape key into onBackButton. What the key then does is decided by
 * whoever listens, here UIService.
 */
#include "ui/framework/root/ui_container.h"

#include "engine/assets/fields.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "foundation/cameras/camera_service.h"
#include "ui/framework/panels/modal_panel.h"
#include "ui/framework/panels/notifications.h"

namespace kinfolds::ui {

using namespace engine;

namespace {

// One distance for all four canvases, so it puts none of them in front of another.
constexpr float kPlaneDistance = 500;

// The object must carry a Canvas itself.
void DrawWith(const SceneObject& object, const Ref<Camera>& camera) {
    Canvas& canvas = *object.GetComponent<Canvas>();
    canvas.worldCamera = camera;
    canvas.planeDistance = kPlaneDistance;
}

}  // namespace

// The strings are the names looked up in the asset and may differ from the member's: layersRoot is
// bound as m_layersRoot.
void UIContainer::Describe(Fields<UIContainer>& fields) {
    fields.Required("m_layersRoot", &UIContainer::layersRoot);
    fields.Required("m_screensCanvas", &UIContainer::screensCanvas);
    fields.Required("m_overlayCanvas", &UIContainer::overlayCanvas);
    fields.Required("m_damageFeedback", &UIContainer::damageFeedback);
    fields.Required("m_battleLifeBars", &UIContainer::battleLifeBars);
    fields.Optional("m_battleDarker", &UIContainer::m_battleDarker);
    fields.Optional("m_mainMenuTemplate", &UIContainer::mainMenuTemplate);
    fields.Optional("m_currencyTrailPanelTemplate", &UIContainer::currencyTrailPanelTemplate);
    fields.Optional("m_loopSelectionWidgetTemplate", &UIContainer::loopSelectionWidgetTemplate);
    fields.Optional("m_loadingOverlayTemplate", &UIContainer::loadingOverlayTemplate);
    fields.Optional("m_uiBlockerTemplate", &UIContainer::uiBlockerTemplate);
    fields.Required("m_textNotificationTemplate", &UIContainer::textNotificationTemplate);
    fields.Required("m_modalPanelTemplate", &UIContainer::modalPanelTemplate);
    fields.Optional("m_tutorialUIRootTemplate", &UIContainer::tutorialUIRootTemplate);
}

void UIContainer::Awake() {
    // Checked before any canvas is touched, so a failure leaves none of them half set up.
    if (!screensCanvas || !overlayCanvas) throw NullReferenceException("Canvas references are null in UIContaier.");
    const foundation::ServiceWrapper<foundation::ICameraService> cameras;
    const Ref<Camera> uiCamera = cameras->uiCamera();
    if (!uiCamera) throw NullReferenceException("UI Camera is null in UIContaier.");

    DrawWith(screensCanvas->GetSceneObject(), uiCamera);
    DrawWith(overlayCanvas->GetSceneObject(), uiCamera);
    DrawWith(*damageFeedback, uiCamera);
    DrawWith(*battleLifeBars, uiCamera);
    // The darkener gets the battle's dark camera, not the interface camera. Its field is optional,
    // hence the test.
    if (m_battleDarker) m_battleDarker->Initialize(cameras->battleDarkCamera());
}

void UIContainer::Update() {
    if (Input::KeyPressed(Key::Escape)) onBackButton.Invoke();
}

}  // namespace kinfolds::ui
