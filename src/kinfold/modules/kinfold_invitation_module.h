#pragma once

#include "kinfold/modules/watched_list.h"

namespace kinfolds::kinfold {

class KinfoldServiceTracking;

// Invitations from both sides: those the kinfold has sent, and those the player has received. The lists are live, so
// copy one before walking it while changing it.
class IInvitationsModule {
public:
    virtual ~IInvitationsModule() = default;

    // Each broadcasts its list's event when it ends, in whatever way.
    virtual void SendRefreshOutgoingRequest() = 0;
    virtual void SendRefreshIncomingRequest() = 0;
    virtual const std::vector<InvitationOutgoingKinfold>& GetOutgoing() const = 0;
    virtual const std::vector<InvitationIncomingKinfold>& GetIncoming() const = 0;

    virtual void Invite(std::string playerId, std::string playerName) = 0;
    virtual void Cancel(std::string playerId) = 0;
    // Moves the player into the inviting kinfold.
    virtual void Accept(std::string kinfoldId) = 0;
    virtual void Reject(std::string kinfoldId) = 0;
};

// Changes its list first. Only a refused or lost invitation is taken back; the next refresh repairs the rest.
class KinfoldInvitationModule : public IInvitationsModule {
public:
    KinfoldInvitationModule(KinfoldContext& context, KinfoldServiceTracking& tracking)
        : m_context(context), m_tracking(tracking) {}

    void SendRefreshOutgoingRequest() override;
    void SendRefreshIncomingRequest() override;
    const std::vector<InvitationOutgoingKinfold>& GetOutgoing() const override { return Record().outgoing.All(); }
    const std::vector<InvitationIncomingKinfold>& GetIncoming() const override { return Record().incoming.All(); }
    void Invite(std::string playerId, std::string playerName) override;
    void Cancel(std::string playerId) override;
    void Accept(std::string kinfoldId) override;
    void Reject(std::string kinfoldId) override;

    // Those sent to players who have since come in are done, and leave the list.
    void ForgetMembers();
    // Those the kinfold sent that the player has left are no longer theirs.
    void ForgetAll();

private:
    PersistenceDataInvitations& Record() const { return m_context.record->invitationsPersistence(); }
    WatchedList<InvitationOutgoingKinfold> Outgoing() const;
    WatchedList<InvitationIncomingKinfold> Incoming() const;
    // Null when there is none.
    const char* ReasonNotToInvite(const std::string& playerId) const;
    void OnAccepted(const rpc::kinfolds::invitations::AcceptResponse& reply);

    KinfoldContext& m_context;
    KinfoldServiceTracking& m_tracking;
    bool m_isFirstTimeAskingOutgoing = true;
    bool m_isFirstTimeAskingIncoming = true;
};

}  // namespace kinfolds::kinfold
