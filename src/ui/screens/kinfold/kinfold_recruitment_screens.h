/*
 * Declares the two recruitment screens, the pills they list and the controllers between them and
 * the services. Each screen holds its controller through an interface, so mock data can replace
 * the live services without a change to the screen. Controllers return lists of plain records by
 * value, and each pill keeps its own copy of one, so neither depends on a service list that may
 * change. Requests return nothing; the screens learn of results through the messages named in
 * m_events.
 */
#pragma once

#include "device/assets/address_references.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/text/text.h"
#include "foundation/messaging/messenger_events.h"
#include "ui/framework/screens/message_subscriptions.h"
#include "ui/framework/screens/screen.h"
#include "ui/screens/kinfold/kinfold_widgets.h"

namespace kinfolds::state {
// The name is enough for the wrapper member below; the source file includes the full type before
// calling it.
class ISocialService;
}

namespace kinfolds::ui {

// What the search screen needs, split into reads of lists already held and requests whose outcome
// arrives later by message.
class IKinfoldRecruitmentSearchPlayerScreenController {
public:
    // One record serves both lists, and invitationSent tells them apart.
    struct KinfoldInvitationCandidateData {
        std::string playerUuid;
        std::string playerName;
        bool invitationSent = false;
        // Left empty by both lists of the live controller below.
        std::string heroSku;
    };

    virtual ~IKinfoldRecruitmentSearchPlayerScreenController() = default;

    // A snapshot by value: call it again after a message to see new results.
    virtual std::vector<KinfoldInvitationCandidateData> GetPlayersFoundInSearch() = 0;
    virtual std::vector<KinfoldInvitationCandidateData> GetSentInvitations() = 0;
    // Returns before the list is renewed; GetSentInvitations gives the old entries until then.
    virtual void RefreshOutgoingInvitations() = 0;
    virtual int GetOutgoingInvitationsCount() = 0;
    // Shown beside the count on the screen; neither the screen nor the live controller compares
    // the two.
    virtual int GetOutgoingInvitationsLimit() = 0;
    virtual void SearchPlayerByName(const std::string& name) = 0;
    virtual void InvitePlayer(const std::string& playerId, const std::string& playerName) = 0;
    virtual void CancelInvite(const std::string& playerId) = 0;
};

// Keeps no lists of its own. Each read goes to the services, so there is no cache to clear after
// an invite or a cancel.
class KinfoldRecruitmentSearchPlayerScreenController : public IKinfoldRecruitmentSearchPlayerScreenController {
public:
    std::vector<KinfoldInvitationCandidateData> GetPlayersFoundInSearch() override;
    std::vector<KinfoldInvitationCandidateData> GetSentInvitations() override;
    void RefreshOutgoingInvitations() override;
    int GetOutgoingInvitationsCount() override;
    int GetOutgoingInvitationsLimit() override;
    void SearchPlayerByName(const std::string& name) override;
    void InvitePlayer(const std::string& playerId, const std::string& playerName) override;
    void CancelInvite(const std::string& playerId) override;

private:
    foundation::ServiceWrapper<kinfold::IKinfoldService> m_kinfoldService;
    foundation::ServiceWrapper<state::ISocialService> m_socialService;
};

// The same split for the applications screen: one read, and requests that report nothing back.
class IKinfoldRecruitmentPlayersRequestScreenController {
public:
    // playerUuid is the applicant's id and the key that accept and reject take.
    struct KinfoldIncomingApplicationData {
        std::string playerUuid;
        std::string playerName;
    };

    virtual ~IKinfoldRecruitmentPlayersRequestScreenController() = default;

    virtual std::vector<KinfoldIncomingApplicationData> GetKinfoldIncomingApplicationsRequest() = 0;
    virtual void AcceptApplication(const std::string& playerId) = 0;
    virtual void RejectApplication(const std::string& playerId) = 0;
    // Covers the applications held at the time of the call.
    virtual void RejectAllApplications() = 0;
    virtual void RefreshIncomingApplications() = 0;
};

// Needs only the kinfold service, since an application carries the sender's name with it.
class KinfoldRecruitmentPlayersRequestScreenController : public IKinfoldRecruitmentPlayersRequestScreenController {
public:
    std::vector<KinfoldIncomingApplicationData> GetKinfoldIncomingApplicationsRequest() override;
    void AcceptApplication(const std::string& playerId) override;
    void RejectApplication(const std::string& playerId) override;
    void RejectAllApplications() override;
    void RefreshIncomingApplications() override;

private:
    foundation::ServiceWrapper<kinfold::IKinfoldService> m_kinfoldService;
};

// A player to invite, or one invited already.
class KinfoldRecruitmentSearchPlayerPill : public engine::UiComponent {
public:
    using Data = IKinfoldRecruitmentSearchPlayerScreenController::KinfoldInvitationCandidateData;
    static void Describe(engine::Fields<KinfoldRecruitmentSearchPlayerPill>& fields);

    // Both actions must be callable, as the click handlers call them without a test. The invite
    // gets id and name, the cancel just the id.
    void SetUp(Data data, std::function<void(const std::string&, const std::string&)> onInvite,
               std::function<void(const std::string&)> onCancel);

private:
    engine::Ref<engine::Text> m_nameLabel;
    engine::Ref<engine::SceneObject> m_inviteGroup;
    engine::Ref<engine::Button> m_inviteButton;
    engine::Ref<engine::SceneObject> m_cancelGroup;
    engine::Ref<engine::Button> m_cancelButton;
    // The handlers read this at the click, so it has to match the name on the label; SetUp sets
    // the two together.
    Data m_candidateData;
    // Owner of the click handlers, renewed at each SetUp, apart from the pill's own lifetime.
    Owner m_setUp;
};

// A player who has applied to join the kinfold.
class KinfoldRecruitmentPlayersRequestPill : public engine::UiComponent {
public:
    using Data = IKinfoldRecruitmentPlayersRequestScreenController::KinfoldIncomingApplicationData;
    static void Describe(engine::Fields<KinfoldRecruitmentPlayersRequestPill>& fields);

    // As with the search pill, both actions must be set; each gets the applicant's id.
    void SetUp(Data data, std::function<void(const std::string&)> onAccept,
               std::function<void(const std::string&)> onReject);

private:
    engine::Ref<engine::Text> m_nameLabel;
    engine::Ref<engine::Button> m_acceptButton;
    engine::Ref<engine::Button> m_denyButton;
    Data m_playerWaintingForResponse;
    // Plays the same part as in the search pill.
    Owner m_setUp;
};

// Finding players by name to invite, and the invitations the kinfold has sent; one section open at a time.
class KinfoldRecruitmentSearchPlayerScreen : public Screen, public foundation::IMessageListener {
public:
    // A reference to the shared address entry, so the prefab's path is written in one place.
    static inline const device::AddressReference& s_address = device::AddressReferences::Moulds::UI::Screens::
        KinfoldManagement::KinfoldRecruitment::KinfoldRecruitmentSearchPlayer::PF_KinfoldRecruitmentSearchPlayerScreen;

    // NA means that neither section is open, the state after a click on the title of the open one.
    enum class Section : int32_t { SearchPlayer = 0, SentInvitations = 1, NA = 2 };

    static void Describe(engine::Fields<KinfoldRecruitmentSearchPlayerScreen>& fields);

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;
    void OnClickSearch();
    void OnClickRefreshPendingInvites();
    void OnClickSectionSearchPlayer() { OnClickSectionTitle(Section::SearchPlayer); }
    void OnClickSectionSentInvitations() { OnClickSectionTitle(Section::SentInvitations); }
    // Toggles rather than opens; OnClickRefreshPendingInvites sets the section itself for that
    // reason.
    void OnClickSectionTitle(Section section);
    void OnClickCloseScreen();
    void OnClickInvite(const std::string& playerId, const std::string& playerName);
    // Sends the cancel alone; the list is redrawn when the outgoing invitations message comes.
    void OnClickCancel(const std::string& playerId) { m_controller->CancelInvite(playerId); }
    // Empties the box without raising its change notification, so it does not count as typing.
    void Clear() { m_playerSearchInputBox->SetTextWithoutNotify(""); }
    void ToggleLoadingOverlay(bool show) { m_loadingOverlay->SetActive(show); }
    Section activeSection() const { return m_activeSection; }

private:
    void LoadController() override;
    void OnInitialize() override;
    void OnGetFocus() override;
    void OnLoseFocus() override;
    // Takes the overlay down in case the screen closes while an answer is still awaited.
    void OnClose() override { ToggleLoadingOverlay(false); }
    void OnRefresh() override;

    void AddPills(const std::vector<KinfoldRecruitmentSearchPlayerPill::Data>& records,
                  const engine::Ref<KinfoldRecruitmentSearchPlayerPill>& pillTemplate, engine::Transform& container);

    // Kept by the screen itself and not reset on focus or close, so it still names the section
    // last chosen.
    Section m_activeSection = Section::SearchPlayer;
    // Null until LoadController has run; the click handlers and OnRefresh use it without a test.
    std::shared_ptr<IKinfoldRecruitmentSearchPlayerScreenController> m_controller;
    engine::Ref<engine::SceneObject> m_loadingOverlay;
    engine::Ref<KinfoldSectionTitle> m_playerSearchSection;
    engine::Ref<KinfoldSectionTitle> m_sentInvitesSection;
    engine::Ref<engine::Transform> m_playerSearchPillsContainer;
    engine::Ref<engine::Transform> m_sentInvitationsPillsContainer;
    // Copied once for each record and never set up itself; the sent invitations have a template of
    // their own.
    engine::Ref<KinfoldRecruitmentSearchPlayerPill> m_foundPlayerPillTemplate;
    engine::Ref<KinfoldRecruitmentSearchPlayerPill> m_sentInvitationPillTemplate;
    engine::Ref<engine::InputField> m_playerSearchInputBox;
    engine::Ref<engine::SceneObject> m_playerSearchEmptyResults;
    engine::Ref<engine::SceneObject> m_sentInvitationsEmptyResults;
    engine::Ref<engine::Text> m_sentInvitationsCountLabel;
    // Both mock fields are read in LoadController, so a later change has no effect on a controller
    // already chosen.
    bool m_useMockData = false;
    std::shared_ptr<engine::Asset> m_mockModel;
    // OnBroadcastMessage must handle each event listed here. Naming them does not start the
    // listening; Listen and Stop do, as focus comes and goes.
    MessageSubscriptions m_events{this,
                                  {foundation::MessengerEvents::PlayerFoundInSearchUpdated,
                                   foundation::MessengerEvents::InvitationsKinfoldOutgoingUpdated,
                                   foundation::MessengerEvents::KinfoldMembersChanged}};
};

// The applications that players have sent to the kinfold.
class KinfoldRecruitmentPlayersRequestScreen : public Screen, public foundation::IMessageListener {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::KinfoldManagement::KinfoldRecruitment::
            KinfoldRecruitmentPlayersRequest::PF_KinfoldRecruitmentPlayersRequestScreen;

    static void Describe(engine::Fields<KinfoldRecruitmentPlayersRequestScreen>& fields);

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;
    // Sends the rejections at once, with no question to the player first.
    void OnClickRejectAll() { m_controller->RejectAllApplications(); }
    void OnClickRefresh();
    void OnClickCloseScreen();
    void OnClickAccept(const std::string& playerId) { m_controller->AcceptApplication(playerId); }
    void OnClickReject(const std::string& playerId) { m_controller->RejectApplication(playerId); }
    void ToggleLoadingOverlay(bool show) { m_loadingOverlay->SetActive(show); }

private:
    void LoadController() override;
    void OnInitialize() override;
    void OnOpen() override;
    void OnClose() override;
    void OnRefresh() override;

    // Set in LoadController, which has to come before OnOpen, where the first list is read.
    std::shared_ptr<IKinfoldRecruitmentPlayersRequestScreenController> m_controller;
    engine::Ref<engine::Transform> m_applicationsContainer;
    engine::Ref<engine::Text> m_applicationsCounter;
    engine::Ref<KinfoldRecruitmentPlayersRequestPill> m_requestPillTemplate;
    engine::Ref<engine::SceneObject> m_loadingOverlay;
    engine::Ref<engine::SceneObject> m_emptyResults;
    bool m_useMockData = false;
    std::shared_ptr<engine::Asset> m_mockModel;
    // Active from OnOpen to OnClose, unlike the search screen, which listens only while it has
    // focus.
    MessageSubscriptions m_events{this, {foundation::MessengerEvents::ApplicationsKinfoldIncomingUpdated}};
};

}  // namespace kinfolds::ui
