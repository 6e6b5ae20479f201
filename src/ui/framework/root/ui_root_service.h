/*
 * Holds the state behind IUIService: the managers, the scene objects they work on, the services
 * they are given, and the flags that gate calls. It fills up in steps, with the services at
 * construction, the managers once the root is loaded, and the menu and widgets when the overlay is
 * installed. Managers and services are only declared here, so users of the header do not depend on
 * theirs.
 */
#pragma once

#include "ui/framework/ui_service.h"

namespace kinfolds::analytics {
class IAnalyticsService;
}
namespace kinfolds::content {
class ICurrencyTable;
}
namespace kinfolds::device {
class IAssetRefsService;
}
namespace kinfolds::foundation {
class IEngineEventsService;
}

namespace kinfolds::ui {

class IBackButtonService;
class ModalPanelsManager;
class NotificationsManager;
class ScreensManager;
class UIContainer;

// Builds the root of the interface from its template, with the screens manager, the toasts and the two modal panels,
// installs the overlay's elements and routes the back key.
class UIService : public IUIService {
public:
    // The settings and the asset service must not be null.
    UIService(std::shared_ptr<device::IAssetRefsService> assetRefsService,
              std::shared_ptr<foundation::IMessengerService> messengerService,
              std::shared_ptr<foundation::IEngineEventsService> engineEventsService,
              std::shared_ptr<analytics::IAnalyticsService> analyticsService,
              std::shared_ptr<IBackButtonService> backButtonService, std::shared_ptr<UISettings> settings);

    // The table's catalogue must live until Dispose.
    void InjectAdditionalDependencies(const content::ICurrencyTable* currencyTable);
    // Seen by later reads of settings() only. The root is not built again, as its template was
    // read in the constructor.
    void SetSettings(std::shared_ptr<UISettings> settings) { m_settings = std::move(settings); }

    // The two conditions may be met in either order. The overlay's elements are not part of it:
    // they can still be missing when this is true.
    bool isInitialized() const override { return m_rootObj && m_additionalDependenciesInjected; }
    // A reference to the member, so after SetSettings it shows the new settings. Copy the pointer
    // to hold on to the old ones.
    const std::shared_ptr<UISettings>& settings() const override { return m_settings; }
    void InstallOverlayElements() override;
    engine::Ref<engine::SceneObject> InstallTutorialUI(
        const engine::Ref<engine::SceneObject>& overlayTemplate) override;

    using IUIService::CloseScreen;
    using IUIService::GetScreen;
    using IUIService::GetScreenState;
    using IUIService::OpenScreen;
    // An override hides the base's other overloads of the same name, which is why the using lines
    // above bring them back.
    void OpenScreen(const std::string& screenId, ScreenParametersPtr parameters = nullptr) override;
    void CloseScreen(const std::string& screenId, bool restoreScreen) override;
    void GoBack() override;
    engine::Ref<Screen> GetCurrentScreen() const override;
    void AwaitScreen(const std::string& screenId) override;
    std::exception_ptr ScreenOpeningFailure(const std::string& screenId) const override;
    engine::Ref<Screen> GetScreen(const std::string& screenId) const override;
    Screen::State GetScreenState(const std::string& screenId) const override;
    std::optional<std::vector<std::string>> backHistory() const override;

    engine::Ref<ModalPanel> OpenModalPanel(const std::string& title, const std::string& content, bool showCloseButton,
                                           ModalPanelReason reason, OptionalButton yesButtonSetup = {},
                                           OptionalButton noButtonSetup = {},
                                           OptionalButton otherButtonSetup = {}) override;
    engine::Ref<ModalPanel> OpenSystemMessagePanel(const std::string& title, const std::string& content,
                                                   bool showCloseButton, ModalPanelReason reason,
                                                   OptionalButton yesButtonSetup = {},
                                                   OptionalButton noButtonSetup = {},
                                                   OptionalButton otherButtonSetup = {}) override;
    void OpenExitGameDialog() override;

    using IUIService::ShowTextNotification;
    void ShowTextNotification(const std::string& text, float durationSecs) override;
    void CloseCurrentNotification() override;

    void OpenCurrencyPreview(int contentId) override;
    void OpenGenericCurrencyPreview(int currencyTypeId) override;
    // Takes effect at the next press of the back key; a dialog that is already open stays.
    void SetBackButtonBehaviour(BackButtonBehaviour newBehaviour) override { m_backButtonBehaviour = newBehaviour; }
    BackButtonBehaviour backButtonBehaviour() const { return m_backButtonBehaviour; }
    void SetCoveredByLoading(bool covered) override;
    void StopScreens() override;
    void Dispose() override;

private:
    // Private here, so it is reached through IUIService and not on this class.
    engine::Ref<engine::SceneObject> GetPart(Part part) const override;
    void OnRootTemplateLoaded(const engine::Ref<engine::SceneObject>& rootTemplate);
    engine::Ref<engine::SceneObject> AddToOverlay(const engine::Ref<engine::SceneObject>& elementTemplate) const;
    void OnBackButton();
    engine::Ref<ModalPanel> ShownExitGameDialog() const;
    // Runs when the root's own handler is asked, while OnBackButton sees the key before the stack
    // does.
    void OnBackButtonHandler() { OpenExitGameDialog(); }
    // Shared with the caller, since a screen's hook may dispose the service in the middle of an operation.
    std::shared_ptr<ScreensManager> Screens() const;

    // The four managers are created together in OnRootTemplateLoaded and are null until then.
    std::shared_ptr<ScreensManager> m_screensManager;
    std::shared_ptr<NotificationsManager> m_notificationsManager;
    std::shared_ptr<ModalPanelsManager> m_modalPanelsManager;
    std::shared_ptr<ModalPanelsManager> m_systemMessagesManager;
    engine::Ref<engine::SceneObject> m_currencyTrailManager;
    // Comes from the root's template or from InstallTutorialUI, whichever supplies it first.
    engine::Ref<engine::SceneObject> m_tutorialRoot;
    // A component of m_rootObj, so the two are set together and Dispose clears both.
    engine::Ref<UIContainer> m_rootUIContainer;
    engine::Ref<engine::SceneObject> m_rootObj;
    std::shared_ptr<UISettings> m_settings;
    // Like the menu and the currency trails, null until InstallOverlayElements, and afterwards too
    // if its template is not set.
    engine::Ref<engine::SceneObject> m_loopSelectionWidget;
    engine::Ref<engine::SceneObject> m_mainMenuInstance;
    bool m_additionalDependenciesInjected = false;
    // Stops opening, closing and going back, but not the queries. It stays set for the life of the
    // service.
    bool m_screensStopped = false;

    std::shared_ptr<device::IAssetRefsService> m_assetRefsService;
    std::shared_ptr<foundation::IMessengerService> m_messengerService;
    std::shared_ptr<foundation::IEngineEventsService> m_engineEventsService;
    std::shared_ptr<analytics::IAnalyticsService> m_analyticsService;
    std::shared_ptr<IBackButtonService> m_backButtonService;
    // Not owned. Null before the injection and again after Dispose.
    const content::ICurrencyTable* m_currencyTable = nullptr;
    BackButtonBehaviour m_backButtonBehaviour = BackButtonBehaviour::Default;
    // Kept apart from m_backButtonBehaviour, so when the cover goes, the behaviour set last
    // applies, even one set under the cover.
    bool m_coveredByLoading = false;
};

}  // namespace kinfolds::ui
