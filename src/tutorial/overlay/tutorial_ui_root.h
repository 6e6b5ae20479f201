#pragma once

#include <memory>
#include <vector>

#include "base/task.h"
#include "engine/scene/component.h"
#include "foundation/messaging/messenger_service.h"
#include "tutorial/overlay/tutorial_assets_loader.h"
#include "tutorial/overlay/tutorial_cinematic_controller.h"
#include "tutorial/overlay/tutorial_ui_highlight.h"
#include "tutorial/overlay/tutorial_ui_popup.h"
#include "tutorial/overlay/tutorial_ui_settings.h"
#include "ui/framework/screens/screen.h"

namespace kinfolds::engine {
class Button;
}
namespace kinfolds::ui {
class IUIService;
class TutorialUIElement;
}  // namespace kinfolds::ui

namespace kinfolds::tutorial {

// The layer that the tutorial draws above every screen: one input blocker (the last show or hide wins), the
// highlights, message layouts and cinematics made by its three loaders, and a settings button that reaches the options
// popup above it all. It holds the tutorial's message and dialogue popups while they are open, above the main menu,
// keeps an open tutorial popup above any screen that opens later, and steps aside while the game's error popup is
// shown.
class TutorialUIRoot : public engine::Component, public foundation::IMessageListener {
public:
    // Every highlight starts hidden, so that it shows only when an action shows it.
    class HighlightAssetLoader : public TutorialAssetsLoader<TutorialUIHighlight> {
    public:
        using TutorialAssetsLoader::TutorialAssetsLoader;

    protected:
        void InitializeNewInstance(const engine::Ref<TutorialUIHighlight>& instance, const std::string& id) override;
    };

    static void Describe(engine::Fields<TutorialUIRoot>& fields);

    void ToggleUIBlocker(bool show);
    void HideAll();
    // In the highlight loader's order.
    std::vector<engine::Ref<TutorialUIHighlight>> GetHighlightsOnElement(const ui::TutorialUIElement& element) const;
    void OnSettingsButtonClick();
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

    const std::shared_ptr<TutorialUISettings>& settings() const { return m_settings; }
    bool isUIBlockerShown() const { return m_uiBlocker && m_uiBlocker->ActiveSelf(); }

    std::unique_ptr<HighlightAssetLoader> highlightsLoader;
    std::unique_ptr<TutorialAssetsLoader<TutorialUIPopupLayout>> popupLayoutsLoader;
    std::unique_ptr<TutorialAssetsLoader<TutorialCinematicController>> cinematicsLoader;

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnScreenOpened(ui::Screen* screen);
    void OnScreenClosed(ui::Screen* screen);
    Task<> RaiseTutorialPopup();
    static bool IsTutorialPopup(const ui::Screen* screen);
    void TakeIntoOverlay(ui::Screen& popup);
    void GiveBackToScreens(ui::Screen& popup);
    void MoveKeepingPlace(engine::Transform& moved, engine::Transform* parent) const;

    engine::Ref<engine::SceneObject> m_uiBlocker;
    engine::Ref<engine::Transform> m_highlightParent;
    engine::Ref<engine::Transform> m_popupLayoutParent;
    engine::Ref<engine::Transform> m_cinematicParent;
    // Below the highlights, so that a highlight can frame what a message talks about.
    engine::Ref<engine::Transform> m_popupParent;
    engine::Ref<engine::Transform> m_screensParent;
    engine::Ref<engine::Button> m_settingsButton;
    std::shared_ptr<TutorialUISettings> m_settings;

    foundation::ServiceWrapper<ui::IUIService> m_uiService;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messengerService;
    engine::Ref<TutorialUIPopup> m_tutorialPopup;
    bool m_settingsTriggered = false;
    engine::Ref<engine::Transform> m_settingsParentBackup;
};

}  // namespace kinfolds::tutorial
