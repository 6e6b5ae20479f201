/*
 * Lets the player rename their kinfold in a popup. The field starts with the current name, and the
 * confirm button is enabled only for a name that is different and of valid length. Confirming
 * sends the change through the controller, with the loading overlay shown until the response. The
 * popup then closes and compares the service's name with the requested one to decide whether to
 * announce success.
 */
#include "ui/screens/kinfold/kinfold_change_name_popup.h"

#include "engine/assets/fields.h"
#include "engine/ui/text/markup.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/localization/localization_service.h"
#include "foundation/messaging/messenger_events.h"
#include "kinfold/kinfold_service.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/kinfold/kinfold_widgets.h"
#include "ui/widgets/buttons/extended_button.h"

namespace kinfolds::ui {

using namespace engine;
namespace Events = foundation::MessengerEvents;

std::string KinfoldChangeNamePopUpScreenController::GetKinfoldName() {
    return m_kinfoldService->GetKinfoldName();
}

// Both actions are handed on to the service, so when they run is the service's decision.
void KinfoldChangeNamePopUpScreenController::ChangeKinfoldName(const std::string& name, Action onRequestSent,
                                                               Action onResponseReceived) {
    m_kinfoldService->ChangeKinfoldName(name, std::move(onRequestSent), std::move(onResponseReceived));
}

void KinfoldChangeNamePopUpScreen::Describe(Fields<KinfoldChangeNamePopUpScreen>& fields) {
    fields.Base<Screen>();
    fields.Required("m_nameIputField", &KinfoldChangeNamePopUpScreen::m_nameIputField);
    fields.Required("m_confirmButton", &KinfoldChangeNamePopUpScreen::m_confirmButton);
    fields.Optional("m_useMockData", &KinfoldChangeNamePopUpScreen::m_useMockData);
    fields.Optional("m_mockModel", &KinfoldChangeNamePopUpScreen::m_mockModel);
    fields.Operation("OnConfirmButtonPreseed", &KinfoldChangeNamePopUpScreen::OnConfirmButtonPreseed);
    fields.Operation("OnCancelButtonPressed", &KinfoldChangeNamePopUpScreen::OnCancelButtonPressed);
}

void KinfoldChangeNamePopUpScreen::LoadController() {
    m_controller = ChooseController<IKinfoldChangeNamePopUpScreenController, KinfoldChangeNamePopUpScreenController>(
        m_useMockData, m_mockModel);
}

void KinfoldChangeNamePopUpScreen::OnInitialize() {
    m_nameIputField->onValueChanged.Add(this, [this](const std::string& text) { OnInputFieldChanged(text); });
}

void KinfoldChangeNamePopUpScreen::OnOpen() {
    m_nameIputField->SetTextWithoutNotify(m_controller->GetKinfoldName());
    // The text was set without notifying, so the button is brought up to date by hand. As the
    // field now holds the current name, confirm starts out disabled.
    RefreshConfirmButtonState();
}

// The name is compared with the current one at each call, exactly and with regard to case, so
// changing "oak" to "Oak" counts as a new name.
bool KinfoldChangeNamePopUpScreen::ValidateNewKinfoldName(const std::string& name) {
    const int length = Utf16Length(name);
    return !name.empty() && name != m_controller->GetKinfoldName() && length >= MinKinfoldNameSize &&
           length <= MaxKinfoldNameSize;
}

void KinfoldChangeNamePopUpScreen::RefreshConfirmButtonState() {
    m_confirmButton->SetDisabled(!ValidateNewKinfoldName(m_nameIputField->GetText()));
}

void KinfoldChangeNamePopUpScreen::OnConfirmButtonPreseed() {
    const std::string name = m_nameIputField->GetText();
    // Checked again at the press, because the kinfold's name may have changed since the button was
    // last refreshed. An invalid name is logged and the popup stays open.
    if (!ValidateNewKinfoldName(name))
        return foundation::LogChannels::KinfoldManagement().LogInformation("New kinfold name is not valid");
    m_controller->ChangeKinfoldName(
        name, Bind(this, [this] { messengerService()->Broadcast(Events::ShowLoadingOverlay); }),
        Bind(this, [this, name] {
            // The response comes for a refusal as well, so hiding the overlay and closing do not
            // depend on the outcome.
            messengerService()->Broadcast(Events::HideLoadingOverlay);
            Close();
            // A refusal has its own notice; the player is told of a rename that held as well.
            if (m_controller->GetKinfoldName() == name)
                uiService()->ShowTextNotification(foundation::Localise("TID_UI_KINFOLD_RENAMED", {EscapeMarkup(name)}));
        }));
}

void KinfoldChangeNamePopUpScreen::OnCancelButtonPressed() {
    Close();
}

}  // namespace kinfolds::ui
