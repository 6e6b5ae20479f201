/*
 * Keeps the applications that the player has sent and those that the kinfold has received in step
 * with the server. Refreshes replace a whole list by the server's answer, while applying,
 * cancelling, clearing, accepting and rejecting change the local list first and send the request
 * afterwards. A refused application is taken back out, but an entry removed here is not put back
 * on refusal. WatchIncoming refreshes the received list for a player who leads and has newcomers
 * announced.
 */
#include "kinfold/modules/kinfold_application_module.h"

#include "content/tables/settings_kinfolds.h"
#include "kinfolds/kinfoldsApplicationsActions.pb.h"

namespace kinfolds::kinfold {

using namespace rpc::kinfolds::applications;
namespace Actions = NetworkActionsNames::Kinfolds::Applications;

// Built anew around the record's list on each call, so nothing is cached here; the message paired
// with it tells which direction has changed.
WatchedList<ApplicationOutgoingKinfold> KinfoldApplicationModule::Outgoing() const {
    return {m_context, Record().outgoing, foundation::MessengerEvents::ApplicationsKinfoldOutgoingUpdated};
}

WatchedList<ApplicationIncomingKinfold> KinfoldApplicationModule::Incoming() const {
    return {m_context, Record().incoming, foundation::MessengerEvents::ApplicationsKinfoldIncomingUpdated};
}

void KinfoldApplicationModule::SendRefreshOutgoingRequest() {
    // Static, so the reply handler can use it without a capture and after this method has
    // returned.
    static constexpr KinfoldContext::ErrorLines kLines{"SendGetOutgoingApplicationsRequest error. Error: {0}",
                                                       "SendGetOutgoingApplicationsRequest error: {0}"};
    const auto onReply = [this](const GetOutgoingResponse& reply) {
        Outgoing().Replace(reply.outgoingapplications(),
                           ApplicationOutgoingKinfold::ParseOutgoingKinfoldApplicationFromDTO, kLines.inReply);
    };
    m_context.Send(Actions::Outgoing, {}, kLines, onReply, [this] { Outgoing().Announce(); });
    m_context.FlushOnce(m_isFirstTimeAskingOutgoing);
}

void KinfoldApplicationModule::SendRefreshIncomingRequest() {
    AskIncoming(false);
}

void KinfoldApplicationModule::AskIncoming(bool tellNewcomers) {
    static constexpr KinfoldContext::ErrorLines kLines{"Kinfold Incoming Applications error. Error: {0}",
                                                       "SendGetKinfoldTransfersRequest error: {0}"};
    // Both handlers below clear this flag. WatchIncoming sends nothing while it is set, so a path
    // that left it set would stop the watch from asking again.
    m_isAskingIncoming = true;
    const auto onReply = [this, tellNewcomers](const GetIncomingResponse& reply) {
        m_isAskingIncoming = false;
        // A copy taken before Replace, which overwrites the list; without it no newcomer could be
        // told from an earlier applicant.
        const std::vector<ApplicationIncomingKinfold> before = GetIncoming();
        Incoming().Replace(reply.incomingapplications(),
                           ApplicationIncomingKinfold::ParseIncomingKinfoldApplicationFromDTO, kLines.inReply);
        if (tellNewcomers) AnnounceNewcomers(before);
    };
    m_context.Send(Actions::Incoming, RequestAbout<GetIncomingRequest>(m_context.record->kinfoldId()), kLines, onReply,
                   [this] {
                       m_isAskingIncoming = false;
                       Incoming().Announce();
                   });
    m_context.FlushOnce(m_isFirstTimeAskingIncoming);
}

void KinfoldApplicationModule::WatchIncoming() {
    const MemberPtr player = m_context.ThePlayer();
    const bool leads = player && (player->privilegesRole == KinfoldPrivilegesRole::Admin ||
                                  player->privilegesRole == KinfoldPrivilegesRole::Master);
    if (leads && !m_isAskingIncoming) AskIncoming(true);
    // A player who no longer leads keeps none of the applications received while leading, nor their dot.
    if (!leads && !GetIncoming().empty()) Incoming().Clear();
}

void KinfoldApplicationModule::AnnounceNewcomers(const std::vector<ApplicationIncomingKinfold>& before) {
    // Before the introduction the applicants enter the list without a notice. They are no longer
    // new at the next call, so the flag remembers that they are owed one.
    if (!m_context.ui->IsKinfoldIntroduced()) {
        m_heldBack = true;
        return;
    }
    std::vector<std::string> names;
    for (const ApplicationIncomingKinfold& application : GetIncoming()) {
        const bool known = std::ranges::any_of(before, [&](const ApplicationIncomingKinfold& earlier) {
            return earlier.senderId == application.senderId;
        });
        // With one applicant known from before and a second one new, both pending, just the new
        // one is named. After a held-back call both are taken, and the notice gives the number 2.
        // Applications in another state are passed over.
        if ((m_heldBack || !known) && application.status == ApplicationStatus::PENDING)
            names.push_back(application.playerTransferData.playerName);
    }
    m_heldBack = false;
    if (names.size() == 1) m_context.Notice(Format("{0} asks to join your kinfold", names.front()));
    if (names.size() > 1) m_context.Notice(Format("{0} players ask to join your kinfold", names.size()));
}

void KinfoldApplicationModule::Apply(std::string kinfoldId, std::string kinfoldName) {
    // Counts entries of any status, not just pending ones. At a limit of 5, the fifth application
    // still goes through and the sixth is turned away.
    if (Count(GetOutgoing()) >= m_context.gameSettings->GetSettingsKinfold().OutgoingApplicationsLimit()) {
        return m_context.Notice("You have reached the limit of applications you can send");
    }
    // Add would replace an entry of the same id, and the undo of a refused second application
    // would then delete the first one.
    if (Record().outgoing.Has(kinfoldId)) return m_context.Notice("Already sent application to this team");
    Outgoing().Add({kinfoldId, ApplicationStatus::PENDING, {std::move(kinfoldName)}});

    const auto undo = [this, kinfoldId] { Outgoing().Remove(kinfoldId); };
    const auto onReply = [this, undo](const ApplyResponse& reply) {
        if (reply.errors() != ApplyResponse::EMPTY) undo();
        m_context.Notice(
            reply.errors(),
            {{ApplyResponse::ERROR_IS_FULL, "Cannot send an application. Team is already full"},
             {ApplyResponse::ERROR_DO_NOT_EXISTS, "Cannot send an application. Team not longer exist"},
             {ApplyResponse::ERROR_PLAYER_ALREADY_EXISTS, "Cannot send an application. You are already in this team"},
             {ApplyResponse::ERROR_APPLY_ALREADY_SENT,
              "Cannot send an application. You are already sent and application to this team"},
             {ApplyResponse::ERROR_SENT_APPLY_LIMIT_MET,
              "Cannot send an application. You have reach the sent applications limit"},
             {ApplyResponse::ERROR_RECEIVED_APPLY_LIMIT_MET,
              "Cannot send an application. Team has reach the limit of applications it can received"}});
    };
    m_context.Send(Actions::Apply, RequestAbout<ApplyRequest>(kinfoldId),
                   {"Apply to join error. Error: {0}", "SendApplyToJoinRequest error: {0}"}, onReply, undo);
}

// The server ends the player's other applications as they join, so the list is asked for again where it held any.
void KinfoldApplicationModule::OnJoined(const std::string& kinfoldId) {
    // Clear takes the joined kinfold's entry out first, so if it was the only one, the list is
    // empty below and no refresh is sent.
    if (Record().outgoing.Has(kinfoldId)) Clear(kinfoldId);
    if (!GetOutgoing().empty()) SendRefreshOutgoingRequest();
}

// The id comes by value: a reference into the list entry would dangle once Remove has erased it,
// and the request needs the id after that. A refusal brings a notice but not the entry, which
// returns when a refresh lists it.
void KinfoldApplicationModule::Cancel(std::string kinfoldId) {
    constexpr const char* kError = "Cancel Outgoing Kinfold Application error: {0}";
    Outgoing().Remove(kinfoldId);
    m_context.Send(
        Actions::Cancel, RequestAbout<CancelRequest>(kinfoldId), {kError, kError}, [this](const CancelResponse& reply) {
            m_context.Notice(reply.error(), {{CancelResponse::ERROR_KINFOLD_NOT_FOUND,
                                              "Cannot cancel application. Team does not exist"},
                                             {CancelResponse::ERROR_COULD_NOT_CANCEL, "Cannot cancel application."}});
        });
    Outgoing().Announce();
}

// Follows the same path as Cancel under another action, by-value id included.
void KinfoldApplicationModule::Clear(std::string kinfoldId) {
    constexpr const char* kError = "Clear Kinfold Application Request response error: {0}";
    Outgoing().Remove(kinfoldId);
    m_context.Send(
        Actions::Clear, RequestAbout<ClearRequest>(kinfoldId), {kError, kError}, [this](const ClearResponse& reply) {
            m_context.Notice(reply.error(),
                             {{ClearResponse::ERROR_COULD_NOT_CLEAR, "Could not clear application"},
                              {ClearResponse::ERROR_KINFOLD_NOT_FOUND, "Could not clear application. Team not found"}});
        });
    Outgoing().Announce();
}

void KinfoldApplicationModule::Accept(std::string playerId) {
    // Asked before the removal, so a full kinfold keeps the application in its list. Slots decide,
    // so a kinfold can be full with fewer members than MaxMembers.
    if (m_context.record->IsKinfoldFull())
        return m_context.Notice("Cannot accept new members because the team is full");
    Incoming().Remove(playerId);
    const auto onReply = [this](const AcceptResponse& reply) {
        // The member is not added by hand: the reply brings the kinfold and the main loop, and the
        // good news waits until SetNewKinfoldAndMainLoop answers true.
        if (reply.errors() == AcceptResponse::EMPTY &&
            m_context.SetNewKinfoldAndMainLoop(reply.kinfold(), reply.mainloop()))
            m_context.Notice("New member added");
        m_context.Notice(
            reply.errors(),
            {{AcceptResponse::ERROR_PLAYER_NOT_ADMIN, "Cannot Accept application. You are not admin"},
             {AcceptResponse::ERROR_IS_FULL, "Cannot Accept application. Your team is full"},
             {AcceptResponse::ERROR_KINFOLD_NOT_FOUND, "Cannot Accept application. Team does not exist"},
             {AcceptResponse::ERROR_APPLICATION_NOT_FOUND, "Cannot Accept application. Application does not exist"},
             {AcceptResponse::ERROR_COULD_NOT_ACCEPT, "Cannot Accept application. Could not accept"},
             {AcceptResponse::ERROR_APPLICATION_NOT_PENDING, "Cannot Accept application. Application not pending"},
             {AcceptResponse::ERROR_PLAYER_NOT_FOUND, "Cannot Accept application. Player not found"},
             {AcceptResponse::ERROR_PLAYER_KINFOLD_NOT_FOUND, "Cannot Accept application. Team not found"}});
    };
    // No undo is passed, so a refused application stays off the local list until a refresh brings
    // it back.
    m_context.Send(Actions::Accept, RequestAbout<AcceptRequest>(m_context.record->kinfoldId(), playerId),
                   {"Accept Application Applications error. Error: {0}", "SendAcceptApplicationRequest error: {0}"},
                   onReply);
    m_context.network->FlushGameActions();
}

void KinfoldApplicationModule::Reject(std::string playerId) {
    // The entry goes at once, and a refusal produces a notice without restoring it. Unlike Accept,
    // this does not call FlushGameActions.
    Incoming().Remove(playerId);
    const auto onReply = [this](const RejectResponse& reply) {
        m_context.Notice(
            reply.error(),
            {{RejectResponse::ERROR_KINFOLD_NOT_FOUND, "Cannot reject application. Team does not exist"},
             {RejectResponse::ERROR_PLAYER_NOT_ADMIN, "Cannot reject application. You are not admin"},
             {RejectResponse::ERROR_APPLICATION_NOT_FOUND, "Cannot reject application. Application does not exist"},
             {RejectResponse::ERROR_COULD_NOT_REJECT, "Cannot reject application. Could not reject"}});
    };
    m_context.Send(Actions::Reject, RequestAbout<RejectRequest>(m_context.record->kinfoldId(), playerId),
                   {"Reject Application Applications error. Error: {0}", "SendRejectApplicationRequest error: {0}"},
                   onReply);
}

}  // namespace kinfolds::kinfold
