#pragma once

#include "base/event.h"
#include "engine/scene/component.h"

namespace kinfolds::engine {
class Camera;
}

namespace kinfolds::ui {

class ModalPanel;
class TextNotification;

// The little that the root and the main menu ask of the widgets that are built on top of them.

// Implemented by BattleDarkerUI.
class IBattleDarker {
public:
    virtual void Initialize(engine::Ref<engine::Camera> darkeningCamera) = 0;

protected:
    ~IBattleDarker() = default;
};

// Implemented by LoopSelectionWidget.
class ILoopSelectionPanel {
public:
    virtual void OpenPanelWithoutAnimation() = 0;

protected:
    ~ILoopSelectionPanel() = default;
};

// Implemented by CurrencyTrailManager.
class ICurrencyTypeAnchors {
public:
    // Rewards of that currency type fly to the anchor.
    virtual void RegisterCurrencyTypeAnchor(int currencyTypeId, engine::Ref<engine::Transform> anchor) = 0;

protected:
    ~ICurrencyTypeAnchors() = default;
};

// The component on the root of the interface. It holds the canvases and the templates of the overlay's elements, hands
// the canvases to the interface camera and watches the back key.
class UIContainer : public engine::Component {
public:
    using OnBackButtonDelegate = Event<>;

    static void Describe(engine::Fields<UIContainer>& fields);

    engine::Ref<engine::SceneObject> layersRoot;
    engine::Ref<engine::Transform> screensCanvas;
    engine::Ref<engine::Transform> overlayCanvas;
    engine::Ref<engine::SceneObject> damageFeedback;
    engine::Ref<engine::SceneObject> battleLifeBars;

    engine::Ref<TextNotification> textNotificationTemplate;
    engine::Ref<ModalPanel> modalPanelTemplate;
    // An element whose template is not set is left out.
    engine::Ref<engine::SceneObject> mainMenuTemplate;
    engine::Ref<engine::SceneObject> currencyTrailPanelTemplate;
    engine::Ref<engine::SceneObject> loopSelectionWidgetTemplate;
    engine::Ref<engine::SceneObject> loadingOverlayTemplate;
    engine::Ref<engine::SceneObject> uiBlockerTemplate;
    engine::Ref<engine::SceneObject> tutorialUIRootTemplate;

    OnBackButtonDelegate onBackButton;

private:
    void Awake() override;
    void Update() override;

    engine::Ref<IBattleDarker> m_battleDarker;
};

}  // namespace kinfolds::ui
