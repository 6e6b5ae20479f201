/*
 * Switches interface objects on and off in answer to broadcast messages. ShowHideInScreens tests
 * the name of the current screen against its list, while MessageSwitchedOverlay follows one show
 * event and one hide event and lets a subclass set itself up from the payload first. Both stay
 * registered until OnDestroy, whereas LoadingOverlayScreen listens only between gaining and losing
 * the focus.
 */
#include "ui/framework/menu/overlays.h"

#include "base/collections.h"
#include "engine/assets/fields.h"
#include "engine/ui/canvas.h"
#include "foundation/messaging/message_data.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/framework/ui_service.h"

namespace kinfolds::ui {

using foundation::MessageData;
namespace MessengerEvents = foundation::MessengerEvents;

void ShowHideInScreens::Describe(engine::Fields<ShowHideInScreens>& fields) {
    fields.Optional("m_hideInsteadOfShow", &ShowHideInScreens::m_hideInsteadOfShow);
    fields.Optional("m_showInScreens", &ShowHideInScreens::m_showInScreens);
    fields.Optional("m_animator", &ShowHideInScreens::m_animator);
    fields.Bindable("OnShow", &ShowHideInScreens::OnShow);
    fields.Bindable("OnHide", &ShowHideInScreens::OnHide);
}

void ShowHideInScreens::Start() {
    // The first state is settled before listening starts and with animation skipped, so the object
    // does not play a transition just because it was created.
    CheckCurrentScreen();
    m_messengerService = foundation::ServiceLocator::Instance().Get<foundation::IMessengerService>();
    if (m_messengerService) m_messengerService->AddListener(MessengerEvents::ScreenChanged, this);
}

void ShowHideInScreens::OnDestroy() {
    // The pointer is filled only in Start, so it is still null in an object that goes away before
    // Start has run.
    if (m_messengerService) m_messengerService->RemoveListener(MessengerEvents::ScreenChanged, this);
}

void ShowHideInScreens::OnBroadcastMessage(const std::string&, const MessageData& data) {
    if (const auto* change = data.TryAs<foundation::ScreenChangedEventData>()) CheckScreen(change->screenToName, false);
}

void ShowHideInScreens::CheckCurrentScreen() {
    const engine::Ref<Screen> current = m_uiService->GetCurrentScreen();
    // With no current screen the object is hidden, even when m_hideInsteadOfShow is set, because
    // there is no name to test.
    current ? CheckScreen(current->screenId(), true) : Hide(true);
}

void ShowHideInScreens::CheckScreen(const std::string& screenTypeName, bool skipAnimation) {
    // The inequality works as an exclusive or. A listed screen with the flag off gives true !=
    // false and shows; the same screen with the flag on gives true != true and hides; an unlisted
    // one with the flag on shows.
    Contains(m_showInScreens, screenTypeName) != m_hideInsteadOfShow ? Show(skipAnimation) : Hide(skipAnimation);
}

void ShowHideInScreens::Show(bool skipAnimation) {
    m_animator ? m_animator->Show(skipAnimation) : SetObjectActive(true);
    // Fires as soon as the show has been asked for, not when its animation ends, and again on each
    // repeated call.
    OnShow.Invoke();
}

void ShowHideInScreens::Hide(bool skipAnimation) {
    m_animator ? m_animator->Hide(skipAnimation) : SetObjectActive(false);
    OnHide.Invoke();
}

void MessageSwitchedOverlay::Awake() {
    // Registration is tied to Awake and OnDestroy and not to being active, since the show event
    // must reach an object that is switched off.
    m_messengerService->AddListener(m_showEvent, this);
    m_messengerService->AddListener(m_hideEvent, this);
    SetObjectActive(false);
}

void MessageSwitchedOverlay::OnDestroy() {
    m_messengerService->RemoveListener(m_showEvent, this);
    m_messengerService->RemoveListener(m_hideEvent, this);
}

void MessageSwitchedOverlay::OnBroadcastMessage(const std::string& eventName, const MessageData& data) {
    // The payload is applied before the object becomes active, so it never appears with the look
    // of its last use. An event other than the show event can only be the hide event, as no third
    // one is registered.
    if (eventName == m_showEvent) PrepareToShow(data);
    SetObjectActive(eventName == m_showEvent);
}

void LoadingOverlay::Describe(engine::Fields<LoadingOverlay>& fields) {
    fields.Required("m_backgroundCanvasGroup", &LoadingOverlay::m_backgroundCanvasGroup);
}

void LoadingOverlay::PrepareToShow(const MessageData& data) {
    const bool* opaque = data.TryAs<bool>();
    // A missing payload, or one that is not a bool, counts as opaque. Only an explicit false gives
    // alpha 0.
    m_backgroundCanvasGroup->alpha = !opaque || *opaque ? 1 : 0;
}

void LoadingOverlayScreen::Describe(engine::Fields<LoadingOverlayScreen>& fields) {
    fields.Base<Screen>();
    fields.Optional("m_useMockData", &LoadingOverlayScreen::m_useMockData);
    fields.Optional("m_mockModel", &LoadingOverlayScreen::m_mockModel);
}

void LoadingOverlayScreen::LoadController() {
    m_controller =
        ChooseController<ILoadingOverlayScreenController, LoadingOverlayScreenController>(m_useMockData, m_mockModel);
}

void LoadingOverlayScreen::OnGetFocus() {
    messengerService()->AddListener(MessengerEvents::KinfoldFinishedJoiningNewKinfold, this);
    messengerService()->AddListener(MessengerEvents::HideLoadingOverlay, this);
}

void LoadingOverlayScreen::OnLoseFocus() {
    messengerService()->RemoveListener(MessengerEvents::KinfoldFinishedJoiningNewKinfold, this);
    messengerService()->RemoveListener(MessengerEvents::HideLoadingOverlay, this);
}

void LoadingOverlayScreen::OnBroadcastMessage(const std::string& eventName, const MessageData&) {
    if (eventName == MessengerEvents::HideLoadingOverlay) {
        uiService()->CloseScreen<LoadingOverlayScreen>();
    } else {
        // Only two events are registered in OnGetFocus, so this branch stands for the finished
        // change of kinfold.
        uiService()->OpenScreen("MainLoopScreen");
    }
}

}  // namespace kinfolds::ui
