/*
 * Shows the player's outgoing applications, a search by name and the matchmaking proposals, and
 * lets them join, apply, cancel or clear. Data takes two steps: the controller sends a request
 * through the kinfold service, and a later broadcast makes the screen rebuild itself from what the
 * service then holds. Rows are never patched in place; a rebuild discards the pills and creates
 * new ones from templates, handing each its callbacks. Three waiting flags, one for each kind of
 * request, decide whether the cover is shown. The controller also remembers which rejected
 * applications it has handed out, so that closing the screen can clear them.
 */
#include "ui/screens/kinfold/kinfold_change_search_screen.h"

#include "content/tables/settings_kinfolds.h"
#include "dtos/kinfoldsDTOs.pb.h"
#include "engine/assets/fields.h"
#include "engine/ui/text/markup.h"
#include "foundation/localization/localization_service.h"
#include "kinfold/kinfold_service.h"
#include "state/settings/game_settings_service.h"
#include "ui/framework/ui_service.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using namespace engine;
namespace Events = foundation::MessengerEvents;
using Data = IKinfoldChangeSearchScreenController::KinfoldOutgoingApplicationData;
using Section = KinfoldChangeSearchScreen::Section;

namespace {

constexpr int kMaxMembers = kinfold::KinfoldInstance::MaxMembers;

// Gives search results and matchmaking proposals, which come as different types, the same form, so
// one kind of pill can show both. The maximum is the shared constant and not a value of the single
// kinfold; the pill uses it for its label and to decide whether there is room.
std::shared_ptr<UIKinfoldDTO> Row(std::string id, std::string name, int memberCount, bool isPublic) {
    auto row = std::make_shared<UIKinfoldDTO>();
    row->id = std::move(id);
    row->name = std::move(name);
    row->membersCount = memberCount;
    row->isPublic = isPublic;
    row->maxMembers = kMaxMembers;
    return row;
}

}  // namespace

void KinfoldChangeSearchScreenController::CancelApplication(const std::string& kinfoldId) {
    m_kinfoldService->applications().Cancel(kinfoldId);
}

// The id also leaves the seen list, so that closing the screen does not clear the same application
// again. Do not pass a reference to an element of that list: std::erase moves elements while it
// still compares against the argument.
void KinfoldChangeSearchScreenController::ClearApplication(const std::string& kinfoldId) {
    m_kinfoldService->applications().Clear(kinfoldId);
    std::erase(m_seenRejectedApplicationsIds, kinfoldId);
}

// More than a getter: it rebuilds the list of seen rejected applications at each call. An id
// counts as seen once it has been returned from here, and one that is no longer rejected drops out
// at the next call. With A pending and B rejected, both are returned and only B is remembered.
std::vector<Data> KinfoldChangeSearchScreenController::GetOutgoingApplications() {
    m_seenRejectedApplicationsIds.clear();
    std::vector<Data> records;
    for (const kinfold::ApplicationOutgoingKinfold& sent : m_kinfoldService->applications().GetOutgoing()) {
        records.push_back({sent.receiverId, sent.kinfoldTransferData.kinfoldName, sent.status});
        if (sent.status == kinfold::ApplicationStatus::REJECTED)
            m_seenRejectedApplicationsIds.push_back(sent.receiverId);
    }
    return records;
}

// Read from the settings at each call and not kept, so a changed limit shows at the next rebuild.
int KinfoldChangeSearchScreenController::GetOutgoingApplicationsLimit() {
    return foundation::ServiceWrapper<state::IGameSettingsService>()->GetSettingsKinfold().OutgoingApplicationsLimit();
}

// Only sends the request. The screen takes the ApplicationsKinfoldOutgoingUpdated broadcast as the
// answer and then reads the list through GetOutgoingApplications.
void KinfoldChangeSearchScreenController::RefreshOutgoingApplications() {
    m_kinfoldService->applications().SendRefreshOutgoingRequest();
}

// The exchange empties the member before the first Clear, so a second call clears nothing unless
// GetOutgoingApplications has filled the list again in between. It also keeps the loop valid if a
// Clear leads back to that method, which rewrites the member.
void KinfoldChangeSearchScreenController::RemoveAllSeenRejectedApplications() {
    // Clearing changes the module's list, never this copy.
    const std::vector<std::string> seen = std::exchange(m_seenRejectedApplicationsIds, {});
    for (const std::string& kinfoldId : seen) {
        m_kinfoldService->applications().Clear(kinfoldId);
    }
}

void KinfoldChangeSearchScreenController::SearchKinfoldsByName(const std::string& name) {
    m_kinfoldService->SearchKinfoldsByName(name);
}

// Reads what the service holds at the moment and starts no search. Before
// KinfoldSearchByNameFinished arrives, this may still be the outcome of an earlier one.
std::vector<std::shared_ptr<UIKinfoldDTO>> KinfoldChangeSearchScreenController::GetSearchKinfoldsByNameResults() {
    std::vector<std::shared_ptr<UIKinfoldDTO>> rows;
    for (const auto& found : m_kinfoldService->GetSearchResults()) {
        rows.push_back(Row(found.id(), found.name(), found.membercount(), found.ispublic()));
    }
    return rows;
}

std::vector<std::shared_ptr<UIKinfoldDTO>> KinfoldChangeSearchScreenController::GetMatchmakingKinfolds() {
    std::vector<std::shared_ptr<UIKinfoldDTO>> rows;
    for (const kinfold::KinfoldInstance& found : m_kinfoldService->GetKinfoldsFoundInMatchmaking()) {
        rows.push_back(Row(found.instanceId, found.name, found.memberCount, found.isPublic));
    }
    return rows;
}

// The player's own kinfold gets a notification and no request. For another one, the overlay asked
// for here is not the screen's own cover: it is raised by a broadcast, leaves the waiting flags
// alone, and this class does not take it down.
void KinfoldChangeSearchScreenController::OnClickKinfoldJoin(const std::string& kinfoldId) {
    if (kinfoldId == m_kinfoldService->GetKinfoldId())
        return m_uiService->ShowTextNotification("You are already in this kinfold!");
    m_kinfoldService->SendJoinKinfoldRequest(kinfoldId);
    m_messenger->Broadcast(Events::ShowLoadingOverlay);
}

void KinfoldChangeSearchScreenController::OnClickKinfoldRequestJoin(const std::string& kinfoldId,
                                                                    const std::string& kinfoldName) {
    m_kinfoldService->applications().Apply(kinfoldId, kinfoldName);
}

void KinfoldChangeSearchScreenController::RefreshMatchmaking() {
    m_kinfoldService->SendRefreshMatchmakingKinfoldsRequest();
}

// Counts applications of every status, so a rejected one still counts until it is cleared.
int KinfoldChangeSearchScreenController::GetOutgoingApplicationsCount() {
    return static_cast<int>(m_kinfoldService->applications().GetOutgoing().size());
}

void KinfoldSearchResultPill::Describe(Fields<KinfoldSearchResultPill>& fields) {
    fields.Required("m_nameLabel", &KinfoldSearchResultPill::m_nameLabel);
    fields.Required("m_membersLabel", &KinfoldSearchResultPill::m_membersLabel);
    fields.Required("m_joinButton", &KinfoldSearchResultPill::m_joinButton);
    fields.Required("m_requestJoinButton", &KinfoldSearchResultPill::m_requestJoinButton);
    // These two may be missing, so Refresh tests them before use. The required references above
    // are used without a test; making one of them optional needs a check wherever it is touched.
    fields.Optional("m_appliedLabel", &KinfoldSearchResultPill::m_appliedLabel);
    fields.Optional("m_crest", &KinfoldSearchResultPill::m_crest);
}

// Can be called again on the same pill. The kinfold must not be null, since Refresh reads it at
// once, and the pill shares the row instead of copying it.
void KinfoldSearchResultPill::SetUp(std::shared_ptr<UIKinfoldDTO> kinfold,
                                    std::function<void(const std::string&)> onJoin,
                                    std::function<void(const std::string&, const std::string&)> onRequestJoin,
                                    std::optional<size_t> crestColor, bool applied) {
    m_kinfold = std::move(kinfold);
    m_crestColor = crestColor;
    m_applied = applied;
    // The click handlers below are tied to this lifetime, so it is renewed before they are added:
    // handlers of an earlier SetUp end with the old one, and a click does not run both. Renewing
    // after the Add calls would cut off the new handlers.
    m_setUp.RenewLifetime();
    // The id is read from m_kinfold at the click and not captured here, so it is that of the row
    // the pill then shows.
    m_joinButton->onClick.Add(&m_setUp, [this, onJoin] { onJoin(m_kinfold->id); });
    m_requestJoinButton->onClick.Add(&m_setUp,
                                     [this, onRequestJoin] { onRequestJoin(m_kinfold->id, m_kinfold->name); });
    Refresh();
}

void KinfoldSearchResultPill::Refresh() {
    m_nameLabel->SetText(m_kinfold->name);
    if (m_crest) m_crest->Show(m_kinfold->name, m_crestColor);
    m_membersLabel->SetText(Format("{0}/{1}", m_kinfold->membersCount, m_kinfold->maxMembers));
    // Taking a maximum of 50 as an example, 49 members leave room and 50 do not. A full kinfold
    // shows neither button, though its applied label can still appear.
    const bool hasRoom = m_kinfold->membersCount < m_kinfold->maxMembers;
    // Counts as applied only when there is a label to say so. Without the label the buttons stay
    // as they would be for a kinfold not applied to, instead of leaving the row with nothing.
    const bool applied = m_applied && m_appliedLabel;
    // The two conditions differ in isPublic, so at most one button is active: joining for a public
    // kinfold, applying for any other.
    m_joinButton->SetObjectActive(hasRoom && m_kinfold->isPublic && !applied);
    m_requestJoinButton->SetObjectActive(hasRoom && !m_kinfold->isPublic && !applied);
    if (m_appliedLabel) m_appliedLabel->SetActive(applied);
}

void KinfoldChangeRequestSentPill::Describe(Fields<KinfoldChangeRequestSentPill>& fields) {
    fields.Required("m_nameLabel", &KinfoldChangeRequestSentPill::m_nameLabel);
    fields.Required("m_cancelGroup", &KinfoldChangeRequestSentPill::m_cancelGroup);
    fields.Required("m_cancelButton", &KinfoldChangeRequestSentPill::m_cancelButton);
    fields.Required("m_clearGroup", &KinfoldChangeRequestSentPill::m_clearGroup);
    fields.Required("m_clearButton", &KinfoldChangeRequestSentPill::m_clearButton);
    fields.Optional("m_crest", &KinfoldChangeRequestSentPill::m_crest);
}

void KinfoldChangeRequestSentPill::SetUp(Data data, std::function<void(const std::string&)> onCancel,
                                         std::function<void(const std::string&)> onClear,
                                         std::optional<size_t> crestColor) {
    m_data = std::move(data);
    m_nameLabel->SetText(m_data.kinfoldName);
    if (m_crest) m_crest->Show(m_data.kinfoldName, crestColor);
    // Anything but PENDING gets the clear group, not just REJECTED, so a status added later can be
    // cleared but not cancelled unless this test changes.
    const bool pending = m_data.status == kinfold::ApplicationStatus::PENDING;
    m_cancelGroup->SetActive(pending);
    m_clearGroup->SetActive(!pending);
    // Same order as in the result pill: renew first, then add, so that a repeated SetUp leaves one
    // handler on each button.
    m_setUp.RenewLifetime();
    m_cancelButton->onClick.Add(&m_setUp, [this, onCancel] { onCancel(m_data.kinfoldId); });
    m_clearButton->onClick.Add(&m_setUp, [this, onClear] { onClear(m_data.kinfoldId); });
}

void KinfoldChangeSearchScreen::Describe(Fields<KinfoldChangeSearchScreen>& fields) {
    fields.Base<Screen>();
    fields.Required("m_applicationsSection", &KinfoldChangeSearchScreen::m_applicationsSection);
    fields.Required("m_kinfoldSearchSection", &KinfoldChangeSearchScreen::m_kinfoldSearchSection);
    fields.Required("m_matchmakingSection", &KinfoldChangeSearchScreen::m_matchmakingSection);
    fields.Required("m_applicationsPillsContainer", &KinfoldChangeSearchScreen::m_applicationsPillsContainer);
    fields.Required("m_kinfoldSearchPillsContainer", &KinfoldChangeSearchScreen::m_kinfoldSearchPillsContainer);
    fields.Required("m_matchmakingPillsContainer", &KinfoldChangeSearchScreen::m_matchmakingPillsContainer);
    fields.Required("m_requestSentPillTemplate", &KinfoldChangeSearchScreen::m_requestSentPillTemplate);
    fields.Required("m_resultPillTemplate", &KinfoldChangeSearchScreen::m_resultPillTemplate);
    fields.Required("m_searchInputBox", &KinfoldChangeSearchScreen::m_searchInputBox);
    fields.Required("m_applicationsSentCount", &KinfoldChangeSearchScreen::m_applicationsSentCount);
    fields.Required("m_outgoingEmptyResults", &KinfoldChangeSearchScreen::m_outgoingEmptyResults);
    fields.Required("m_searchEmptyResults", &KinfoldChangeSearchScreen::m_searchEmptyResults);
    fields.Required("m_matchmakingEmptyResults", &KinfoldChangeSearchScreen::m_matchmakingEmptyResults);
    fields.Required("m_refreshMatchmakingButton", &KinfoldChangeSearchScreen::m_refreshMatchmakingButton);
    fields.Required("m_loadingOverlay", &KinfoldChangeSearchScreen::m_loadingOverlay);
    // Left out, these keep the defaults of the class: no mock data and no mock model.
    fields.Optional("m_useMockData", &KinfoldChangeSearchScreen::m_useMockData);
    fields.Optional("m_mockModel", &KinfoldChangeSearchScreen::m_mockModel);
    // The operation names are plain strings, so renaming a method does not change them and the
    // compiler does not notice a mismatch.
    fields.Operation("OnClickSectionApplications", &KinfoldChangeSearchScreen::OnClickSectionApplications);
    fields.Operation("OnClickSectionSearchKinfold", &KinfoldChangeSearchScreen::OnClickSectionSearchKinfold);
    fields.Operation("OnClickSectionMatchmacking", &KinfoldChangeSearchScreen::OnClickSectionMatchmacking);
    fields.Operation("OnClickRefreshApplications", &KinfoldChangeSearchScreen::OnClickRefreshApplications);
    fields.Operation("OnClickSearchButton", &KinfoldChangeSearchScreen::OnClickSearchButton);
    fields.Operation("OnClickRefreshMatchmakingButton", &KinfoldChangeSearchScreen::OnClickRefreshMatchmakingButton);
    fields.Operation("OnClickCreate", &KinfoldChangeSearchScreen::OnClickCreate);
    fields.Operation("OnClickBack", &KinfoldChangeSearchScreen::OnClickBack);
}

// The rest of the screen works through the interface and need not know which controller was
// chosen. This has to run before OnInitialize, which already uses the controller.
void KinfoldChangeSearchScreen::LoadController() {
    m_controller = ChooseController<IKinfoldChangeSearchScreenController, KinfoldChangeSearchScreenController>(
        m_useMockData, m_mockModel);
}

// Asks for fresh data without raising a waiting flag, so the cover stays off and the player can
// use the screen meanwhile. UpdateOverlay is still needed to bring the cover and the refresh
// button in line with the flags, whatever state they were loaded in.
void KinfoldChangeSearchScreen::OnInitialize() {
    m_controller->RefreshOutgoingApplications();
    m_controller->RefreshMatchmaking();
    UpdateOverlay();
}

// Listening starts before the rebuild. An update that arrived earlier is picked up by reading the
// service now, and a later one is heard; the other order would leave a gap between the two.
void KinfoldChangeSearchScreen::OnGetFocus() {
    m_events.Listen();
    Refresh();
}

// Rejected applications stay listed while the screen is open and are cleared as it closes, once
// the player has had the chance to see them.
void KinfoldChangeSearchScreen::OnClose() {
    m_controller->RemoveAllSeenRejectedApplications();
    m_events.Stop();
    // An answer that comes after closing is not heard, so nothing would take the cover away at the next opening.
    m_waitingApplicationsResults = m_waitingSearchResults = m_waitingMatchmakingResults = false;
    UpdateOverlay();
}

std::string KinfoldChangeSearchScreen::Localise(const std::string& tid, std::vector<std::string> replacements) const {
    return foundation::CurrentLocaliser()->Localise(tid, replacements);
}

// Rebuilds the screen from nothing: all three containers are emptied and all sections folded
// before the active one is filled. Without the emptying, each rebuild would add the same pills
// again.
void KinfoldChangeSearchScreen::OnRefresh() {
    DiscardChildren(*m_applicationsPillsContainer);
    DiscardChildren(*m_kinfoldSearchPillsContainer);
    DiscardChildren(*m_matchmakingPillsContainer);
    m_applicationsSection->Collapse();
    m_kinfoldSearchSection->Collapse();
    m_matchmakingSection->Collapse();

    // Fetched whichever section is open, because the counter always shows and the other two
    // sections need the pending ids to mark their rows. The list must be complete before the
    // switch, where ShowResults reads it.
    const std::vector<Data> sent = m_controller->GetOutgoingApplications();
    m_pendingApplications.clear();
    for (const Data& application : sent) {
        if (application.status == kinfold::ApplicationStatus::PENDING)
            m_pendingApplications.push_back(application.kinfoldId);
    }
    // The first number takes in every status. Two pending applications and one rejected, under a
    // limit of 5, read "3/5".
    m_applicationsSentCount->SetText(Format("{0}/{1}", sent.size(), m_controller->GetOutgoingApplicationsLimit()));
    switch (m_activeSection) {
        case Section::Applications: {
            // The views point into the strings of sent, which is const and outlives them here.
            std::vector<std::string_view> names;
            for (const Data& application : sent)
                names.push_back(application.kinfoldName);
            // Colours are worked out for all names together and not pill by pill. The loop reads
            // colors[at] for each application, so the result needs one entry per name, even when
            // the template has no crest and its colour count is 0.
            const std::vector<size_t> colors =
                KinfoldCrest::ColorIndicesOf(names, m_requestSentPillTemplate->crestColorCount());
            for (size_t at = 0; at < sent.size(); ++at) {
                const auto pill = Instantiate(m_requestSentPillTemplate, m_applicationsPillsContainer.get());
                pill->GetSceneObject().SetName("Sent_" + sent[at].kinfoldId);
                pill->SetUp(sent[at], Bind(this, &KinfoldChangeSearchScreen::OnClickCancel),
                            Bind(this, &KinfoldChangeSearchScreen::OnClickClear), colors[at]);
            }
            m_outgoingEmptyResults->SetActive(sent.empty());
            m_applicationsSection->Expand();
            break;
        }
        // Neither this case nor the next sends a request; they show what the service already
        // holds, so opening a section costs no waiting.
        case Section::SearchKinfold:
            ShowResults(m_controller->GetSearchKinfoldsByNameResults(), *m_kinfoldSearchPillsContainer,
                        m_searchEmptyResults, *m_kinfoldSearchSection);
            break;
        case Section::Matchmaking:
            ShowResults(m_controller->GetMatchmakingKinfolds(), *m_matchmakingPillsContainer, m_matchmakingEmptyResults,
                        *m_matchmakingSection);
            break;
        // No section is active, so all three stay folded and empty.
        case Section::NA: break;
    }
}

// Fills either result section. It only adds pills, so the container must have been emptied first,
// as OnRefresh does, and no row may be null.
void KinfoldChangeSearchScreen::ShowResults(const std::vector<std::shared_ptr<UIKinfoldDTO>>& rows,
                                            Transform& container, const Ref<SceneObject>& emptyResults,
                                            KinfoldSectionTitle& title) {
    std::vector<std::string_view> names;
    for (const auto& row : rows)
        names.push_back(row->name);
    const std::vector<size_t> colors = KinfoldCrest::ColorIndicesOf(names, m_resultPillTemplate->crestColorCount());
    for (size_t at = 0; at < rows.size(); ++at) {
        const auto pill = Instantiate(m_resultPillTemplate, &container);
        pill->GetSceneObject().SetName("Kinfold_" + rows[at]->id);
        pill->SetUp(rows[at], Bind(this, &KinfoldChangeSearchScreen::OnClickKinfoldJoin),
                    Bind(this, &KinfoldChangeSearchScreen::OnClickKinfoldRequestJoin), colors[at],
                    Contains(m_pendingApplications, rows[at]->id));
    }
    emptyResults->SetActive(rows.empty());
    title.Expand();
}

// Works as a toggle: with Matchmaking open, a click on its title gives NA and folds it, while a
// click on the search title switches to SearchKinfold.
void KinfoldChangeSearchScreen::OnClickSectionTitle(Section section) {
    m_activeSection = m_activeSection == section ? Section::NA : section;
    Refresh();
}

// Unlike a title click, this never folds a section that is open, so pressing refresh or search
// twice keeps the results in view. It also skips the rebuild when nothing changes.
void KinfoldChangeSearchScreen::Activate(Section section) {
    if (m_activeSection == section) return;
    m_activeSection = section;
    Refresh();
}

void KinfoldChangeSearchScreen::OnClickRefreshApplications() {
    Activate(Section::Applications);
    // The flag goes up first, so that an answer given at once takes it down again.
    m_waitingApplicationsResults = true;
    UpdateOverlay();
    m_controller->RefreshOutgoingApplications();
}

void KinfoldChangeSearchScreen::OnClickSearchButton() {
    Activate(Section::SearchKinfold);
    const std::string& name = m_searchInputBox->GetText();
    // An empty name sends nothing, so the flag must stay down: no answer would come to lower it
    // and the cover would remain. The section has been opened all the same.
    if (name.empty()) return;
    m_waitingSearchResults = true;
    UpdateOverlay();
    m_controller->SearchKinfoldsByName(name);
}

// Flag, cover, then request, in the same order as for the applications and for the same reason.
void KinfoldChangeSearchScreen::OnClickRefreshMatchmakingButton() {
    Activate(Section::Matchmaking);
    m_waitingMatchmakingResults = true;
    UpdateOverlay();
    m_controller->RefreshMatchmaking();
}

// The flags are separate so that one answer does not end the wait for another. With a search and
// an applications refresh both open, the search result lowers its own flag and the cover stays
// until the applications arrive.
bool KinfoldChangeSearchScreen::isWaiting() const {
    return m_waitingApplicationsResults || m_waitingSearchResults || m_waitingMatchmakingResults;
}

// Call after each change of a waiting flag, since the cover does not follow the flags by itself.
// The matchmaking button is blocked during any wait, not just its own.
void KinfoldChangeSearchScreen::UpdateOverlay() {
    m_loadingOverlay->SetActive(isWaiting());
    m_refreshMatchmakingButton->SetInteractable(!isWaiting());
}

// A message lowers its flag even if no button asked for it, as with the answers to the requests of
// OnInitialize. The message data is ignored, because the rebuild reads the new state from the
// controller.
void KinfoldChangeSearchScreen::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData&) {
    if (eventName == Events::ApplicationsKinfoldOutgoingUpdated) {
        m_waitingApplicationsResults = false;
    } else if (eventName == Events::KinfoldsFoundInMatchmakingUpdated) {
        m_waitingMatchmakingResults = false;
    } else if (eventName == Events::KinfoldSearchByNameFinished) {
        m_waitingSearchResults = false;
    } else {
        // Leaves before the rebuild, so an unrelated message does not cost one.
        return;
    }
    // The rows are replaced before the cover goes, so the player does not see the old ones
    // uncovered.
    Refresh();
    UpdateOverlay();
}

// The request waits for the confirmation callback. The id is captured by copy because the argument
// refers to a string held by the pill's row, and a rebuild may discard that pill while the
// question is open.
void KinfoldChangeSearchScreen::OnClickKinfoldJoin(const std::string& kinfoldId) {
    AskToLeaveKinfoldForAnother(uiService(), Bind(this, [this, kinfoldId] {
                                    m_controller->OnClickKinfoldJoin(kinfoldId);
                                    Refresh();
                                }));
}

// Nothing is sent unless the player answers yes; the other button has no action. Id and name are
// copied into the callback, as the pill they come from may be gone by then. The controller gets
// the name as it is, since the escaping is meant for the sentence alone.
void KinfoldChangeSearchScreen::OnClickKinfoldRequestJoin(const std::string& kinfoldId,
                                                          const std::string& kinfoldName) {
    // The name goes into a sentence: whatever markup it holds is shown, not read.
    uiService()->OpenModalPanel(
        Localise("TID_UI_KINFOLD_MGMT_ALERT_SEND_REQUEST_TITLE"),
        Localise("TID_UI_KINFOLD_MGMT_ALERT_SEND_REQUEST_TEXT", {EscapeMarkup(kinfoldName)}), false,
        IUIService::ModalPanelReason::UIFlow,
        ModalButtonSetup{
            Localise("TID_GEN_YES"),
            Bind(this,
                 [this, kinfoldId, kinfoldName] { m_controller->OnClickKinfoldRequestJoin(kinfoldId, kinfoldName); })},
        ModalButtonSetup{Localise("TID_GEN_NO"), {}});
}

void KinfoldChangeSearchScreen::OnClickCreate() {
    uiService()->OpenScreen("CreateKinfoldScreen");
}

// Leads to a fixed screen and not to the one the player came from.
void KinfoldChangeSearchScreen::OnClickBack() {
    uiService()->OpenScreen("KinfoldScreen");
}

}  // namespace kinfolds::ui
