/*
 * Runs the form for founding a kinfold, from typing a name to the welcome screen. Typing is
 * checked locally for length, the end of typing sends the name to the server, and the create
 * button asks for confirmation before the controller hands the request to the kinfold service. The
 * results of the name check and of the join come back as broadcast messages, heard while the
 * screen has focus. The requested role is kept as a sku found by the toggle's position, so toggles
 * and roles must stay in the same order.
 */
#include "ui/screens/kinfold/create_kinfold_screen.h"

#include "engine/assets/fields.h"
#include "foundation/localization/localization_service.h"
#include "foundation/messaging/message_data.h"
#include "kinfold/kinfold_service.h"
#include "ui/framework/menu/overlays.h"
#include "ui/framework/ui_service.h"
#include "ui/text/qs_text.h"

namespace kinfolds::ui {

using namespace engine;
namespace Events = foundation::MessengerEvents;
using foundation::NameCheckResult;

// TryAs yields null when the message holds no int, so such a message does not count as failed. A
// payload of -1 gives true; 0 or no int gives false.
bool IsFailedJoin(const foundation::MessageData& data) {
    const int* code = data.TryAs<int>();
    return code && *code == -1;
}

void CreateKinfoldScreenController::ValidateKinfoldNameWithServer(const std::string& name) {
    m_kinfoldService->CheckKinfoldNameValidity(name);
}

void CreateKinfoldScreenController::CreateKinfold(const std::string& name, bool isPrivate, const std::string& roleSku,
                                                  Action onRequestSent, Action onResponseReceived) {
    // Sent ahead of the service call, so the overlay is asked for before the response action can
    // ask to hide it.
    m_messenger->Broadcast(Events::ShowLoadingOverlay);
    m_kinfoldService->CreateNewKinfold(name, isPrivate, roleSku, std::move(onRequestSent),
                                       std::move(onResponseReceived));
}

std::vector<ICreateKinfoldScreenController::HeroRole> CreateKinfoldScreenController::GetHeroRoles() {
    std::vector<HeroRole> roles;
    // Keeps the order of the source list, because the screen pairs these entries with its toggles
    // by index.
    for (const HeroRoleUIData& role : ReadHeroRoles()) {
        roles.push_back({role.sku, role.tidName});
    }
    return roles;
}

void CreateKinfoldScreen::Describe(Fields<CreateKinfoldScreen>& fields) {
    fields.Base<Screen>();
    fields.Required("m_kinfoldNameInput", &CreateKinfoldScreen::m_kinfoldNameInput);
    fields.Required("m_privateKinfoldToggle", &CreateKinfoldScreen::m_privateKinfoldToggle);
    fields.Required("m_messageLabel", &CreateKinfoldScreen::m_messageLabel);
    fields.Optional("m_errorMessageColor", &CreateKinfoldScreen::m_errorMessageColor);
    fields.Required("m_requestedRoleToggles", &CreateKinfoldScreen::m_requestedRoleToggles);
    fields.Required("m_requestedRoleGroup", &CreateKinfoldScreen::m_requestedRoleGroup);
    fields.Optional("m_useMockData", &CreateKinfoldScreen::m_useMockData);
    fields.Optional("m_mockModel", &CreateKinfoldScreen::m_mockModel);
    fields.Operation("OnKinfoldNameInputChanged", &CreateKinfoldScreen::OnKinfoldNameInputChanged);
    fields.Operation("OnKinfoldNameEditEnd", &CreateKinfoldScreen::OnKinfoldNameEditEnd);
    fields.Operation("OnPrivacyToggleChanged", &CreateKinfoldScreen::OnPrivacyToggleChanged);
    fields.Operation("OnClickCreateKinfold", &CreateKinfoldScreen::OnClickCreateKinfold);
}

// Counts UTF-16 units rather than bytes, and both bounds are allowed: "ab" (2) fails, "abc" (3)
// passes, 25 units pass and 26 fail. An empty name fails too, so callers that accept one test for
// it first.
bool CreateKinfoldScreen::IsNameLenghtCorrect(const std::string& name) {
    const int length = Utf16Length(name);
    return length >= MinKinfoldNameSize && length <= MaxKinfoldNameSize;
}

void CreateKinfoldScreen::LoadController() {
    m_controller =
        ChooseController<ICreateKinfoldScreenController, CreateKinfoldScreenController>(m_useMockData, m_mockModel);
}

void CreateKinfoldScreen::OnInitialize() {
    // Read before this screen colours the label, since an error message paints over it and later
    // messages need the original back.
    m_defaultMessageColor = m_messageLabel->TextComponent()->GetColor();
    m_kinfoldNameInput->onValueChanged.Add(this, [this](const std::string& name) { OnKinfoldNameInputChanged(name); });
    m_kinfoldNameInput->onEndEdit.Add(this, [this](const std::string& name) { OnKinfoldNameEditEnd(name); });
    m_privateKinfoldToggle->onValueChanged.Add(this, [this](bool isPrivate) { OnPrivacyToggleChanged(isPrivate); });
    for (const Ref<Toggle>& toggle : m_requestedRoleToggles) {
        // The handler keeps its own copy of the toggle reference, because the bool it receives
        // does not tell which toggle changed.
        toggle->onValueChanged.Add(this, [this, toggle](bool) { OnRequestedRoleToggleChanged(toggle); });
    }
}

// Gaining focus starts the form afresh: name and privacy are reset, and the roles are read again.
// Listening starts here and ends in OnLoseFocus.
void CreateKinfoldScreen::OnGetFocus() {
    m_events.Listen();
    m_heroRoles = m_controller->GetHeroRoles();
    CheckHeroRoleCount(m_heroRoles.size());
    // Stops at the shorter of the two lists, so a surplus toggle keeps its label and a surplus
    // role is not offered.
    for (size_t i = 0; i < m_requestedRoleToggles.size() && i < m_heroRoles.size(); ++i) {
        if (const auto label = m_requestedRoleToggles[i]->GetComponentInChildren<QsText>())
            label->Localise(m_heroRoles[i].tidName);
    }
    // Takes the role from the first toggle that is already on, as no change event has to fire for
    // it. With the third toggle on, the sku comes from m_heroRoles[2]; with none on, the earlier
    // choice stays, which is RoleAnySku at the start.
    for (size_t i = 0; i < m_requestedRoleToggles.size() && i < m_heroRoles.size(); ++i) {
        if (m_requestedRoleToggles[i]->IsOn()) {
            m_selectedRoleSku = m_heroRoles[i].sku;
            break;
        }
    }
    // Cleared without notifying, so the change handler does not run; the prompt for an empty name
    // is set explicitly at the end.
    m_kinfoldNameInput->SetTextWithoutNotify("");
    m_privateKinfoldToggle->SetIsOn(false);
    // Called directly so that the role group is right even if the toggle was already off and had
    // no change to report.
    OnPrivacyToggleChanged(false);
    SetKinfoldNameMessageText(TIDs::IfSkipAutomatedNameText, false);
}

// Shows a localised message in the error or default colour. An empty tid just blanks the label and
// returns before the colour is touched, so isError has no effect then.
void CreateKinfoldScreen::SetKinfoldNameMessageText(const std::string& tid, bool isError) {
    if (tid.empty()) return m_messageLabel->Set("");
    m_messageLabel->TextComponent()->SetColor(isError ? m_errorMessageColor : m_defaultMessageColor);
    m_messageLabel->Localise(tid);
    m_messageLabel->SetEnabled(true);
}

// Runs on each edit and stays local. An empty field brings back the prompt, "ab" shows the length
// error, and "abc" clears the message until typing ends.
void CreateKinfoldScreen::OnKinfoldNameInputChanged(const std::string& name) {
    if (name.empty()) return SetKinfoldNameMessageText(TIDs::IfSkipAutomatedNameText, false);
    SetKinfoldNameMessageText(IsNameLenghtCorrect(name) ? "" : TIDs::NameNotCorrectLenghtText, true);
}

// Asks the server about names that pass the local check. The verdict arrives later as
// KinfoldNameCheckFinished and replaces the checking text.
void CreateKinfoldScreen::OnKinfoldNameEditEnd(const std::string& name) {
    if (name.empty() || !IsNameLenghtCorrect(name)) return;
    m_controller->ValidateKinfoldNameWithServer(name);
    SetKinfoldNameMessageText(TIDs::CheckingNameText, false);
}

void CreateKinfoldScreen::OnPrivacyToggleChanged(bool isPrivate) {
    m_requestedRoleGroup->SetActive(!isPrivate);
}

// Ignores the toggle that is being switched off, so moving from one role to another records the
// new one alone.
void CreateKinfoldScreen::OnRequestedRoleToggleChanged(const Ref<Toggle>& toggle) {
    if (!toggle->IsActiveAndEnabled() || !toggle->IsOn()) return;
    const auto found = std::ranges::find(m_requestedRoleToggles, toggle);
    const size_t index = static_cast<size_t>(found - m_requestedRoleToggles.begin());
    // A toggle placed beyond the known roles leaves the selection unchanged.
    if (index < m_heroRoles.size()) m_selectedRoleSku = m_heroRoles[index].sku;
}

void CreateKinfoldScreen::OnClickCreateKinfold() {
    const std::string& name = m_kinfoldNameInput->GetText();
    // An empty name is let through, as the field may be skipped; a name that is present must have
    // a valid length.
    if (!name.empty() && !IsNameLenghtCorrect(name))
        return SetKinfoldNameMessageText(TIDs::NameNotCorrectLenghtText, true);
    // Founding takes the player out of the kinfold they are in, as a join does, so it asks first as a join does.
    const auto localiser = foundation::CurrentLocaliser();
    uiService()->OpenModalPanel(
        localiser->Localise(TIDs::ConfirmCreateTitle), localiser->Localise(TIDs::ConfirmCreateContent), false,
        IUIService::ModalPanelReason::UIFlow,
        ModalButtonSetup{
            // Name and privacy are copied at the click, so the founding uses the values the player
            // was asked about. The role is read when the player confirms.
            localiser->Localise("TID_GEN_YES"),
            Bind(this, [this, name, isPrivate = m_privateKinfoldToggle->IsOn()] { CreateKinfold(name, isPrivate); })},
        ModalButtonSetup{localiser->Localise("TID_GEN_NO"), {}});
}

// The response action only takes the overlay away; moving on to the welcome screen is left to the
// join message.
void CreateKinfoldScreen::CreateKinfold(const std::string& name, bool isPrivate) {
    m_controller->CreateKinfold(name, isPrivate, m_selectedRoleSku,
                                Bind(this, [this] { messengerService()->Broadcast(Events::ShowLoadingOverlay); }),
                                Bind(this, [this] { messengerService()->Broadcast(Events::HideLoadingOverlay); }));
}

void CreateKinfoldScreen::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    if (eventName == Events::KinfoldFinishedJoiningNewKinfold) return OnJoinedKinfold(data);
    if (eventName != Events::KinfoldNameCheckFinished) return;
    // The payload is read as a name check only after the event name has been matched, because the
    // join message carries different data.
    const auto& check = data.As<foundation::KinfoldNameCheckData>();
    if (check.isValid) return SetKinfoldNameMessageText(TIDs::GoodNameText, false);
    switch (check.result) {
        case NameCheckResult::Taken: return SetKinfoldNameMessageText(TIDs::NameTakenText, true);
        case NameCheckResult::Inappropriate: return SetKinfoldNameMessageText(TIDs::InappropiateNameText, true);
        case NameCheckResult::NotCorrectLength: return SetKinfoldNameMessageText(TIDs::NameNotCorrectLenghtText, true);
        // Other results leave the current message standing.
        default: return;
    }
}

// Handles the end of a join, failed or not. On failure the form stays open so the player can try
// again.
void CreateKinfoldScreen::OnJoinedKinfold(const foundation::MessageData& data) {
    // A join that failed on the way says so with -1: there is no kinfold to welcome the player to.
    if (IsFailedJoin(data)) return messengerService()->Broadcast(Events::HideLoadingOverlay);
    // The overlay may never have been opened (None) or may be gone already (Closed), so it is
    // closed only in the remaining states, before the welcome screen opens.
    if (uiService()->GetScreenState<LoadingOverlayScreen>() != Screen::State::Closed &&
        uiService()->GetScreenState<LoadingOverlayScreen>() != Screen::State::None)
        uiService()->CloseScreen<LoadingOverlayScreen>();
    uiService()->OpenScreen("WelcomeToKinfoldScreen");
}

}  // namespace kinfolds::ui
