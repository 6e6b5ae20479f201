/*
 * Builds the interface in stages and is then the way into it. The constructor starts loading the
 * root template, the callback creates the root object and its managers, and InstallOverlayElements
 * later adds the menu and the other elements. Until the callback has run the managers are null:
 * queries answer with null, None or an empty optional, while OpenScreen throws. StopScreens
 * freezes what is there, and Dispose destroys the root and lets go of the services.
 */
#include "ui/framework/root/ui_root_service.h"

#include "content/currency/currency_table.h"
#include "content/tables/currency_type.h"
#include "device/assets/asset_refs_service.h"
#include "engine/assets/fields.h"
#include "engine/render/display.h"
#include "engine/scene/engine.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/localization/localization_service.h"
#include "ui/framework/back_button.h"
#include "ui/framework/panels/modal_panel.h"
#include "ui/framework/panels/notifications.h"
#include "ui/framework/root/ui_container.h"
#include "ui/framework/screens/preview_parameters.h"
#include "ui/framework/screens/screens_manager.h"

namespace kinfolds::ui {

using engine::Ref;
using engine::SceneObject;

namespace {
constexpr float kSecondsBetweenToasts = 1;
}

// Only the root template is required; the durations may be absent from the settings asset.
void UISettings::Describe(engine::Fields<UISettings>& fields) {
    fields.Required("m_rootTemplate", &UISettings::rootTemplate);
    fields.Optional("m_defaultNotificationDuration", &UISettings::defaultNotificationDuration);
    fields.Optional("m_secondaryLoopsErrorNotificationDuration", &UISettings::secondaryLoopsErrorNotificationDuration);
    fields.Optional("m_regionChangeErrorNotificationDuration", &UISettings::regionChangeErrorNotificationDuration);
}

// The settings and the asset service are checked for null because the constructor's body uses both
// at once.
UIService::UIService(std::shared_ptr<device::IAssetRefsService> assetRefsService,
                     std::shared_ptr<foundation::IMessengerService> messengerService,
                     std::shared_ptr<foundation::IEngineEventsService> engineEventsService,
                     std::shared_ptr<analytics::IAnalyticsService> analyticsService,
                     std::shared_ptr<IBackButtonService> backButtonService, std::shared_ptr<UISettings> settings)
    : m_settings(NotNull(std::move(settings), "settings")),
      m_assetRefsService(NotNull(std::move(assetRefsService), "assetRefsService")),
      m_messengerService(std::move(messengerService)),
      m_engineEventsService(std::move(engineEventsService)),
      m_analyticsService(std::move(analyticsService)),
      m_backButtonService(std::move(backButtonService)) {
    // A fresh reference: after a restart the settings' own is already loaded, and would call back before this service
    // can have been registered.
    const engine::AssetReference root(m_settings->rootTemplate.Address());
    // The constructor returns before the root exists. Whoever needs the interface has to wait for
    // isInitialized, which also asks for InjectAdditionalDependencies.
    m_assetRefsService->LoadAssetAsync<SceneObject>(root, Bind(this, &UIService::OnRootTemplateLoaded));
}

// The flag records the call and not the table: after a null table isInitialized can still be true,
// and OpenCurrencyPreview logs that it found no currency.
void UIService::InjectAdditionalDependencies(const content::ICurrencyTable* currencyTable) {
    m_currencyTable = currencyTable;
    m_additionalDependenciesInjected = true;
}

void UIService::OnRootTemplateLoaded(const Ref<SceneObject>& rootTemplate) {
    m_rootObj = engine::Instantiate(rootTemplate);
    m_rootObj->SetName(rootTemplate->Name());
    m_rootUIContainer = m_rootObj->GetComponent<UIContainer>();
    UIContainer& container = *m_rootUIContainer;

    // Screens have a canvas to themselves. The toasts and both panels share the overlay canvas,
    // where the order of siblings decides what covers what.
    m_screensManager = std::make_shared<ScreensManager>(container.screensCanvas, m_assetRefsService, m_messengerService,
                                                        m_engineEventsService, m_analyticsService);
    // The stacking offset is 0, as this service only queues toasts with the delay between them.
    m_notificationsManager = std::make_shared<NotificationsManager>(
        container.overlayCanvas, container.textNotificationTemplate, kSecondsBetweenToasts, 0);
    // Two managers over one template, each with its own panel, so a system message can stand above
    // an ordinary panel and does not replace it.
    m_modalPanelsManager = std::make_shared<ModalPanelsManager>(container.overlayCanvas, container.modalPanelTemplate);
    m_systemMessagesManager =
        std::make_shared<ModalPanelsManager>(container.overlayCanvas, container.modalPanelTemplate);

    // This route gets the key first. In the default behaviour OnBackButton passes it to the back
    // button service, from whose stack it can come back to the handler added below.
    container.onBackButton.Add(this, &UIService::OnBackButton);
    // At the bottom of the stack for good, so it answers whenever no screen or panel does.
    m_rootObj->AddComponent<BackButtonHandler>()->onBackButton.Add(this, &UIService::OnBackButtonHandler);
    // Stays null if the root has no such template, and InstallTutorialUI may then supply one.
    m_tutorialRoot = AddToOverlay(container.tutorialUIRootTemplate);
    // Messages of the start-up, such as a lost connection, come before the overlay is installed, and must not be
    // hidden behind the opening story.
    m_systemMessagesManager->modalPanelInstance()->GetTransform().SetAsLastSibling();
    // A change of scene would otherwise take the root with it; it lives until Dispose destroys it.
    engine::KeepAcrossScenes(*m_rootObj);
}

// A null template gives null, which is how an element is left out. A new element goes above its
// siblings, so the order of the calls is the order of the layers.
Ref<SceneObject> UIService::AddToOverlay(const Ref<SceneObject>& elementTemplate) const {
    return elementTemplate ? engine::Instantiate(elementTemplate, m_rootUIContainer->overlayCanvas.get()) : nullptr;
}

Ref<SceneObject> UIService::InstallTutorialUI(const Ref<SceneObject>& overlayTemplate) {
    if (!m_rootUIContainer)
        throw InvalidOperationException("The tutorial's layer goes on the UI root, which is not built yet.");
    // The first layer wins: a second call, or one made when the root brought its own layer,
    // ignores its argument. After a null template the member is still null, so a later call can
    // try again.
    if (m_tutorialRoot) return m_tutorialRoot;
    m_tutorialRoot = AddToOverlay(overlayTemplate);
    // The system messages stay above it, as above everything before the overlay's elements come.
    m_systemMessagesManager->modalPanelInstance()->GetTransform().SetAsLastSibling();
    return m_tutorialRoot;
}

// The order of the steps is the stacking order, from the bottom up: loop selection, main menu,
// currency trails, loading overlay, ordinary panel, tutorial, blocker, system messages. The panels
// and the tutorial may exist already and are therefore lifted into place, not created. The root
// must have been built, and since each call creates new elements, it belongs once to a root.
void UIService::InstallOverlayElements() {
    const UIContainer& container = *m_rootUIContainer;
    m_loopSelectionWidget = AddToOverlay(container.loopSelectionWidgetTemplate);
    if (m_loopSelectionWidget) loopSelectionWidget<ILoopSelectionPanel>()->OpenPanelWithoutAnimation();
    m_mainMenuInstance = AddToOverlay(container.mainMenuTemplate);
    m_currencyTrailManager = AddToOverlay(container.currencyTrailPanelTemplate);
    // This instance is not kept, nor is the blocker's below, so GetPart cannot hand them out.
    AddToOverlay(container.loadingOverlayTemplate);
    m_modalPanelsManager->modalPanelInstance()->GetTransform().SetAsLastSibling();
    if (m_tutorialRoot) m_tutorialRoot->GetTransform().SetAsLastSibling();
    AddToOverlay(container.uiBlockerTemplate);
    m_systemMessagesManager->modalPanelInstance()->GetTransform().SetAsLastSibling();
}

// Null can mean that the root is not built, that the overlay is not installed yet, or that the
// part's template is not set. Callers have to be ready for it.
Ref<SceneObject> UIService::GetPart(Part part) const {
    if (!m_rootUIContainer) return nullptr;
    switch (part) {
        case Part::Layers: return m_rootUIContainer->layersRoot;
        case Part::Tutorial: return m_tutorialRoot;
        case Part::DamageFeedback: return m_rootUIContainer->damageFeedback;
        case Part::LifeBars: return m_rootUIContainer->battleLifeBars;
        case Part::CurrencyTrails: return m_currencyTrailManager;
        case Part::LoopSelection: return m_loopSelectionWidget;
        case Part::MainMenu: return m_mainMenuInstance;
    }
    // The switch has no default, so a compiler that checks enumerations can point out a part added
    // without a case.
    return nullptr;
}

// Throws where it has nothing to return, so the result can be used directly. Callers for whom an
// early call is no error test m_screensManager first.
std::shared_ptr<ScreensManager> UIService::Screens() const {
    if (!m_screensManager) throw InvalidOperationException("There are no screens before the UI root is built.");
    return m_screensManager;
}

void UIService::OpenScreen(const std::string& screenId, ScreenParametersPtr parameters) {
    // Comes before Screens, so after StopScreens a request is dropped quietly and does not throw,
    // even if the root was never built.
    if (m_screensStopped) return;
    Screens()->OpenScreen(screenId, std::move(parameters));
}

void UIService::CloseScreen(const std::string& screenId, bool restoreScreen) {
    // Unlike opening, closing before the root is built is no error, as there is nothing to close.
    if (m_screensManager && !m_screensStopped) Screens()->CloseScreen(screenId, restoreScreen);
}

void UIService::GoBack() {
    if (m_screensManager && !m_screensStopped) Screens()->GoBack();
}

// The queries do not look at m_screensStopped, so they go on answering between StopScreens and
// Dispose.
Ref<Screen> UIService::GetCurrentScreen() const {
    return m_screensManager ? m_screensManager->currentScreen() : nullptr;
}

// A call made before the root is built is not remembered.
void UIService::AwaitScreen(const std::string& screenId) {
    if (m_screensManager) m_screensManager->AwaitOpening(screenId);
}

std::exception_ptr UIService::ScreenOpeningFailure(const std::string& screenId) const {
    return m_screensManager ? m_screensManager->OpeningFailure(screenId) : nullptr;
}

Ref<Screen> UIService::GetScreen(const std::string& screenId) const {
    return m_screensManager ? m_screensManager->GetScreen(screenId) : nullptr;
}

Screen::State UIService::GetScreenState(const std::string& screenId) const {
    return m_screensManager ? m_screensManager->GetScreenState(screenId) : Screen::State::None;
}

// An empty optional says that there is no screens manager, which an empty list would not.
std::optional<std::vector<std::string>> UIService::backHistory() const {
    return m_screensManager ? std::optional(m_screensManager->backHistory()) : std::nullopt;
}

Ref<ModalPanel> UIService::OpenModalPanel(const std::string& title, const std::string& content, bool showCloseButton,
                                          ModalPanelReason reason, OptionalButton yesButtonSetup,
                                          OptionalButton noButtonSetup, OptionalButton otherButtonSetup) {
    if (!m_modalPanelsManager) return nullptr;
    return m_modalPanelsManager->ShowModalPanel(title, content, showCloseButton, reason, yesButtonSetup, noButtonSetup,
                                                otherButtonSetup);
}

Ref<ModalPanel> UIService::OpenSystemMessagePanel(const std::string& title, const std::string& content,
                                                  bool showCloseButton, ModalPanelReason reason,
                                                  OptionalButton yesButtonSetup, OptionalButton noButtonSetup,
                                                  OptionalButton otherButtonSetup) {
    // This panel is kept as the last sibling, so unlike that of OpenModalPanel it shows above the
    // loading overlay and the blocker.
    if (!m_systemMessagesManager) return nullptr;
    return m_systemMessagesManager->ShowModalPanel(title, content, showCloseButton, reason, yesButtonSetup,
                                                   noButtonSetup, otherButtonSetup);
}

// One panel serves all system messages, so the reason tells the exit dialog from the others.
// Visibility is not tested: this relies on the panel giving up the reason when it closes.
Ref<ModalPanel> UIService::ShownExitGameDialog() const {
    const auto shown = m_systemMessagesManager ? m_systemMessagesManager->modalPanelInstance() : nullptr;
    return shown && shown->reason() == ModalPanelReason::ExitGame ? shown : nullptr;
}

// Asked again while the dialog is up, it leaves it as it is.
void UIService::OpenExitGameDialog() {
    if (ShownExitGameDialog()) return;
    const ModalButtonSetup quit{foundation::Localise("TID_UI_QUIT_BUTTON"),
                                [] { engine::Engine::Get().RequestQuit(); }};
    // The title is empty and only the quit button is set up. The close button, switched on by
    // true, lets the player stay.
    OpenSystemMessagePanel({}, foundation::Localise("TID_UI_QUIT_TEXT"), true, ModalPanelReason::ExitGame, quit);
}

void UIService::ShowTextNotification(const std::string& text, float durationSecs) {
    if (!m_notificationsManager) return;
    const Ref<Screen> screen = GetCurrentScreen();
    std::optional<float> top;
    if (screen && screen->toastTop() > 0) top = screen->toastTop();
    if (screen && screen->wideToastTop() > 0 && engine::Display::Aspect() >= 1) top = screen->wideToastTop();
    m_notificationsManager->EnqueueNotification({text, durationSecs, top});
}

void UIService::CloseCurrentNotification() {
    if (m_notificationsManager) m_notificationsManager->CloseCurrentNotification();
}

void UIService::OpenCurrencyPreview(int contentId) {
    // A table that was not injected is treated like an unknown id: an error is logged and nothing
    // opens.
    const content::ICurrencyDefinition* currency =
        m_currencyTable ? m_currencyTable->GetDefinition(contentId) : nullptr;
    if (!currency)
        return foundation::LogChannels::UI().LogErrorFormat("There is no currency {0} to preview", contentId);
    // A hero is listed among the currencies, so the content id serves unchanged as the hero's id.
    // Currencies of other types get the info popup.
    if (currency->CurrencyTypeDef()->Sku() == "currency_hero") {
        const auto hero = std::make_shared<NewHeroScreenParams>();
        hero->mode = NewHeroScreenParams::Mode::PreviewShopHero;
        hero->heroId = contentId;
        return OpenScreen("NewHeroScreen", hero);
    }
    const auto info = std::make_shared<CurrencyInfoPopupParams>();
    info->currencyId = contentId;
    OpenScreen("CurrencyInfoPopup", info);
}

// Sets the type and leaves currencyId at its default. The id is not looked up here, so an unknown
// one goes on to the popup.
void UIService::OpenGenericCurrencyPreview(int currencyTypeId) {
    const auto info = std::make_shared<CurrencyInfoPopupParams>();
    info->currencyTypeId = currencyTypeId;
    OpenScreen("CurrencyInfoPopup", info);
}

void UIService::SetCoveredByLoading(bool covered) {
    m_coveredByLoading = covered;
    // Asked for just before the cover came, it would wait under it, unseen, for the first tap on the first screen.
    if (const Ref<ModalPanel> shown = covered ? ShownExitGameDialog() : nullptr) shown->Close();
}

void UIService::OnBackButton() {
    if (m_coveredByLoading) return;
    // The back key closes the dialog it opened, as it closes any other panel.
    if (m_backButtonBehaviour == BackButtonBehaviour::ExitGame) {
        if (const Ref<ModalPanel> shown = ShownExitGameDialog()) return shown->Close();
        OpenExitGameDialog();
    }
    // After ExitGame has opened its dialog this test fails, so one press is not handled twice. A
    // behaviour other than these two swallows the key.
    if (m_backButtonBehaviour == BackButtonBehaviour::Default) m_backButtonService->NotifyBackButtonPressed();
}

void UIService::StopScreens() {
    // Set first, so that code run by the endings below cannot open another screen through this
    // service. Nothing sets it back.
    m_screensStopped = true;
    // Screens still loading, and fades still running, end here.
    if (m_screensManager) m_screensManager->EndLifetime();
    // Before the root is loaded, only the flag takes effect.
    if (!m_rootObj) return;
    for (const Ref<engine::Component>& component : m_rootObj->GetComponentsInChildren<engine::Component>(true)) {
        component->EndLifetime();
    }
    // Their routines stop with it, and their frame hooks and taps run no more.
    m_rootObj->SetActive(false);
}

void UIService::Dispose() {
    // Also drops a load of the root that is still under way.
    EndLifetime();
    // The member is emptied before the object is destroyed, so isInitialized is already false for
    // code that runs during the destruction.
    engine::Destroy(std::exchange(m_rootObj, nullptr));
    m_additionalDependenciesInjected = false;
    m_assetRefsService = nullptr;
    m_messengerService = nullptr;
    m_engineEventsService = nullptr;
    m_analyticsService = nullptr;
    m_backButtonService = nullptr;
    m_currencyTable = nullptr;
    // An operation still running holds its own pointer from Screens, so the manager outlives this
    // line until that operation returns.
    m_screensManager = nullptr;
    m_notificationsManager = nullptr;
    m_tutorialRoot = nullptr;
    m_rootUIContainer = nullptr;
}

}  // namespace kinfolds::ui
