/*
 * Declares the screen of received invitations, the pill that shows one of them and the controller
 * behind both. The screen clones a pill for each invitation and passes it callbacks, so the pill
 * knows nothing of the controller. The controller returns the list already held, while a refresh
 * merely sends a request whose answer comes as a message. Listening lasts from opening to closing.
 */
#pragma once

#include "device/assets/address_references.h"
#include "engine/ui/text/text.h"
#include "foundation/messaging/messenger_events.h"
#include "ui/framework/screens/message_subscriptions.h"
#include "ui/framework/screens/screen.h"
#include "ui/screens/kinfold/kinfold_widgets.h"

namespace kinfolds::ui {

class IKinfoldChangeInvitationsScreenController {
public:
    // What a row needs: the id that accepting and rejecting are keyed by, and the name to display.
    struct KinfoldIncomingInvitationData {
        std::string kinfoldId;
        std::string kinfoldName;
    };

    virtual ~IKinfoldChangeInvitationsScreenController() = default;

    // Despite the name, this reads the list at hand and sends nothing; RefreshIncomingInvitations
    // does the asking.
    virtual std::vector<KinfoldIncomingInvitationData> GetKinfoldIncomingInvitationsRequest() = 0;
    virtual void AcceptInvitation(const std::string& kinfoldId) = 0;
    virtual void RejectInvitation(const std::string& kinfoldId) = 0;
    virtual void RejectAllInvitations() = 0;
    virtual void RefreshIncomingInvitations() = 0;
};

class KinfoldChangeInvitationsScreenController : public IKinfoldChangeInvitationsScreenController {
public:
    std::vector<KinfoldIncomingInvitationData> GetKinfoldIncomingInvitationsRequest() override;
    void AcceptInvitation(const std::string& kinfoldId) override;
    void RejectInvitation(const std::string& kinfoldId) override;
    void RejectAllInvitations() override;
    void RefreshIncomingInvitations() override;

private:
    foundation::ServiceWrapper<kinfold::IKinfoldService> m_kinfoldService;
};

// An invitation that a kinfold has sent to the player.
class KinfoldChangeInvitationPill : public engine::UiComponent {
public:
    using Data = IKinfoldChangeInvitationsScreenController::KinfoldIncomingInvitationData;
    static void Describe(engine::Fields<KinfoldChangeInvitationPill>& fields);

    // The callbacks receive the kinfold id of the pill's invitation. Leaving out crestColor hands
    // the crest no chosen colour.
    void SetUp(Data data, std::function<void(const std::string&)> onAccept,
               std::function<void(const std::string&)> onReject, std::optional<size_t> crestColor = std::nullopt);
    // Asked of the template before any pill is made, so it must work on a pill that has not been
    // set up; 0 means there is no crest.
    size_t crestColorCount() const { return m_crest ? m_crest->colorCount() : 0; }

private:
    engine::Ref<engine::Text> m_nameLabel;
    engine::Ref<engine::Button> m_acceptButton;
    engine::Ref<engine::Button> m_denyButton;
    engine::Ref<KinfoldCrest> m_crest;
    Data m_incomingInvitationData;
    // Owns the button handlers of the current SetUp, apart from the pill itself, so they can be
    // renewed while the pill lives on.
    Owner m_setUp;
};

// The invitations the player has received. Accepting one moves the player into that kinfold.
class KinfoldChangeInvitationsScreen : public Screen, public foundation::IMessageListener {
public:
    static inline const device::AddressReference& s_address = device::AddressReferences::Moulds::UI::Screens::
        KinfoldManagement::KinfoldChange::KinfoldChangeInvitations::PF_KinfoldChangeInvitationsScreen;

    static void Describe(engine::Fields<KinfoldChangeInvitationsScreen>& fields);

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;
    // Asks no question first, unlike accepting.
    void OnClickRejectAll() { m_controller->RejectAllInvitations(); }
    void OnClickRefresh();
    void OnClickCreate();
    void OnClickBack();
    // Accepting takes the player out of their kinfold, so it asks first, as joining by the search does.
    void OnClickAccept(const std::string& kinfoldId);
    void OnClickReject(const std::string& kinfoldId) { m_controller->RejectInvitation(kinfoldId); }
    // Covers the list while an answer is awaited; the refresh puts it on, and a message or closing
    // takes it off.
    void ToggleLoadingOverlay(bool show) { m_loadingOverlay->SetActive(show); }

private:
    void LoadController() override;
    void OnInitialize() override;
    void OnOpen() override;
    void OnClose() override;
    void OnRefresh() override;

    std::shared_ptr<IKinfoldChangeInvitationsScreenController> m_controller;
    engine::Ref<engine::Transform> m_invitationsContainer;
    engine::Ref<engine::Text> m_invitationsCounter;
    // Cloned for each row and never filled in itself.
    engine::Ref<KinfoldChangeInvitationPill> m_invitationPillTemplate;
    engine::Ref<engine::SceneObject> m_loadingOverlay;
    engine::Ref<engine::SceneObject> m_emptyResults;
    bool m_useMockData = false;
    std::shared_ptr<engine::Asset> m_mockModel;
    // Started in OnOpen and stopped in OnClose. The first message redraws the list, the second
    // reports the end of a join.
    MessageSubscriptions m_events{this,
                                  {foundation::MessengerEvents::InvitationsKinfoldIncomingUpdated,
                                   foundation::MessengerEvents::KinfoldFinishedJoiningNewKinfold}};
};

}  // namespace kinfolds::ui
