/*
 * Keeps the enabled handlers in the order they were enabled and triggers the last one on a back
 * press; with none, the press does nothing.
 */
#include "ui/framework/back_button.h"

#include "base/collections.h"
#include "engine/assets/fields.h"
#include "ui/framework/ui_service.h"

namespace kinfolds::ui {

void BackButtonService::NotifyBackButtonPressed() {
    if (!m_handlers.empty()) m_handlers.back()->Trigger();
}

void BackButtonService::Unregister(const engine::Ref<BackButtonHandler>& handler) {
    // Handlers may be disabled in any order, so the one removed need not be the last.
    RemoveFirst(m_handlers, handler);
}

void BackButtonHandler::Describe(engine::Fields<BackButtonHandler>& fields) {
    fields.Bindable("onBackButton", &BackButtonHandler::onBackButton);
}

void BackButtonHandler::OnEnable() {
    if (Service()) Service()->Register(this);
}

void BackButtonHandler::OnDisable() {
    if (Service()) Service()->Unregister(this);
}

// Looks the service up on first need and keeps it. The result is null while none is registered, so
// callers must test it.
IBackButtonService* BackButtonHandler::Service() {
    const auto& locator = foundation::ServiceLocator::Instance();
    if (!m_backButtonService && locator.IsRegistered<IBackButtonService>())
        m_backButtonService = locator.Get<IBackButtonService>();
    return m_backButtonService.get();
}

void BackButtonHandlerExitGame::Trigger() {
    BackButtonHandler::Trigger();
    foundation::ServiceWrapper<IUIService>()->OpenExitGameDialog();
}

}  // namespace kinfolds::ui
