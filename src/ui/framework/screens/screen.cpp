/*
 * Carries out the steps of a screen's life that the base class shares with its subclasses: they
 * update the flags or log a line, call the matching hook and, for focus changes, broadcast a
 * message. Closing and going back are only passed on to the UI service, which decides what
 * follows. Refreshing and moving to the front are deferred through flags that the late update
 * consumes.
 */
#include "ui/framework/screens/screen.h"

#include "engine/assets/fields.h"
#include "foundation/kernel/logging/log_channels.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/framework/back_button.h"
#include "ui/framework/menu/main_menu.h"
#include "ui/framework/ui_service.h"

namespace kinfolds::ui {

namespace MessengerEvents = foundation::MessengerEvents;

void Screen::Describe(engine::Fields<Screen>& fields) {
    fields.Optional("m_destroyOnClose", &Screen::m_destroyOnClose);
    fields.Optional("m_closeOtherScreensOnOpen", &Screen::m_closeOtherScreensOnOpen);
    fields.Optional("m_allowBack", &Screen::m_allowBack);
    fields.Optional("m_screenTransitionAnimator", &Screen::m_screenTransitionAnimator);
    fields.Optional("m_screensToPreload", &Screen::m_screensToPreload);
    fields.Optional("m_toastTop", &Screen::m_toastTop);
    fields.Optional("m_wideToastTop", &Screen::m_wideToastTop);
    fields.Optional("m_wideMessagesBeside", &Screen::m_wideMessagesBeside);
    fields.Operation("Close", &Screen::Close);
    fields.Operation("GoBack", &Screen::GoBack);
    fields.Operation("Refresh", &Screen::Refresh);
}

const std::string& Screen::screenId() const {
    return GetTypeInfo().name;
}

// The state is derived at each call, not stored. An inactive object counts as Closed even while
// m_isFocused is still true, and deactivating a parent has the same effect.
Screen::State Screen::GetState() const {
    if (!m_isInitialized) return State::None;
    if (!GetSceneObject().ActiveInHierarchy()) return State::Closed;
    return m_isFocused ? State::Foreground : State::Background;
}

bool Screen::hasFadeIn() const {
    return m_screenTransitionAnimator && m_screenTransitionAnimator->showAnimation().enabled();
}

bool Screen::hasFadeOut() const {
    return m_screenTransitionAnimator && m_screenTransitionAnimator->hideAnimation().enabled();
}

void Screen::DoRefresh() {
    // Cleared before the hook, so that a Refresh() made inside OnRefresh stays pending for the
    // next late update.
    m_needsRefresh = false;
    OnRefresh();
}

void Screen::Close() {
    m_uiService->CloseScreen(*this, true);
}

void Screen::GoBack() {
    m_uiService->GoBack();
}

void Screen::Initialize() {
    // The flag is set before the hook runs, so a nested or later call does nothing, even if the
    // hook threw.
    if (!std::exchange(m_isInitialized, true)) OnInitialize();
}

void Screen::ConfigureWithParams(ScreenParametersPtr parameters) {
    m_isConfigured = true;
    m_configParameters = parameters;
    OnConfigureWithParams(parameters);
}

void Screen::Open() {
    Log("Open screen \"{0}\"", screenId());
    OnOpen();
}

void Screen::GetFocus() {
    m_isFocused = true;
    OnGetFocus();
    // Set after the hook, so that gaining focus still leads to a refresh and a move to the front
    // when OnGetFocus has already refreshed. Listeners to the message below hear it before that
    // refresh.
    m_needsRefresh = m_needsToMoveToTop = true;
    m_messengerService->Broadcast(MessengerEvents::ScreenGotFocus, this);
}

void Screen::LoseFocus() {
    m_isFocused = false;
    OnLoseFocus();
    m_messengerService->Broadcast(MessengerEvents::ScreenLostFocus, this);
}

void Screen::CloseInternal() {
    Log("Close screen \"{0}\"", screenId());
    OnClose();
}

void Screen::DestroyInternal() {
    Log("Destroy screen \"{0}\"", screenId());
    OnDestroy();
}

void Screen::WriteLog(const std::string& line) {
    foundation::LogChannels::UI().LogInformation(line);
}

void Screen::Awake() {
    LoadController();
    engine::DestroyImmediate(GetComponent<BackButtonHandler>());
    // The pointer is to a virtual member, so a subclass's override, such as Popup's, is what runs.
    GetSceneObject().AddComponent<BackButtonHandler>()->onBackButton.Add(this, &Screen::OnBackButtonPressed);
}

void Screen::LateUpdate() {
    if (m_needsRefresh) DoRefresh();
    // The last sibling is the front one. ScreensManager::RestorePreviousScreen relies on this
    // order when it looks for the screen below.
    if (std::exchange(m_needsToMoveToTop, false)) GetTransform().SetAsLastSibling();
}

void Screen::OnBackButtonPressed() {
    if (screenIsRoot()) {
        m_uiService->OpenExitGameDialog();
    } else {
        Close();
    }
}

bool Popup::PopupIsFullscreen() const {
    // With no menu instance at all, the popup also counts as fullscreen.
    const engine::Ref<MainMenu> menu = uiService()->MainMenuInstance();
    return !menu || !menu->IsVisible();
}

void Popup::OnBackButtonPressed() {
    if (PopupIsFullscreen()) {
        uiService()->OpenExitGameDialog();
    } else {
        // As its own close button does: the screen below takes the focus again, so that a further back press
        // closes that one and does not leave the player before an empty backdrop.
        Close();
    }
}

}  // namespace kinfolds::ui
