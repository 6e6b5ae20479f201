/*
 * Runs two recruitment screens: one searches for players and lists the invitations sent, the other
 * lists applications to join. A click goes from a pill to its screen, on to the controller, and
 * from there to the kinfold or social service. Results do not come back through those calls: the
 * services' lists change, a message reaches OnBroadcastMessage, and the screen rebuilds its pills
 * from the controller. A loading overlay goes up before a search or a list request and comes down
 * with the message that answers it. Messages are heard only between Listen and Stop, so each
 * screen starts listening before it counts on an answer.
 */
#include "ui/screens/kinfold/kinfold_recruitment_screens.h"

#include "base/collections.h"
#include "content/tables/settings_kinfolds.h"
#include "engine/assets/fields.h"
#include "kinfold/kinfold_service.h"
#include "network/network_service.h"
#include "state/player/social_service.h"
#include "state/ports/ui_badge_service.h"
#include "state/settings/game_settings_service.h"
#include "ui/framework/ui_service.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using namespace engine;
namespace Events = foundation::MessengerEvents;
using Candidate = IKinfoldRecruitmentSearchPlayerScreenController::KinfoldInvitationCandidateData;
using Applicant = IKinfoldRecruitmentPlayersRequestScreenController::KinfoldIncomingApplicationData;
using Section = KinfoldRecruitmentSearchPlayerScreen::Section;

// Works on the results the social service holds now and sends no search. The player, members of
// the kinfold and those already invited are left out, so what remains are people who can still be
// invited.
std::vector<Candidate> KinfoldRecruitmentSearchPlayerScreenController::GetPlayersFoundInSearch() {
    // The invited ids are gathered once, before the loop, so that the outgoing list is not walked
    // again for each player found.
    std::vector<std::string> invited;
    for (const kinfold::InvitationOutgoingKinfold& sent : m_kinfoldService->invitations().GetOutgoing()) {
        invited.push_back(sent.receiverId);
    }
    const std::string self = m_socialService->GetUUID();
    // A player found twice keeps the later place.
    OrderedMap<std::string, Candidate> found;
    for (const state::PlayerFoundInSearch& player : m_socialService->GetPlayersFoundInSearch()) {
        if (player.uuid == self || m_kinfoldService->members().IsThisPlayerInMyKinfold(player.uuid) ||
            Contains(invited, player.uuid))
            continue;
        // The erase is what moves a repeat to the end, since emplace leaves an existing key alone.
        // For results A, B, A the list becomes B, A, with the name from the second A.
        found.erase(player.uuid);
        // The false flag makes the pill offer the invite button rather than cancel.
        found.emplace(player.uuid, Candidate{player.uuid, player.playerName, false, {}});
    }
    std::vector<Candidate> records;
    for (const auto& [id, candidate] : found) {
        records.push_back(candidate);
    }
    return records;
}

// The true flag turns these pills to their cancel side; the order is that of the service's list.
std::vector<Candidate> KinfoldRecruitmentSearchPlayerScreenController::GetSentInvitations() {
    std::vector<Candidate> records;
    for (const kinfold::InvitationOutgoingKinfold& sent : m_kinfoldService->invitations().GetOutgoing()) {
        records.push_back({sent.receiverId, sent.playerData.playerName, true, {}});
    }
    return records;
}

// Only asks for the list. The screen draws the new one when the outgoing invitations message
// arrives, and no flush is called here, unlike in the search and the invite.
void KinfoldRecruitmentSearchPlayerScreenController::RefreshOutgoingInvitations() {
    m_kinfoldService->invitations().SendRefreshOutgoingRequest();
}

// Counts the service's whole outgoing list, the same one that GetSentInvitations turns into
// records.
int KinfoldRecruitmentSearchPlayerScreenController::GetOutgoingInvitationsCount() {
    return static_cast<int>(m_kinfoldService->invitations().GetOutgoing().size());
}

int KinfoldRecruitmentSearchPlayerScreenController::GetOutgoingInvitationsLimit() {
    // Read from the settings on each call, so a changed limit shows at the next refresh. It is
    // only reported here; InvitePlayer does not check it.
    return foundation::ServiceWrapper<state::IGameSettingsService>()->GetSettingsKinfold().OutgoingInvitationsLimit();
}

void KinfoldRecruitmentSearchPlayerScreenController::SearchPlayerByName(const std::string& name) {
    // The answer is not returned. It becomes readable through GetPlayersFoundInSearch once the
    // search message has come.
    m_socialService->SearchPlayer(name);
    // The player waits for the players found, so the search goes now rather than with the next packet.
    foundation::ServiceWrapper<network::INetworkService>()->FlushGameActions();
}

void KinfoldRecruitmentSearchPlayerScreenController::InvitePlayer(const std::string& playerId,
                                                                  const std::string& playerName) {
    m_kinfoldService->invitations().Invite(playerId, playerName);
    // The invited player may be looking at their invitations, so the invitation goes now.
    foundation::ServiceWrapper<network::INetworkService>()->FlushGameActions();
}

// Cancels by the receiver's id, which is what the sent records carry as playerUuid.
void KinfoldRecruitmentSearchPlayerScreenController::CancelInvite(const std::string& playerId) {
    m_kinfoldService->invitations().Cancel(playerId);
}

// Copies ids and names out of the list held now; RefreshIncomingApplications is the call that asks
// for a newer one.
std::vector<Applicant> KinfoldRecruitmentPlayersRequestScreenController::GetKinfoldIncomingApplicationsRequest() {
    std::vector<Applicant> records;
    for (const kinfold::ApplicationIncomingKinfold& received : m_kinfoldService->applications().GetIncoming()) {
        records.push_back({received.senderId, received.playerTransferData.playerName});
    }
    return records;
}

// Takes the sender's id, as put in playerUuid by the method above.
void KinfoldRecruitmentPlayersRequestScreenController::AcceptApplication(const std::string& playerId) {
    m_kinfoldService->applications().Accept(playerId);
}

void KinfoldRecruitmentPlayersRequestScreenController::RejectApplication(const std::string& playerId) {
    m_kinfoldService->applications().Reject(playerId);
}

void KinfoldRecruitmentPlayersRequestScreenController::RejectAllApplications() {
    // Each rejection takes its entry out of the live list, so walk a copy of it.
    const std::vector<kinfold::ApplicationIncomingKinfold> listed = m_kinfoldService->applications().GetIncoming();
    // One rejection is sent for each application in the copy, so an application that arrives
    // during the walk is left for the player to decide.
    for (const kinfold::ApplicationIncomingKinfold& application : listed) {
        m_kinfoldService->applications().Reject(application.senderId);
    }
}

// Sends the request and returns at once; the screen hears of the result through a message.
void KinfoldRecruitmentPlayersRequestScreenController::RefreshIncomingApplications() {
    m_kinfoldService->applications().SendRefreshIncomingRequest();
    // The player waits for the list, so it goes now rather than with the next packet.
    foundation::ServiceWrapper<network::INetworkService>()->FlushGameActions();
}

void KinfoldRecruitmentSearchPlayerPill::Describe(Fields<KinfoldRecruitmentSearchPlayerPill>& fields) {
    fields.Required("m_nameLabel", &KinfoldRecruitmentSearchPlayerPill::m_nameLabel);
    fields.Required("m_inviteGroup", &KinfoldRecruitmentSearchPlayerPill::m_inviteGroup);
    fields.Required("m_inviteButton", &KinfoldRecruitmentSearchPlayerPill::m_inviteButton);
    fields.Required("m_cancelGroup", &KinfoldRecruitmentSearchPlayerPill::m_cancelGroup);
    fields.Required("m_cancelButton", &KinfoldRecruitmentSearchPlayerPill::m_cancelButton);
}

// May be called again on the same pill: the record, the labels and the handlers are all replaced.
void KinfoldRecruitmentSearchPlayerPill::SetUp(Data data,
                                               std::function<void(const std::string&, const std::string&)> onInvite,
                                               std::function<void(const std::string&)> onCancel) {
    m_candidateData = std::move(data);
    m_nameLabel->SetText(m_candidateData.playerName);
    // The two groups get opposite values, so just one of invite and cancel is offered.
    m_cancelGroup->SetActive(m_candidateData.invitationSent);
    m_inviteGroup->SetActive(!m_candidateData.invitationSent);
    // The click handlers are registered under m_setUp and not under the pill, and it is renewed
    // before they are added, so that a second SetUp starts with a fresh owner instead of stacking
    // handlers on the first.
    m_setUp.RenewLifetime();
    // The action is captured by copy, but the id and name are read from m_candidateData at the
    // click, so the pill must outlive its handlers.
    m_inviteButton->onClick.Add(&m_setUp,
                                [this, onInvite] { onInvite(m_candidateData.playerUuid, m_candidateData.playerName); });
    m_cancelButton->onClick.Add(&m_setUp, [this, onCancel] { onCancel(m_candidateData.playerUuid); });
}

void KinfoldRecruitmentPlayersRequestPill::Describe(Fields<KinfoldRecruitmentPlayersRequestPill>& fields) {
    fields.Required("m_nameLabel", &KinfoldRecruitmentPlayersRequestPill::m_nameLabel);
    fields.Required("m_acceptButton", &KinfoldRecruitmentPlayersRequestPill::m_acceptButton);
    fields.Required("m_denyButton", &KinfoldRecruitmentPlayersRequestPill::m_denyButton);
}

// Works like the search pill's SetUp, except that accept and deny are both offered at all times.
void KinfoldRecruitmentPlayersRequestPill::SetUp(Data data, std::function<void(const std::string&)> onAccept,
                                                 std::function<void(const std::string&)> onReject) {
    m_playerWaintingForResponse = std::move(data);
    m_nameLabel->SetText(m_playerWaintingForResponse.playerName);
    // Renewed before the two handlers are added, for the same reason as in the search pill: one
    // click must not run an earlier SetUp's action as well.
    m_setUp.RenewLifetime();
    m_acceptButton->onClick.Add(&m_setUp, [this, onAccept] { onAccept(m_playerWaintingForResponse.playerUuid); });
    m_denyButton->onClick.Add(&m_setUp, [this, onReject] { onReject(m_playerWaintingForResponse.playerUuid); });
}

// The mock fields are optional because the header gives them defaults. The operations are
// published by name, so renaming one means changing its string and whatever refers to it.
void KinfoldRecruitmentSearchPlayerScreen::Describe(Fields<KinfoldRecruitmentSearchPlayerScreen>& fields) {
    fields.Base<Screen>();
    fields.Required("m_loadingOverlay", &KinfoldRecruitmentSearchPlayerScreen::m_loadingOverlay);
    fields.Required("m_playerSearchSection", &KinfoldRecruitmentSearchPlayerScreen::m_playerSearchSection);
    fields.Required("m_sentInvitesSection", &KinfoldRecruitmentSearchPlayerScreen::m_sentInvitesSection);
    fields.Required("m_playerSearchPillsContainer",
                    &KinfoldRecruitmentSearchPlayerScreen::m_playerSearchPillsContainer);
    fields.Required("m_sentInvitationsPillsContainer",
                    &KinfoldRecruitmentSearchPlayerScreen::m_sentInvitationsPillsContainer);
    fields.Required("m_foundPlayerPillTemplate", &KinfoldRecruitmentSearchPlayerScreen::m_foundPlayerPillTemplate);
    fields.Required("m_sentInvitationPillTemplate",
                    &KinfoldRecruitmentSearchPlayerScreen::m_sentInvitationPillTemplate);
    fields.Required("m_playerSearchInputBox", &KinfoldRecruitmentSearchPlayerScreen::m_playerSearchInputBox);
    fields.Required("m_playerSearchEmptyResults", &KinfoldRecruitmentSearchPlayerScreen::m_playerSearchEmptyResults);
    fields.Required("m_sentInvitationsEmptyResults",
                    &KinfoldRecruitmentSearchPlayerScreen::m_sentInvitationsEmptyResults);
    fields.Required("m_sentInvitationsCountLabel", &KinfoldRecruitmentSearchPlayerScreen::m_sentInvitationsCountLabel);
    fields.Optional("m_useMockData", &KinfoldRecruitmentSearchPlayerScreen::m_useMockData);
    fields.Optional("m_mockModel", &KinfoldRecruitmentSearchPlayerScreen::m_mockModel);
    fields.Operation("OnClickSearch", &KinfoldRecruitmentSearchPlayerScreen::OnClickSearch);
    fields.Operation("OnClickRefreshPendingInvites",
                     &KinfoldRecruitmentSearchPlayerScreen::OnClickRefreshPendingInvites);
    fields.Operation("OnClickSectionSearchPlayer", &KinfoldRecruitmentSearchPlayerScreen::OnClickSectionSearchPlayer);
    fields.Operation("OnClickSectionSentInvitations",
                     &KinfoldRecruitmentSearchPlayerScreen::OnClickSectionSentInvitations);
    fields.Operation("OnClickCloseScreen", &KinfoldRecruitmentSearchPlayerScreen::OnClickCloseScreen);
    fields.Operation("Clear", &KinfoldRecruitmentSearchPlayerScreen::Clear);
}

// The mock flag and model are passed along with the real controller type, so the choice between
// them is made in one place and the screen only knows the interface.
void KinfoldRecruitmentSearchPlayerScreen::LoadController() {
    m_controller = ChooseController<IKinfoldRecruitmentSearchPlayerScreenController,
                                    KinfoldRecruitmentSearchPlayerScreenController>(m_useMockData, m_mockModel);
}

void KinfoldRecruitmentSearchPlayerScreen::OnInitialize() {
    // Asks early for the sent invitations, without covering the screen, since the search section
    // is the one open at first.
    m_controller->RefreshOutgoingInvitations();
    ToggleLoadingOverlay(false);
}

void KinfoldRecruitmentSearchPlayerScreen::OnGetFocus() {
    // Listening follows focus here, not opening and closing as on the applications screen. The
    // search box is also emptied each time focus returns.
    m_events.Listen();
    Clear();
}

void KinfoldRecruitmentSearchPlayerScreen::OnLoseFocus() {
    m_events.Stop();
}

// Rebuilds from nothing: both containers are emptied and both sections collapsed first, then the
// active one alone is filled and expanded. Switching sections therefore leaves no old pills
// behind.
void KinfoldRecruitmentSearchPlayerScreen::OnRefresh() {
    DiscardChildren(*m_playerSearchPillsContainer);
    DiscardChildren(*m_sentInvitationsPillsContainer);
    m_playerSearchSection->Collapse();
    m_sentInvitesSection->Collapse();

    const std::vector<Candidate> sent = m_controller->GetSentInvitations();
    // Set outside the branches, so the count is current whichever section is open. With 3 sent and
    // a limit of 10 it reads 3/10.
    m_sentInvitationsCountLabel->SetText(
        Format("{0}/{1}", m_controller->GetOutgoingInvitationsCount(), m_controller->GetOutgoingInvitationsLimit()));
    // For Section::NA neither branch runs and both sections stay collapsed.
    if (m_activeSection == Section::SearchPlayer) {
        const std::vector<Candidate> found = m_controller->GetPlayersFoundInSearch();
        // Depends only on the list being empty, so the notice also shows before a first search has
        // found anyone.
        m_playerSearchEmptyResults->SetActive(found.empty());
        AddPills(found, m_foundPlayerPillTemplate, *m_playerSearchPillsContainer);
        m_playerSearchSection->Expand();
    } else if (m_activeSection == Section::SentInvitations) {
        m_sentInvitationsEmptyResults->SetActive(sent.empty());
        AddPills(sent, m_sentInvitationPillTemplate, *m_sentInvitationsPillsContainer);
        m_sentInvitesSection->Expand();
    }
}

// Shared by both sections, which differ in template and container. Each pill gets both actions,
// and its invitationSent flag decides which one can be clicked.
void KinfoldRecruitmentSearchPlayerScreen::AddPills(const std::vector<Candidate>& records,
                                                    const Ref<KinfoldRecruitmentSearchPlayerPill>& pillTemplate,
                                                    Transform& container) {
    for (const Candidate& record : records) {
        const auto pill = Instantiate(pillTemplate, &container);
        // The id in the object's name tells the pills apart in the scene.
        pill->GetSceneObject().SetName("Player_" + record.playerUuid);
        pill->SetUp(record, Bind(this, &KinfoldRecruitmentSearchPlayerScreen::OnClickInvite),
                    Bind(this, &KinfoldRecruitmentSearchPlayerScreen::OnClickCancel));
    }
}

void KinfoldRecruitmentSearchPlayerScreen::OnClickSearch() {
    const std::string& name = m_playerSearchInputBox->GetText();
    // An empty box ends here, before the overlay goes up; no request is sent, so no message would
    // come to take it down.
    if (name.empty()) return uiService()->ShowTextNotification("Name not valid");
    // Covered before the request, so that an answer given at once can uncover it.
    ToggleLoadingOverlay(true);
    m_controller->SearchPlayerByName(name);
}

void KinfoldRecruitmentSearchPlayerScreen::OnClickRefreshPendingInvites() {
    // Opens the section directly instead of through OnClickSectionTitle, which would close it if
    // it were already open. The Refresh shows the list known so far under the overlay.
    if (m_activeSection != Section::SentInvitations) {
        m_activeSection = Section::SentInvitations;
        Refresh();
    }
    ToggleLoadingOverlay(true);
    m_controller->RefreshOutgoingInvitations();
}

void KinfoldRecruitmentSearchPlayerScreen::OnClickSectionTitle(Section section) {
    // Clicking the open section's title closes it: SearchPlayer clicked twice goes from
    // SearchPlayer to NA and back to SearchPlayer. Clicking the other title switches straight
    // over.
    m_activeSection = m_activeSection == section ? Section::NA : section;
    Refresh();
}

void KinfoldRecruitmentSearchPlayerScreen::OnClickInvite(const std::string& playerId, const std::string& playerName) {
    // Nothing is redrawn here. The pill leaves the found players when the outgoing invitations
    // message brings a Refresh that filters it out.
    m_controller->InvitePlayer(playerId, playerName);
}

void KinfoldRecruitmentSearchPlayerScreen::OnClickCloseScreen() {
    uiService()->OpenScreen("MainLoopScreen");
}

void KinfoldRecruitmentSearchPlayerScreen::OnBroadcastMessage(const std::string& eventName,
                                                              const foundation::MessageData&) {
    // The players found leave out the kinfold's members, and a member kicked leaves the list only when the sync
    // brings the new roster, which may come after the search has answered.
    if (eventName == Events::KinfoldMembersChanged) return Refresh();
    // A change of members has already returned above without touching the overlay, because it
    // answers no request; these two events do.
    if (eventName != Events::PlayerFoundInSearchUpdated && eventName != Events::InvitationsKinfoldOutgoingUpdated)
        return;
    // The new pills are built before the overlay is lifted, so the old list is not uncovered
    // first.
    Refresh();
    ToggleLoadingOverlay(false);
}

void KinfoldRecruitmentPlayersRequestScreen::Describe(Fields<KinfoldRecruitmentPlayersRequestScreen>& fields) {
    fields.Base<Screen>();
    fields.Required("m_applicationsContainer", &KinfoldRecruitmentPlayersRequestScreen::m_applicationsContainer);
    fields.Required("m_applicationsCounter", &KinfoldRecruitmentPlayersRequestScreen::m_applicationsCounter);
    fields.Required("m_requestPillTemplate", &KinfoldRecruitmentPlayersRequestScreen::m_requestPillTemplate);
    fields.Required("m_loadingOverlay", &KinfoldRecruitmentPlayersRequestScreen::m_loadingOverlay);
    fields.Required("m_emptyResults", &KinfoldRecruitmentPlayersRequestScreen::m_emptyResults);
    fields.Optional("m_useMockData", &KinfoldRecruitmentPlayersRequestScreen::m_useMockData);
    fields.Optional("m_mockModel", &KinfoldRecruitmentPlayersRequestScreen::m_mockModel);
    fields.Operation("OnClickRejectAll", &KinfoldRecruitmentPlayersRequestScreen::OnClickRejectAll);
    fields.Operation("OnClickRefresh", &KinfoldRecruitmentPlayersRequestScreen::OnClickRefresh);
    fields.Operation("OnClickCloseScreen", &KinfoldRecruitmentPlayersRequestScreen::OnClickCloseScreen);
}

// Runs before the other hooks that use m_controller, which is null until this assignment.
void KinfoldRecruitmentPlayersRequestScreen::LoadController() {
    m_controller = ChooseController<IKinfoldRecruitmentPlayersRequestScreenController,
                                    KinfoldRecruitmentPlayersRequestScreenController>(m_useMockData, m_mockModel);
}

void KinfoldRecruitmentPlayersRequestScreen::OnInitialize() {
    // The overlay starts hidden; OnOpen raises it through OnClickRefresh.
    ToggleLoadingOverlay(false);
}

// Requests come while the master does other things, so each opening asks the server for them.
void KinfoldRecruitmentPlayersRequestScreen::OnOpen() {
    // Listening starts first so that the answer to the request below is heard. Refresh then draws
    // the applications already known, and OnClickRefresh covers them and asks for newer ones.
    m_events.Listen();
    Refresh();
    OnClickRefresh();
}

void KinfoldRecruitmentPlayersRequestScreen::OnClose() {
    m_events.Stop();
    // Once listening has stopped, the message that lowers the overlay can no longer arrive, so it
    // is lowered by hand for the next opening.
    ToggleLoadingOverlay(false);
}

// Rebuilds every pill from the list held now and sends no request. It also marks the join request
// badges done on each refresh, not just on opening, so an application that arrives while the
// screen is open counts as seen.
void KinfoldRecruitmentPlayersRequestScreen::OnRefresh() {
    DiscardChildren(*m_applicationsContainer);
    const std::vector<Applicant> received = m_controller->GetKinfoldIncomingApplicationsRequest();
    for (const Applicant& application : received) {
        const auto pill = Instantiate(m_requestPillTemplate, m_applicationsContainer.get());
        pill->GetSceneObject().SetName("Request_" + application.playerUuid);
        // Accept and reject only send the decision; the pill goes away at a later refresh, when
        // the service no longer lists it.
        pill->SetUp(application, Bind(this, &KinfoldRecruitmentPlayersRequestScreen::OnClickAccept),
                    Bind(this, &KinfoldRecruitmentPlayersRequestScreen::OnClickReject));
    }
    // Notice and counter come from the same copy as the pills, so the three agree.
    m_emptyResults->SetActive(received.empty());
    m_applicationsCounter->SetText(std::to_string(received.size()));
    // The requests shown are seen.
    if (const auto badges = foundation::ServiceWrapper<state::IUIBadgeService>().service())
        badges->SetAllItemsToState(state::IUIBadgeService::Category::KinfoldJoinRequest,
                                   state::IUIBadgeService::State::Done, true);
}

void KinfoldRecruitmentPlayersRequestScreen::OnClickRefresh() {
    // Covered first, so that an answer given at once uncovers it again.
    ToggleLoadingOverlay(true);
    // The overlay stays until OnBroadcastMessage gets the incoming applications event.
    m_controller->RefreshIncomingApplications();
}

void KinfoldRecruitmentPlayersRequestScreen::OnClickCloseScreen() {
    uiService()->OpenScreen("MainLoopScreen");
}

void KinfoldRecruitmentPlayersRequestScreen::OnBroadcastMessage(const std::string& eventName,
                                                                const foundation::MessageData&) {
    // The only event subscribed to and the only one acted on; adding another means changing both
    // this test and the list in m_events.
    if (eventName != Events::ApplicationsKinfoldIncomingUpdated) return;
    Refresh();
    ToggleLoadingOverlay(false);
}

}  // namespace kinfolds::ui
