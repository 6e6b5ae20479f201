/*
 * Lists the invitations that kinfolds have sent to the player and lets the player accept, reject
 * or refresh them. Opening the screen draws the list already held, covers it and asks the server
 * for a new one; the updated message then redraws the rows and lifts the cover. Clicks on a row go
 * from the pill through the screen to the controller, which acts on the invitation service. A
 * finished join, reported by message, leads to the welcome screen unless it failed.
 */
#include "ui/screens/kinfold/kinfold_change_invitations_screen.h"

#include "engine/assets/fields.h"
#include "kinfold/kinfold_service.h"
#include "network/network_service.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/kinfold/create_kinfold_screen.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using namespace engine;
namespace Events = foundation::MessengerEvents;
using Data = IKinfoldChangeInvitationsScreenController::KinfoldIncomingInvitationData;

// Reduces the service's records to what a row needs. The sender's id becomes kinfoldId, and that
// same id is what Accept and Reject hand back to the service.
std::vector<Data> KinfoldChangeInvitationsScreenController::GetKinfoldIncomingInvitationsRequest() {
    std::vector<Data> records;
    for (const kinfold::InvitationIncomingKinfold& received : m_kinfoldService->invitations().GetIncoming()) {
        records.push_back({received.senderId, received.kinfoldData.kinfoldName});
    }
    return records;
}

void KinfoldChangeInvitationsScreenController::AcceptInvitation(const std::string& kinfoldId) {
    m_kinfoldService->invitations().Accept(kinfoldId);
}

void KinfoldChangeInvitationsScreenController::RejectInvitation(const std::string& kinfoldId) {
    m_kinfoldService->invitations().Reject(kinfoldId);
}

void KinfoldChangeInvitationsScreenController::RejectAllInvitations() {
    // Each rejection takes its entry out of the live list, so walk a copy of it.
    const std::vector<kinfold::InvitationIncomingKinfold> listed = m_kinfoldService->invitations().GetIncoming();
    // Uses senderId directly, the same key that a single rejection receives through kinfoldId. An
    // empty list sends nothing.
    for (const kinfold::InvitationIncomingKinfold& invitation : listed) {
        m_kinfoldService->invitations().Reject(invitation.senderId);
    }
}

// Returns before the list is known; the screen learns of the result through
// InvitationsKinfoldIncomingUpdated.
void KinfoldChangeInvitationsScreenController::RefreshIncomingInvitations() {
    m_kinfoldService->invitations().SendRefreshIncomingRequest();
    // The player waits for the list, so it goes now rather than with the next packet.
    foundation::ServiceWrapper<network::INetworkService>()->FlushGameActions();
}

void KinfoldChangeInvitationPill::Describe(Fields<KinfoldChangeInvitationPill>& fields) {
    fields.Required("m_nameLabel", &KinfoldChangeInvitationPill::m_nameLabel);
    fields.Required("m_acceptButton", &KinfoldChangeInvitationPill::m_acceptButton);
    fields.Required("m_denyButton", &KinfoldChangeInvitationPill::m_denyButton);
    fields.Optional("m_crest", &KinfoldChangeInvitationPill::m_crest);
}

// Fills the row and wires its buttons. It can be called again on the same pill, which then shows
// and reports the new invitation.
void KinfoldChangeInvitationPill::SetUp(Data data, std::function<void(const std::string&)> onAccept,
                                        std::function<void(const std::string&)> onReject,
                                        std::optional<size_t> crestColor) {
    m_incomingInvitationData = std::move(data);
    // Read from the member, because the parameter has just been moved from.
    m_nameLabel->SetText(m_incomingInvitationData.kinfoldName);
    // The crest is an optional field, so a pill without one shows just the name.
    if (m_crest) m_crest->Show(m_incomingInvitationData.kinfoldName, crestColor);
    // Ends the handlers of an earlier SetUp, so a click does not also run the old callbacks. It
    // must come before the two Add calls, or it would end the new handlers instead.
    m_setUp.RenewLifetime();
    // The id is looked up at the click, from the invitation the pill holds by then.
    m_acceptButton->onClick.Add(&m_setUp, [this, onAccept] { onAccept(m_incomingInvitationData.kinfoldId); });
    m_denyButton->onClick.Add(&m_setUp, [this, onReject] { onReject(m_incomingInvitationData.kinfoldId); });
}

void KinfoldChangeInvitationsScreen::Describe(Fields<KinfoldChangeInvitationsScreen>& fields) {
    fields.Base<Screen>();
    fields.Required("m_invitationsContainer", &KinfoldChangeInvitationsScreen::m_invitationsContainer);
    fields.Required("m_invitationsCounter", &KinfoldChangeInvitationsScreen::m_invitationsCounter);
    fields.Required("m_invitationPillTemplate", &KinfoldChangeInvitationsScreen::m_invitationPillTemplate);
    fields.Required("m_loadingOverlay", &KinfoldChangeInvitationsScreen::m_loadingOverlay);
    fields.Required("m_emptyResults", &KinfoldChangeInvitationsScreen::m_emptyResults);
    fields.Optional("m_useMockData", &KinfoldChangeInvitationsScreen::m_useMockData);
    fields.Optional("m_mockModel", &KinfoldChangeInvitationsScreen::m_mockModel);
    fields.Operation("OnClickRejectAll", &KinfoldChangeInvitationsScreen::OnClickRejectAll);
    fields.Operation("OnClickRefresh", &KinfoldChangeInvitationsScreen::OnClickRefresh);
    fields.Operation("OnClickCreate", &KinfoldChangeInvitationsScreen::OnClickCreate);
    fields.Operation("OnClickBack", &KinfoldChangeInvitationsScreen::OnClickBack);
}

void KinfoldChangeInvitationsScreen::LoadController() {
    m_controller =
        ChooseController<IKinfoldChangeInvitationsScreenController, KinfoldChangeInvitationsScreenController>(
            m_useMockData, m_mockModel);
}

void KinfoldChangeInvitationsScreen::OnInitialize() {
    ToggleLoadingOverlay(false);
}

// Invitations come while the player does other things, so each opening asks the server for the list rather than showing
// the one kept from before. Whatever ends the request takes the cover away.
void KinfoldChangeInvitationsScreen::OnOpen() {
    // Listening begins before the request goes out, so even an immediate answer is heard.
    m_events.Listen();
    Refresh();
    OnClickRefresh();
}

// Once listening stops, no message can lift the cover, so it is taken off here for the next
// opening.
void KinfoldChangeInvitationsScreen::OnClose() {
    m_events.Stop();
    ToggleLoadingOverlay(false);
}

// Rebuilds the rows from nothing, so no pill for a removed invitation is left behind.
void KinfoldChangeInvitationsScreen::OnRefresh() {
    DiscardChildren(*m_invitationsContainer);
    const std::vector<Data> received = m_controller->GetKinfoldIncomingInvitationsRequest();
    // These views point into the strings of received, which therefore has to stay alive and
    // unchanged while the colours are worked out.
    std::vector<std::string_view> names;
    for (const Data& invitation : received)
        names.push_back(invitation.kinfoldName);
    // The colours are chosen for the whole list at once, not row by row, and come back in list
    // order, so colors[at] belongs to received[at]. The template tells how many colours there are,
    // which is 0 if it has no crest.
    const std::vector<size_t> colors = KinfoldCrest::ColorIndicesOf(names, m_invitationPillTemplate->crestColorCount());
    for (size_t at = 0; at < received.size(); ++at) {
        const auto pill = Instantiate(m_invitationPillTemplate, m_invitationsContainer.get());
        pill->GetSceneObject().SetName("Invitation_" + received[at].kinfoldId);
        pill->SetUp(received[at], Bind(this, &KinfoldChangeInvitationsScreen::OnClickAccept),
                    Bind(this, &KinfoldChangeInvitationsScreen::OnClickReject), colors[at]);
    }
    // The empty notice and the counter follow the same list: no invitations shows the notice and
    // "0", three hide it and show "3".
    m_emptyResults->SetActive(received.empty());
    m_invitationsCounter->SetText(std::to_string(received.size()));
}

// The id is captured by value because the reference comes from the pill, and a refresh may discard
// that pill while the question is still open.
void KinfoldChangeInvitationsScreen::OnClickAccept(const std::string& kinfoldId) {
    AskToLeaveKinfoldForAnother(uiService(),
                                Bind(this, [this, kinfoldId] { m_controller->AcceptInvitation(kinfoldId); }));
}

void KinfoldChangeInvitationsScreen::OnClickRefresh() {
    // Covered first, so that an answer given at once uncovers it again.
    ToggleLoadingOverlay(true);
    // The cover stays on after this call until a message arrives or the screen closes.
    m_controller->RefreshIncomingInvitations();
}

void KinfoldChangeInvitationsScreen::OnClickCreate() {
    uiService()->OpenScreen("CreateKinfoldScreen");
}

void KinfoldChangeInvitationsScreen::OnClickBack() {
    uiService()->OpenScreen("KinfoldScreen");
}

void KinfoldChangeInvitationsScreen::OnBroadcastMessage(const std::string& eventName,
                                                        const foundation::MessageData& data) {
    if (eventName == Events::InvitationsKinfoldIncomingUpdated) {
        // The rows are refreshed before the cover goes, so that the player is not shown the
        // outdated list in between.
        Refresh();
        ToggleLoadingOverlay(false);
    } else if (eventName == Events::KinfoldFinishedJoiningNewKinfold) {
        ToggleLoadingOverlay(false);
        // A failed join carries -1: the player is where they were, with nobody to be welcomed by.
        if (!IsFailedJoin(data)) uiService()->OpenScreen("WelcomeToKinfoldScreen");
    }
}

}  // namespace kinfolds::ui
