/*
 * Declares the screen for finding another kinfold, its two kinds of pill and the controller
 * between the screen and the services. The screen pulls plain records from the controller, hands
 * them to pills cloned from templates, and gets clicks back through the callbacks passed to SetUp.
 * Requests return nothing: their outcome is announced by one of three broadcasts, on which the
 * screen reads the controller again. What lives across rebuilds is small, namely the open section,
 * the waiting flags, the pending ids and the controller's list of seen rejections.
 */
#pragma once

#include "device/assets/address_references.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/text/text.h"
#include "foundation/messaging/messenger_events.h"
#include "kinfold/model/membership_records.h"
#include "ui/framework/screens/message_subscriptions.h"
#include "ui/framework/screens/screen.h"
#include "ui/screens/kinfold/kinfold_widgets.h"

namespace kinfolds::ui {

class ExtendedButton;

// What the screen needs from outside, so that mock data can replace the services. Calls that start
// a request come back without its result; the matching getters read it later.
class IKinfoldChangeSearchScreenController {
public:
    // The screen's own extract of an outgoing application; kinfoldId is the receiver's id. The
    // braces on status give a record that is only partly filled a defined value.
    struct KinfoldOutgoingApplicationData {
        std::string kinfoldId;
        std::string kinfoldName;
        kinfold::ApplicationStatus status{};
    };

    virtual ~IKinfoldChangeSearchScreenController() = default;

    virtual void CancelApplication(const std::string& kinfoldId) = 0;
    virtual void ClearApplication(const std::string& kinfoldId) = 0;
    // Implementations are called at every rebuild. The real one also notes the rejected ids here,
    // which RemoveAllSeenRejectedApplications relies on.
    virtual std::vector<KinfoldOutgoingApplicationData> GetOutgoingApplications() = 0;
    virtual int GetOutgoingApplicationsLimit() = 0;
    virtual void RefreshOutgoingApplications() = 0;
    virtual void RemoveAllSeenRejectedApplications() = 0;
    virtual void SearchKinfoldsByName(const std::string& name) = 0;
    virtual std::vector<std::shared_ptr<UIKinfoldDTO>> GetSearchKinfoldsByNameResults() = 0;
    virtual std::vector<std::shared_ptr<UIKinfoldDTO>> GetMatchmakingKinfolds() = 0;
    virtual void OnClickKinfoldJoin(const std::string& kinfoldId) = 0;
    virtual void OnClickKinfoldRequestJoin(const std::string& kinfoldId, const std::string& kinfoldName) = 0;
    virtual void RefreshMatchmaking() = 0;
    virtual int GetOutgoingApplicationsCount() = 0;
    virtual int GetMaxNumberOfOutgoingApplications() = 0;
};

class KinfoldChangeSearchScreenController : public IKinfoldChangeSearchScreenController {
public:
    void CancelApplication(const std::string& kinfoldId) override;
    void ClearApplication(const std::string& kinfoldId) override;
    std::vector<KinfoldOutgoingApplicationData> GetOutgoingApplications() override;
    int GetOutgoingApplicationsLimit() override;
    void RefreshOutgoingApplications() override;
    void RemoveAllSeenRejectedApplications() override;
    void SearchKinfoldsByName(const std::string& name) override;
    std::vector<std::shared_ptr<UIKinfoldDTO>> GetSearchKinfoldsByNameResults() override;
    std::vector<std::shared_ptr<UIKinfoldDTO>> GetMatchmakingKinfolds() override;
    void OnClickKinfoldJoin(const std::string& kinfoldId) override;
    void OnClickKinfoldRequestJoin(const std::string& kinfoldId, const std::string& kinfoldName) override;
    void RefreshMatchmaking() override;
    int GetOutgoingApplicationsCount() override;
    // The same number as GetOutgoingApplicationsLimit, forwarded so that the two cannot drift
    // apart.
    int GetMaxNumberOfOutgoingApplications() override { return GetOutgoingApplicationsLimit(); }

private:
    foundation::ServiceWrapper<kinfold::IKinfoldService> m_kinfoldService;
    foundation::ServiceWrapper<IUIService> m_uiService;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messenger;
    // The rejected ids from the latest GetOutgoingApplications. ClearApplication takes single ids
    // out, and closing the screen empties the list.
    std::vector<std::string> m_seenRejectedApplicationsIds;
};

// A kinfold found by name or proposed by the server, with a button to join it or to apply.
class KinfoldSearchResultPill : public engine::UiComponent {
public:
    static void Describe(engine::Fields<KinfoldSearchResultPill>& fields);

    // An applied kinfold says so in place of its buttons, until the answer.
    void SetUp(std::shared_ptr<UIKinfoldDTO> kinfold, std::function<void(const std::string&)> onJoin,
               std::function<void(const std::string&, const std::string&)> onRequestJoin,
               std::optional<size_t> crestColor = std::nullopt, bool applied = false);
    // Null until the first SetUp.
    const std::shared_ptr<UIKinfoldDTO>& kinfold() const { return m_kinfold; }
    // The screen asks this of the template, before any pill is cloned, to spread colours over all
    // rows. A pill without a crest answers 0.
    size_t crestColorCount() const { return m_crest ? m_crest->colorCount() : 0; }

private:
    void Refresh();

    engine::Ref<engine::Text> m_nameLabel;
    engine::Ref<engine::Text> m_membersLabel;
    engine::Ref<engine::Button> m_joinButton;
    engine::Ref<engine::Button> m_requestJoinButton;
    engine::Ref<engine::SceneObject> m_appliedLabel;
    engine::Ref<KinfoldCrest> m_crest;
    // No value means that the caller chose no colour; the crest receives it like that.
    std::optional<size_t> m_crestColor;
    std::shared_ptr<UIKinfoldDTO> m_kinfold;
    bool m_applied = false;
    // Lifetime of the click handlers from the latest SetUp. Renewing it lets a pill be set up
    // again without piling up handlers.
    Owner m_setUp;
};

// An application the player has sent, to withdraw while it waits or to clear once answered.
class KinfoldChangeRequestSentPill : public engine::UiComponent {
public:
    using Data = IKinfoldChangeSearchScreenController::KinfoldOutgoingApplicationData;
    static void Describe(engine::Fields<KinfoldChangeRequestSentPill>& fields);

    void SetUp(Data data, std::function<void(const std::string&)> onCancel,
               std::function<void(const std::string&)> onClear, std::optional<size_t> crestColor = std::nullopt);
    size_t crestColorCount() const { return m_crest ? m_crest->colorCount() : 0; }

private:
    engine::Ref<engine::Text> m_nameLabel;
    engine::Ref<engine::SceneObject> m_cancelGroup;
    engine::Ref<engine::Button> m_cancelButton;
    engine::Ref<engine::SceneObject> m_clearGroup;
    engine::Ref<engine::Button> m_clearButton;
    engine::Ref<KinfoldCrest> m_crest;
    // Kept as a member because the click handlers read the id from it when pressed, not when they
    // are added.
    Data m_data;
    // Renewed by each SetUp, with the same role as in the result pill.
    Owner m_setUp;
};

// Finding another kinfold: the applications sent, a search by name and the server's proposals, one section open at a
// time. Its cover stays while a refresh or search that a button asked for is unanswered.
class KinfoldChangeSearchScreen : public Screen, public foundation::IMessageListener {
public:
    static inline const device::AddressReference& s_address = device::AddressReferences::Moulds::UI::Screens::
        KinfoldManagement::KinfoldChange::KinfoldChangeSearchKinfold::PF_KinfoldChangeSearchScreen;

    // NA stands for no open section, the state after a click on the title of the open one.
    enum class Section : int32_t { Applications = 0, SearchKinfold = 1, Matchmaking = 2, NA = 3 };

    static void Describe(engine::Fields<KinfoldChangeSearchScreen>& fields);

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;
    // These three take no argument so that Describe can register them as operations; each passes
    // its own section on.
    void OnClickSectionApplications() { OnClickSectionTitle(Section::Applications); }
    void OnClickSectionSearchKinfold() { OnClickSectionTitle(Section::SearchKinfold); }
    void OnClickSectionMatchmacking() { OnClickSectionTitle(Section::Matchmaking); }
    void OnClickSectionTitle(Section section);
    void OnClickRefreshApplications();
    void OnClickSearchButton();
    void OnClickRefreshMatchmakingButton();
    void OnClickCreate();
    void OnClickBack();
    void OnClickKinfoldJoin(const std::string& kinfoldId);
    void OnClickKinfoldRequestJoin(const std::string& kinfoldId, const std::string& kinfoldName);
    // Neither this nor OnClickClear rebuilds the screen. The row changes at the next rebuild, such
    // as the one that ApplicationsKinfoldOutgoingUpdated sets off.
    void OnClickCancel(const std::string& kinfoldId) { m_controller->CancelApplication(kinfoldId); }
    void OnClickClear(const std::string& kinfoldId) { m_controller->ClearApplication(kinfoldId); }

    Section activeSection() const { return m_activeSection; }
    // True while at least one of the three flags is up.
    bool isWaiting() const;

private:
    void LoadController() override;
    void OnInitialize() override;
    void OnGetFocus() override;
    void OnClose() override;
    void OnRefresh() override;

    void ShowResults(const std::vector<std::shared_ptr<UIKinfoldDTO>>& rows, engine::Transform& container,
                     const engine::Ref<engine::SceneObject>& emptyResults, KinfoldSectionTitle& title);
    // Opens a section without ever folding it, for buttons that need their section in view.
    void Activate(Section section);
    // Brings the cover and the matchmaking button in line with the flags; each method that writes
    // a flag has to call it afterwards.
    void UpdateOverlay();
    std::string Localise(const std::string& tid, std::vector<std::string> replacements = {}) const;

    // The search is open at first. OnClose does not reset this, so the same screen object keeps
    // the player's last choice.
    Section m_activeSection = Section::SearchKinfold;
    // The kinfolds whose answer the player awaits, as of the last rebuild.
    std::vector<std::string> m_pendingApplications;
    // Each flag goes up just before a button's request and comes down with its own message or at
    // closing. The first requests, sent from OnInitialize, raise none.
    bool m_waitingApplicationsResults = false;
    bool m_waitingSearchResults = false;
    bool m_waitingMatchmakingResults = false;
    // Set by LoadController and used without a null test, also by the inline handlers above.
    std::shared_ptr<IKinfoldChangeSearchScreenController> m_controller;
    engine::Ref<KinfoldSectionTitle> m_applicationsSection;
    engine::Ref<KinfoldSectionTitle> m_kinfoldSearchSection;
    engine::Ref<KinfoldSectionTitle> m_matchmakingSection;
    engine::Ref<engine::Transform> m_applicationsPillsContainer;
    engine::Ref<engine::Transform> m_kinfoldSearchPillsContainer;
    engine::Ref<engine::Transform> m_matchmakingPillsContainer;
    // The templates are cloned for each row and also asked for their crest colour count, so they
    // are needed even before the first pill exists.
    engine::Ref<KinfoldChangeRequestSentPill> m_requestSentPillTemplate;
    engine::Ref<KinfoldSearchResultPill> m_resultPillTemplate;
    engine::Ref<engine::InputField> m_searchInputBox;
    engine::Ref<engine::Text> m_applicationsSentCount;
    engine::Ref<engine::SceneObject> m_outgoingEmptyResults;
    engine::Ref<engine::SceneObject> m_searchEmptyResults;
    engine::Ref<engine::SceneObject> m_matchmakingEmptyResults;
    engine::Ref<engine::Button> m_refreshMatchmakingButton;
    engine::Ref<engine::SceneObject> m_loadingOverlay;
    bool m_useMockData = false;
    std::shared_ptr<engine::Asset> m_mockModel;
    // Keep this list in step with the branches of OnBroadcastMessage. A name missing here is not
    // subscribed to, so its flag would stay up until the screen closes; a name without a branch
    // there is ignored. Listening runs from gaining focus to closing.
    MessageSubscriptions m_events{this,
                                  {foundation::MessengerEvents::ApplicationsKinfoldOutgoingUpdated,
                                   foundation::MessengerEvents::KinfoldsFoundInMatchmakingUpdated,
                                   foundation::MessengerEvents::KinfoldSearchByNameFinished}};
};

}  // namespace kinfolds::ui
