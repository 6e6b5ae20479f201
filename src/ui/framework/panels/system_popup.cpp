/*
 * Passes the taps of one button on to the popup's own event and reads and writes its three labels.
 * The variant for a lost connection subscribes its restart to that same event, so a tap runs from
 * the button through onClick to the application service.
 */
#include "ui/framework/panels/system_popup.h"

#include "engine/assets/fields.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/text/text.h"
#include "foundation/application/application_service.h"

namespace kinfolds::ui {

void SystemPopup::Describe(engine::Fields<SystemPopup>& fields) {
    fields.Required("m_titleText", &SystemPopup::m_titleText);
    fields.Required("m_messageText", &SystemPopup::m_messageText);
    fields.Required("m_buttonText", &SystemPopup::m_buttonText);
    fields.Required("m_button", &SystemPopup::m_button);
    fields.Bindable("onClick", &SystemPopup::onClick);
}

const std::string& SystemPopup::titleText() const {
    return m_titleText->GetText();
}

const std::string& SystemPopup::messageText() const {
    return m_messageText->GetText();
}

const std::string& SystemPopup::buttonText() const {
    return m_buttonText->GetText();
}

// The test for emptiness comes before the move, which leaves the string with no reliable content.
void SystemPopup::SetTextAndActivate(engine::Text& label, std::string text) {
    label.SetObjectActive(!text.empty());
    label.SetText(std::move(text));
}

void SystemPopup::Awake() {
    m_button->onClick.Add(this, [this] { onClick.Invoke(); });
}

void SystemPopupNoInternet::Awake() {
    // Without the base call no tap would reach onClick, and Restart would never run.
    SystemPopup::Awake();
    onClick.Add(this, &SystemPopupNoInternet::Restart);
}

void SystemPopupNoInternet::Restart() const {
    using foundation::IApplicationService;
    // Looked up at the tap, so a service registered meanwhile is preferred to a newly made one.
    const auto& locator = foundation::ServiceLocator::Instance();
    (locator.IsRegistered<IApplicationService>() ? locator.Get<IApplicationService>() : createApplicationService())
        ->RestartApp();
}

}  // namespace kinfolds::ui
