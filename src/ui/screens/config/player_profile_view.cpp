/*
 * Shows the player's name, ids and version, and sends an edited name to the social service. The
 * view fills its widgets each time the popup gains the focus. When an edit ends, the new name goes
 * through the controller, and one of two callbacks later confirms it or puts the standing name
 * back. LoadModel must run before the rest, as it supplies the screen and the controller that they
 * use.
 */
#include "ui/screens/config/player_profile_view.h"

#include "analytics/analytics_service.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/text/markup.h"
#include "engine/ui/text/text.h"
#include "foundation/localization/localization_service.h"
#include "platform/desktop.h"
#include "state/player/social_service.h"
#include "state/ports/ui_badge_service.h"
#include "state/settings/game_settings_service.h"
#include "ui/framework/ui_service.h"

namespace kinfolds::ui {
namespace {

using ChangeNameError = state::ISocialService::ChangeNameError;

// Only an empty name and an unchanged one have a text of their own. Any other error gives an empty
// string.
std::string MessageFor(ChangeNameError error) {
    switch (error) {
        case ChangeNameError::EmptyNewName: return foundation::Localise("TID_UI_PLAYER_NAME_FEEDBACK_EMPTY");
        case ChangeNameError::SameName: return foundation::Localise("TID_UI_PLAYER_NAME_FEEDBACK_EDIT");
        default: return {};
    }
}

}  // namespace

std::string PlayerProfileScreenController::GetPlayerName() const {
    return m_socialService->GetPlayerName();
}

// The service's error code is turned into words here, so the view need not know the enum.
// InvokeIfSet allows for a caller that passes no error handler.
void PlayerProfileScreenController::ChangePlayerName(const std::string& name, Action onSuccess, OnError onError) {
    m_socialService->SetPlayerNewName(name, std::move(onSuccess),
                                      [onError](ChangeNameError error) { InvokeIfSet(onError, MessageFor(error)); });
}

std::string PlayerProfileScreenController::GetUserID() const {
    return m_socialService->GetUUID();
}

std::string PlayerProfileScreenController::GetTrackingId() const {
    return m_analyticsService->GetQVRTrackingId();
}

void PlayerProfileView::Describe(engine::Fields<PlayerProfileView>& fields) {
    fields.Required("m_nameInputField", &PlayerProfileView::m_nameInputField);
    fields.Required("m_userIdText", &PlayerProfileView::m_userIdText);
    fields.Required("m_trackingIdText", &PlayerProfileView::m_trackingIdText);
    fields.Required("m_versionText", &PlayerProfileView::m_versionText);
    fields.Operation("CopyToClipboard", &PlayerProfileView::CopyToClipboard);
}

void PlayerProfileView::LoadModel(Screen& screen) {
    m_screen = &screen;
    m_controller = std::make_shared<PlayerProfileScreenController>();
}

void PlayerProfileView::OnGetFocus() {
    m_whileFocused.RenewLifetime();
    // Typing refreshes the whole popup, while the name is sent only when the edit ends.
    m_nameInputField->onValueChanged.Add(&m_whileFocused, [this](const std::string&) { m_screen->Refresh(); });
    m_nameInputField->onEndEdit.Add(&m_whileFocused, [this](const std::string&) { OnEndEdit(); });
    m_nameInputField->SetText(m_controller->GetPlayerName());
    m_userIdText->SetText(m_controller->GetUserID());
    m_trackingIdText->SetText(TrackingIdText());
    m_versionText->SetText(VersionText());
    // This happens whenever the popup gains the focus, even with the settings tab in front,
    // because both views are told of it.
    foundation::ServiceWrapper<state::IUIBadgeService>()->MarkAsViewed(state::IUIBadgeService::Category::PlayerProfile,
                                                                       "change_name");
}

// Uses the same helpers as the labels, so the pasted text agrees with the screen. A player without
// a tracking id gets a dash in its place, as in "Tracking Id: -".
void PlayerProfileView::CopyToClipboard() const {
    platform::Desktop::SetClipboard(
        Format("User Id: {0} / Tracking Id: {1} / v: {2}", m_controller->GetUserID(), TrackingIdText(), VersionText()));
    // Nothing on screen changes, so the player is told that the details are ready to paste.
    m_screen->uiService()->ShowTextNotification(foundation::Localise("TID_UI_OPTIONS_COPIED"));
}

// Runs at the end of every edit, changed or not, and leaves it to the service to reject an empty
// or identical name. Both callbacks hold a bare pointer to this view and may come later, so they
// are passed through Bind together with it. The name is copied when the edit ends, so the
// confirmation names what was sent even if the field has changed since.
void PlayerProfileView::OnEndEdit() {
    const auto onError = [this](const std::string& message) {
        // The name that stands, or the field would show one that the player does not have.
        m_nameInputField->SetTextWithoutNotify(m_controller->GetPlayerName());
        m_screen->uiService()->ShowTextNotification(message);
    };
    // The field already shows the new name, so the player is told when the server has taken it.
    const auto onSuccess = [this, name = m_nameInputField->GetText()] {
        m_screen->Refresh();
        // The name is free text, so it is escaped to keep any markup in it from being applied to
        // the message.
        m_screen->uiService()->ShowTextNotification(
            foundation::Localise("TID_UI_PLAYER_NAME_CHANGED", {engine::EscapeMarkup(name)}));
    };
    m_controller->ChangePlayerName(m_nameInputField->GetText(), Bind(this, onSuccess), Bind(this, onError));
}

std::string PlayerProfileView::TrackingIdText() const {
    const std::string id = m_controller->GetTrackingId();
    return id.empty() ? "-" : id;
}

// Version 1.2 on an environment of type Test gives "1.2 (Test)".
std::string PlayerProfileView::VersionText() const {
    return Format("{0} ({1})", m_gameSettingsService->GetGameVersion(),
                  m_gameSettingsService->GetNetworkEnvironment().Type);
}

}  // namespace kinfolds::ui
