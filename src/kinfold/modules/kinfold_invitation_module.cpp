/*
 * Sends, withdraws, accepts and rejects kinfold invitations, and keeps the two lists of them in
 * the player's record in step with the server. Outgoing() and Incoming() pair a list of the record
 * with its event for the other methods to use. The four player actions edit a list before the
 * server has answered, and a refresh later replaces the whole list with the server's. An accepted
 * invitation ends in OnAccepted, which switches the record to the new kinfold and main loop before
 * it tells listeners.
 */
#include "kinfold/modules/kinfold_invitation_module.h"

#include "content/tables/settings_kinfolds.h"
#include "kinfold/modules/kinfold_service_tracking.h"
#include "kinfolds/kinfoldsInvitationsActions.pb.h"

namespace kinfolds::kinfold {

using namespace rpc::kinfolds::invitations;
namespace Events = foundation::MessengerEvents;
namespace Actions = NetworkActionsNames::Kinfolds::Invitations;

// Built anew at each call around the record's own list, so nothing is cached here and the list is
// that of the record the context holds at that moment.
WatchedList<InvitationOutgoingKinfold> KinfoldInvitationModule::Outgoing() const {
    return {m_context, Record().outgoing, Events::InvitationsKinfoldOutgoingUpdated};
}

WatchedList<InvitationIncomingKinfold> KinfoldInvitationModule::Incoming() const {
    return {m_context, Record().incoming, Events::InvitationsKinfoldIncomingUpdated};
}

// A reply replaces the whole list. When the request fails, the held list stays as it was and is
// only announced, so that whoever waits for the event is not left waiting.
void KinfoldInvitationModule::SendRefreshOutgoingRequest() {
    // Static, so that the reply handler, which can run after this method has returned, may use it
    // without capturing it.
    static constexpr KinfoldContext::ErrorLines kLines{"SendGetOutgoingInvitationsRequest error. Error: {0}",
                                                       "SendGetOutgoingInvitationsRequest error: {0}"};
    const auto onReply = [this](const GetOutgoingResponse& reply) {
        Outgoing().Replace(reply.outgoinginvitations(),
                           InvitationOutgoingKinfold::ParseOutgoingKinfoldInvitationFromDTO, kLines.inReply);
    };
    m_context.Send(Actions::Outgoing, RequestAbout<GetOutgoingRequest>(m_context.record->kinfoldId()), kLines, onReply,
                   [this] { Outgoing().Announce(); });
    // Each list has its own first-time flag, so the first question about one does not use up the
    // flush of the other.
    m_context.FlushOnce(m_isFirstTimeAskingOutgoing);
}

// Unlike the outgoing question, this one names no kinfold: the request is empty, as the
// invitations belong to the player and not to a kinfold.
void KinfoldInvitationModule::SendRefreshIncomingRequest() {
    static constexpr KinfoldContext::ErrorLines kLines{"Kinfold Incoming Invitations error. Error: {0}",
                                                       "SendGetKinfoldTransfersRequest error: {0}"};
    const auto onReply = [this](const GetIncomingResponse& reply) {
        m_context.Notice(reply.error(), {{GetIncomingResponse::ERROR_KINFOLD_NOT_FOUND,
                                          "Cannot get incoming invitations. Team not found"}});
        // EMPTY is the error field's value for no error; it does not mean an empty list. With any
        // other value the held list is kept and only announced, so a refusal cannot wipe
        // invitations already shown.
        if (reply.error() != GetIncomingResponse::EMPTY) return Incoming().Announce();
        Incoming().Replace(reply.incominginvitations(),
                           InvitationIncomingKinfold::ParseIncomingKinfoldInvitationFromDTO, kLines.inReply);
    };
    m_context.Send(Actions::Incoming, {}, kLines, onReply, [this] { Incoming().Announce(); });
    m_context.FlushOnce(m_isFirstTimeAskingIncoming);
}

// Matches each receiver's id against the members in the record, so it finds only those whom the
// record already holds as members.
void KinfoldInvitationModule::ForgetMembers() {
    const auto isMember = [this](const InvitationOutgoingKinfold& sent) {
        return m_context.record->GetKinfoldMemberInstanceByUuid(sent.receiverId) != nullptr;
    };
    // Leaves early so that no event goes out when there is nothing to remove.
    if (std::ranges::none_of(GetOutgoing(), isMember)) return;
    // Walks a copy, since Remove changes the live list. The id handed to Remove also lies in the
    // copy, and so stays valid while the live entry goes.
    for (const InvitationOutgoingKinfold& sent : std::vector(GetOutgoing())) {
        if (isMember(sent)) Record().outgoing.Remove(sent.receiverId);
    }
    // Announced once after the loop: with five sent and two of them now members, two entries are
    // removed and this line runs a single time.
    Outgoing().Announce();
}

void KinfoldInvitationModule::ForgetAll() {
    if (!GetOutgoing().empty()) Outgoing().Clear();
}

// The first reason that applies is the one shown, so the order of the checks decides the wording:
// limit, duplicate, rights, full kinfold. They judge by the local record only; the server answers
// with errors of its own for the same cases.
const char* KinfoldInvitationModule::ReasonNotToInvite(const std::string& playerId) const {
    // The limit itself is already too many: with a limit of 10, nine sent invitations let a tenth
    // through, and ten refuse the next.
    if (Count(GetOutgoing()) >= m_context.gameSettings->GetSettingsKinfold().OutgoingInvitationsLimit())
        return "You have reached the limit of invitations you can send";
    // Invite relies on this check: its undo removes by player id, so a second entry for the same
    // player could not be told from the first.
    if (Record().outgoing.Has(playerId)) return "Already sent invitation to this player";
    const MemberPtr player = m_context.ThePlayer();
    // A player who is not found among the members counts as Empty, and is refused like anyone
    // without rights.
    const KinfoldPrivilegesRole role = player ? player->privilegesRole : KinfoldPrivilegesRole::Empty;
    if (role != KinfoldPrivilegesRole::Admin && role != KinfoldPrivilegesRole::Master)
        return "Cannot send invitation. You are not master";
    return m_context.record->IsKinfoldFull() ? "Cannot send invitation. Team is full" : nullptr;
}

// Puts the invitation on the list as pending at once. A refusal and a failed request both run the
// same undo, which takes it off again.
void KinfoldInvitationModule::Invite(std::string playerId, std::string playerName) {
    if (const char* reason = ReasonNotToInvite(playerId)) return m_context.Notice(reason);
    // The id is copied because the undo and the request below still need it; the name is not used
    // again and can be moved.
    Outgoing().Add({playerId, InvitationStatus::PENDING, {std::move(playerName)}});

    const auto undo = [this, playerId] { Outgoing().Remove(playerId); };
    const auto onReply = [this, undo](const InviteResponse& reply) {
        // The entry is taken back before the notice is raised, for every error, including those
        // without a wording in the table below.
        if (reply.error() != InviteResponse::EMPTY) undo();
        m_context.Notice(
            reply.error(),
            {{InviteResponse::ERROR_PLAYER_ALREADY_IN_KINFOLD,
              "Cannot send an invitation. Player are already is this team"},
             {InviteResponse::ERROR_DO_NOT_EXIST, "Cannot send an invitation. Player does not exist"},
             {InviteResponse::ERROR_IS_FULL, "Cannot send an invitation. Team is already full"},
             {InviteResponse::ERROR_PLAYER_NOT_ADMIN, "Cannot send an invitation. You don't have permission"},
             {InviteResponse::ERROR_INVITE_ALREADY_SENT,
              "Cannot send an invitation. The team have are already sent an invitation to this player"},
             {InviteResponse::ERROR_SENT_INVITE_LIMIT_MET,
              "Cannot send an invitation. You have reach the sent invitations limit"}});
    };
    m_context.Send(Actions::Invite, RequestAbout<InviteRequest>(m_context.record->kinfoldId(), playerId),
                   {"Invite to join error. Error: {0}", "SendInviteToJoinRequest error: {0}"}, onReply, undo);
}

// Passes Send no undo: when the server refuses, the player gets a notice and the entry stays off
// the list until a refresh brings it back.
void KinfoldInvitationModule::Cancel(std::string playerId) {
    constexpr const char* kError = "Cancel Outgoing Kinfold Invitation error: {0}";
    Outgoing().Remove(playerId);
    m_context.Send(
        Actions::Cancel, RequestAbout<CancelRequest>(m_context.record->kinfoldId(), playerId), {kError, kError},
        [this](const CancelResponse& reply) {
            m_context.Notice(
                reply.error(),
                {{CancelResponse::ERROR_PLAYER_NOT_ADMIN, "Cannot cancel invitation. You are not admin"},
                 {CancelResponse::ERROR_PLAYER_NOT_FOUND, "Cannot cancel invitation. Player not found"},
                 {CancelResponse::ERROR_INVITATION_NOT_FOUND, "Cannot cancel invitation. Invitation not found"},
                 {CancelResponse::ERROR_COULD_NOT_CANCEL, "Cannot cancel invitation. Could not cancel"}});
        });
    // Announced here and not in the reply handler, so listeners need not wait for the server's
    // answer.
    Outgoing().Announce();
}

void KinfoldInvitationModule::Accept(std::string kinfoldId) {
    foundation::LogChannels::ToDo().LogInformation(
        "[Kinfold Invitation] Check that I'm not the last member of the kinfold before leaving");
    // Gone from the list whatever the answer will be; a refusal brings a notice but does not put
    // the invitation back.
    Incoming().Remove(kinfoldId);
    const auto onReply = [this](const AcceptResponse& reply) {
        // Only this branch moves the player. The notices below are for refusals, which leave the
        // kinfold in the record as it is.
        if (reply.errors() == AcceptResponse::EMPTY) return OnAccepted(reply);
        m_context.Notice(
            reply.errors(),
            {{AcceptResponse::ERROR_IS_FULL, "Cannot Accept invitation. The team is full"},
             {AcceptResponse::ERROR_INVITATION_NOT_EXIST, "Cannot Accept invitation. Invitation does not exist"},
             {AcceptResponse::ERROR_INVITATION_NOT_PENDING, "Cannot Accept invitation. Invitation not pending"},
             {AcceptResponse::ERROR_KINFOLD_NOT_FOUND, "Cannot Accept invitation. Team does not exist"},
             {AcceptResponse::ERROR_PLAYER_KINFOLD_NOT_FOUND, "Cannot Accept invitation. Team not found"},
             {AcceptResponse::ERROR_PLAYER_MEMBER_NOT_FOUND, "Cannot Accept invitation. Player not found"},
             {AcceptResponse::ERROR_COULD_NOT_ACCEPT, "Cannot Accept invitation. Could not Accept"}});
    };
    m_context.Send(Actions::Accept, RequestAbout<AcceptRequest>(kinfoldId),
                   {"Accept Invitation Invitations error. Error: {0}", "SendAcceptInvitationRequest error: {0}"},
                   onReply);
    // Flushed at once, unlike Invite, Cancel and Reject, which leave their request to the next
    // flush.
    m_context.network->FlushGameActions();
}

void KinfoldInvitationModule::OnAccepted(const AcceptResponse& reply) {
    // Tracking runs inside Handle so that a failure there is logged and does not stop the player
    // from being moved.
    KinfoldContext::Handle("Could not send KinfoldJoined tracking: {0}", [&] {
        m_tracking.SendKinfoldJoined(reply.kinfold(), reply.mainloop(), KinfoldServiceTracking::JoinType::Invitation);
    });
    // When the switch does not succeed, neither the notice nor the event may follow, since both
    // say that the player has moved.
    if (!m_context.SetNewKinfoldAndMainLoop(reply.kinfold(), reply.mainloop())) return;
    m_context.Notice("The changing winds have moved you to another team");
    // Comes last, so that listeners who read the record find the new kinfold there. The event
    // carries the new kinfold's id.
    m_context.Broadcast(Events::KinfoldFinishedJoiningNewKinfold, reply.kinfold().publicinfo().id());
}

// Like Cancel, removes first and has no undo; an error only leads to a notice.
void KinfoldInvitationModule::Reject(std::string kinfoldId) {
    Incoming().Remove(kinfoldId);
    const auto onReply = [this](const RejectResponse& reply) {
        m_context.Notice(
            reply.error(),
            {{RejectResponse::ERROR_INVITATION_NOT_FOUND, "Cannot reject invitation. Invitation does not exist"},
             {RejectResponse::ERROR_KINFOLD_NOT_FOUND, "Cannot reject invitation. Team does not exist"},
             {RejectResponse::ERROR_COULD_NOT_REJECT, "Cannot reject invitation. Could not reject"}});
    };
    m_context.Send(Actions::Reject, RequestAbout<RejectRequest>(kinfoldId),
                   {"Reject Invitation Invitations error. Error: {0}", "SendRejectInvitationRequest error: {0}"},
                   onReply);
}

}  // namespace kinfolds::kinfold
