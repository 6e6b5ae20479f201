/*
 * Handles the two ways into a kinfold: a player applies and the leader answers, or the leader
 * invites and the player answers. Both are Proposal records that name a kind, a kinfold and a
 * player, and both go through the shared helpers, which work out expiry on reading instead of
 * writing it back. An application that the leader answers is kept with its new status for the
 * applicant to see and clear, while an answered invitation is removed. The handlers make their
 * checks first and touch the store or the roster last.
 */
#include "base/collections.h"
#include "kinfolds/kinfoldsApplicationsActions.pb.h"
#include "kinfolds/kinfoldsInvitationsActions.pb.h"
#include "server/actions/action_handlers.h"
#include "server/game/roster.h"
#include "server/game/settings.h"

namespace kinfolds::server {
namespace {

using Kind = Proposal::Kind;
using Status = Proposal::Status;

// How many pending ones a kinfold or a player can be sent at most. Others send them, so without a bound anyone could
// make another's list, and every reply that carries it, as long as they liked.
constexpr int kMostApplicationsReceived = 50;
// Invite checks this for the invited player, and Apply checks the one above for the kinfold
// applied to.
constexpr int kMostInvitationsReceived = 50;

// A proposal stores when it was sent, not when it ends, so a change to these settings also moves
// the end of those already sent.
int LifespanSecs(const ActionContext& context, Kind kind) {
    const auto& settings = KinfoldSettings(context);
    return kind == Kind::Application ? settings.ApplicationLifespanSecs() : settings.InvitationLifespanSecs();
}

// Those that have outlived their lifespan read as expired, and those overtaken by events as accepted.
std::vector<Proposal> Current(ActionContext& context, Kind kind, const std::string& kinfoldId,
                              const std::string& playerId) {
    const int lifespan = LifespanSecs(context, kind);
    // This vector is a copy. The statuses set below serve the caller of this function and do not
    // reach the store.
    std::vector<Proposal> proposals = context.store.Proposals(kind, kinfoldId, playerId);
    for (Proposal& proposal : proposals) {
        // An answered proposal keeps its status however old it is: a rejected one does not turn
        // into an expired one.
        if (proposal.status != Status::Pending) continue;
        // The end itself counts as expired. With a lifespan of 3600 seconds, one sent at 12:00:00
        // is pending at 12:59:59 and expired at 13:00:00.
        if (context.now >= proposal.sentAt.AddSeconds(lifespan)) proposal.status = Status::Expired;
        // Tested after expiry and without an else, so membership wins: an expired proposal whose
        // player is in that kinfold reads as accepted.
        if (context.store.GetPlayer(proposal.playerId).kinfold_id() == proposal.kinfoldId)
            proposal.status = Status::Accepted;
    }
    return proposals;
}

// Filters on the status that Current works out, so expired and overtaken proposals drop out even
// though the store still has them as pending.
std::vector<Proposal> Pending(ActionContext& context, Kind kind, const std::string& kinfoldId,
                              const std::string& playerId) {
    std::vector<Proposal> proposals = Current(context, kind, kinfoldId, playerId);
    std::erase_if(proposals, [](const Proposal& proposal) { return proposal.status != Status::Pending; });
    return proposals;
}

// Needs both ids and finds nothing when either is empty, because a lookup by one id could match
// several proposals and the first would pass for the one meant. What it finds need not be pending,
// so callers test that themselves.
std::optional<Proposal> FindOne(ActionContext& context, Kind kind, const std::string& kinfoldId,
                                const std::string& playerId) {
    if (kinfoldId.empty() || playerId.empty()) return std::nullopt;
    const std::vector<Proposal> found = Current(context, kind, kinfoldId, playerId);
    return found.empty() ? std::nullopt : std::optional(found[0]);
}

// Those pending and within their lifespan, without reading each player: one that events overtook still counts until it
// is answered or expires, which only makes a bound on them tighter.
int CountPending(ActionContext& context, Kind kind, const std::string& kinfoldId, const std::string& playerId) {
    const int lifespan = LifespanSecs(context, kind);
    return static_cast<int>(
        std::ranges::count_if(context.store.Proposals(kind, kinfoldId, playerId), [&](const Proposal& proposal) {
            // The exact opposite of the expiry test in Current. Change both together, or a
            // proposal could count here and yet be listed as expired.
            return proposal.status == Status::Pending && context.now < proposal.sentAt.AddSeconds(lifespan);
        }));
}

// A missing proposal counts as not pending. Callers that answer differently for missing and for
// settled ones must therefore test for presence first.
bool IsPending(const std::optional<Proposal>& proposal) {
    return proposal && proposal->status == Status::Pending;
}

// Both halves are needed: the roster built from the context is that of the caller's own kinfold,
// so leading it says nothing about another kinfold named in the request.
bool CallerLeads(ActionContext& context, const std::string& kinfoldId) {
    return kinfoldId == context.Caller().kinfold_id() && Roster(context).IsLeader(context.callerId);
}

// Takes a copy, changes its status and writes the whole record back, so the sending time stays as
// it was.
void Settle(ActionContext& context, Proposal proposal, Status status) {
    proposal.status = status;
    context.store.PutProposal(proposal);
}

// Serves the entry types of both kinds, which must share the field names used here. It reads a
// player and a kinfold for each proposal, so its cost grows with the length of the list.
template <class Entry>
void ListInto(pb::RepeatedPtrField<Entry>* entries, ActionContext& context, const std::vector<Proposal>& proposals) {
    for (const Proposal& proposal : proposals) {
        Entry& entry = *entries->Add();
        entry.mutable_player()->set_uid(proposal.playerId);
        entry.mutable_player()->set_name(context.store.GetPlayer(proposal.playerId).name());
        *entry.mutable_kinfold() = Roster(context, context.store.GetKinfold(proposal.kinfoldId)).PublicInfo();
        *entry.mutable_sentat() = protocol::ToTimestamp(proposal.sentAt);
        // The number is passed on unchanged, so the values of Proposal::Status must match those of
        // the status enum in each entry type.
        entry.set_status(static_cast<decltype(entry.status())>(proposal.status));
    }
}

namespace applications {

using namespace rpc::kinfolds::applications;
// Each of the two namespaces has its own kKind, so the same helper call reads applications here
// and invitations further down.
constexpr Kind kKind = Kind::Application;

// For the leader, and limited to what can still be answered.
GetIncomingResponse Incoming(ActionContext& context, const GetIncomingRequest& request) {
    if (!CallerLeads(context, request.kinfoldid()))
        return WithStatus<GetIncomingResponse>(GetIncomingResponse::ERROR_PLAYER_NOT_ADMIN);
    GetIncomingResponse reply;
    ListInto(reply.mutable_incomingapplications(), context, Pending(context, kKind, request.kinfoldid(), ""));
    return reply;
}

// Uses Current and not Pending, so the player also sees which applications were rejected, accepted
// or have expired, and can then clear them.
GetOutgoingResponse Outgoing(ActionContext& context, const GetOutgoingRequest&) {
    GetOutgoingResponse reply;
    ListInto(reply.mutable_outgoingapplications(), context, Current(context, kKind, "", context.callerId));
    return reply;
}

// The order of the checks decides which error a client sees when several apply. Nothing is stored
// until they have all passed.
ApplyResponse Apply(ActionContext& context, const ApplyRequest& request) {
    records::Kinfold* kinfold = context.store.FindKinfold(request.kinfoldid());
    if (!kinfold) return WithStatus<ApplyResponse>(ApplyResponse::ERROR_DO_NOT_EXISTS);
    if (kinfold->id() == context.Caller().kinfold_id())
        return WithStatus<ApplyResponse>(ApplyResponse::ERROR_PLAYER_ALREADY_EXISTS);
    if (Roster(context, *kinfold).IsFull()) return WithStatus<ApplyResponse>(ApplyResponse::ERROR_IS_FULL);
    // Only a pending application stands in the way. After a rejection or an expiry the player may
    // apply to the same kinfold again.
    if (IsPending(FindOne(context, kKind, kinfold->id(), context.callerId)))
        return WithStatus<ApplyResponse>(ApplyResponse::ERROR_APPLY_ALREADY_SENT);
    // Counted before the new one is added: with a limit of 5, a player with 4 pending may send
    // another and one with 5 may not. Pending leaves out overtaken applications, so they do not
    // use up the player's allowance.
    if (Count(Pending(context, kKind, "", context.callerId)) >= KinfoldSettings(context).OutgoingApplicationsLimit()) {
        return WithStatus<ApplyResponse>(ApplyResponse::ERROR_SENT_APPLY_LIMIT_MET);
    }
    if (CountPending(context, kKind, kinfold->id(), "") >= kMostApplicationsReceived)
        return WithStatus<ApplyResponse>(ApplyResponse::ERROR_RECEIVED_APPLY_LIMIT_MET);
    context.store.PutProposal({kKind, kinfold->id(), context.callerId, Status::Pending, context.now});
    return {};
}

// The leader is the caller here and the applicant is the one in the request, so the roster comes
// from the context and the new member from the store.
AcceptResponse Accept(ActionContext& context, const AcceptRequest& request) {
    if (!CallerLeads(context, request.kinfoldid()))
        return WithStatus<AcceptResponse>(AcceptResponse::ERROR_PLAYER_NOT_ADMIN);
    const auto application = FindOne(context, kKind, request.kinfoldid(), request.uuid());
    if (!application) return WithStatus<AcceptResponse>(AcceptResponse::ERROR_APPLICATION_NOT_FOUND);
    if (!IsPending(application)) return WithStatus<AcceptResponse>(AcceptResponse::ERROR_APPLICATION_NOT_PENDING);
    Roster roster(context);
    // The kinfold may have filled up since the player applied. Refusing before Settle leaves the
    // application pending, so it can be accepted once there is room.
    if (roster.IsFull()) return WithStatus<AcceptResponse>(AcceptResponse::ERROR_IS_FULL);
    Settle(context, *application, Status::Accepted);
    roster.Admit(context.store.GetPlayer(request.uuid()));
    // Described from the same roster after Admit, so that the reply is built with the new member
    // in place.
    return roster.Describe<AcceptResponse>();
}

// The application is kept as rejected, not removed, which is how the applicant's outgoing list can
// show the outcome. A missing one and a settled one get the same answer.
RejectResponse Reject(ActionContext& context, const RejectRequest& request) {
    if (!CallerLeads(context, request.kinfoldid()))
        return WithStatus<RejectResponse>(RejectResponse::ERROR_PLAYER_NOT_ADMIN);
    const auto application = FindOne(context, kKind, request.kinfoldid(), request.uuid());
    if (!IsPending(application)) return WithStatus<RejectResponse>(RejectResponse::ERROR_APPLICATION_NOT_FOUND);
    Settle(context, *application, Status::Rejected);
    return {};
}

// The player's id comes from the context, so a caller can withdraw no one else's application. One
// that is no longer pending is left for Clear.
CancelResponse Cancel(ActionContext& context, const CancelRequest& request) {
    const auto application = FindOne(context, kKind, request.kinfoldid(), context.callerId);
    if (!IsPending(application)) return WithStatus<CancelResponse>(CancelResponse::ERROR_COULD_NOT_CANCEL);
    context.store.RemoveProposal(*application);
    return {};
}

ClearResponse Clear(ActionContext& context, const ClearRequest& request) {
    const auto application = FindOne(context, kKind, request.kinfoldid(), context.callerId);
    // The counterpart of Cancel: it removes only what is no longer pending. Presence is tested
    // separately because IsPending is also false for a missing application, which must not be
    // dereferenced below.
    if (!application || IsPending(application)) return WithStatus<ClearResponse>(ClearResponse::ERROR_COULD_NOT_CLEAR);
    context.store.RemoveProposal(*application);
    return {};
}

}  // namespace applications

namespace invitations {

using namespace rpc::kinfolds::invitations;
constexpr Kind kKind = Kind::Invitation;
// The invitations have no value of their own for an invited player who holds as many as allowed. The client takes any
// value past the named ones as a refusal: it withdraws the invitation and says nothing, which misleads less than the
// words of another refusal would.
constexpr auto kInviteeHoldsEnough = static_cast<InviteResponse::InviteErrors>(7);

// For the invited player, who sees only what can still be accepted.
GetIncomingResponse Incoming(ActionContext& context, const GetIncomingRequest&) {
    GetIncomingResponse reply;
    ListInto(reply.mutable_incominginvitations(), context, Pending(context, kKind, "", context.callerId));
    return reply;
}

// Unlike the outgoing applications, this list holds pending ones only, so an expired invitation
// simply disappears from it.
GetOutgoingResponse Outgoing(ActionContext& context, const GetOutgoingRequest& request) {
    if (!CallerLeads(context, request.kinfoldid()))
        return WithStatus<GetOutgoingResponse>(GetOutgoingResponse::ERROR_PLAYER_NOT_ADMIN);
    GetOutgoingResponse reply;
    ListInto(reply.mutable_outgoinginvitations(), context, Pending(context, kKind, request.kinfoldid(), ""));
    return reply;
}

InviteResponse Invite(ActionContext& context, const InviteRequest& request) {
    if (!CallerLeads(context, request.kinfoldid()))
        return WithStatus<InviteResponse>(InviteResponse::ERROR_PLAYER_NOT_ADMIN);
    const records::Player* player = context.store.FindPlayer(request.uuid());
    // A bot gets the same answer as an unknown id, so a bot cannot be invited.
    if (!player || player->is_bot()) return WithStatus<InviteResponse>(InviteResponse::ERROR_DO_NOT_EXIST);
    if (player->kinfold_id() == request.kinfoldid())
        return WithStatus<InviteResponse>(InviteResponse::ERROR_PLAYER_ALREADY_IN_KINFOLD);
    // The caller's own roster is the right one here, since CallerLeads has established that the
    // request names the caller's kinfold.
    if (Roster(context).IsFull()) return WithStatus<InviteResponse>(InviteResponse::ERROR_IS_FULL);
    if (IsPending(FindOne(context, kKind, request.kinfoldid(), player->id())))
        return WithStatus<InviteResponse>(InviteResponse::ERROR_INVITE_ALREADY_SENT);
    if (Count(Pending(context, kKind, request.kinfoldid(), "")) >=
        KinfoldSettings(context).OutgoingInvitationsLimit()) {
        return WithStatus<InviteResponse>(InviteResponse::ERROR_SENT_INVITE_LIMIT_MET);
    }
    // This last check concerns the invited player's list and not the sender's allowance. It uses
    // the cheaper count, which does not read a player for each invitation.
    if (CountPending(context, kKind, "", player->id()) >= kMostInvitationsReceived)
        return WithStatus<InviteResponse>(kInviteeHoldsEnough);
    context.store.PutProposal({kKind, request.kinfoldid(), player->id(), Status::Pending, context.now});
    return {};
}

// Here the caller is the one who joins. Holding a pending invitation is what entitles them to, so
// there is no check for a leader.
AcceptResponse Accept(ActionContext& context, const AcceptRequest& request) {
    const auto invitation = FindOne(context, kKind, request.kinfoldid(), context.callerId);
    if (!invitation) return WithStatus<AcceptResponse>(AcceptResponse::ERROR_INVITATION_NOT_EXIST);
    if (!IsPending(invitation)) return WithStatus<AcceptResponse>(AcceptResponse::ERROR_INVITATION_NOT_PENDING);
    // Built from the inviting kinfold, because a roster from the context alone would be that of
    // the kinfold the caller is in now.
    Roster roster(context, context.store.GetKinfold(request.kinfoldid()));
    if (roster.IsFull()) return WithStatus<AcceptResponse>(AcceptResponse::ERROR_IS_FULL);
    // Removed only once there is known to be room, so a full kinfold does not cost the player the
    // invitation.
    context.store.RemoveProposal(*invitation);
    roster.Admit(context.Caller());
    return roster.Describe<AcceptResponse>();
}

// Does not ask whether the invitation is pending, so the leader can also remove an expired one.
CancelResponse Cancel(ActionContext& context, const CancelRequest& request) {
    if (!CallerLeads(context, request.kinfoldid()))
        return WithStatus<CancelResponse>(CancelResponse::ERROR_PLAYER_NOT_ADMIN);
    const auto invitation = FindOne(context, kKind, request.kinfoldid(), request.uuid());
    if (!invitation) return WithStatus<CancelResponse>(CancelResponse::ERROR_INVITATION_NOT_FOUND);
    context.store.RemoveProposal(*invitation);
    return {};
}

// Removal is the whole answer: no rejected status is kept, and the invitation just leaves the
// kinfold's outgoing list.
RejectResponse Reject(ActionContext& context, const RejectRequest& request) {
    const auto invitation = FindOne(context, kKind, request.kinfoldid(), context.callerId);
    if (!invitation) return WithStatus<RejectResponse>(RejectResponse::ERROR_INVITATION_NOT_FOUND);
    context.store.RemoveProposal(*invitation);
    return {};
}

}  // namespace invitations
}  // namespace

// Both namespaces have an Incoming, Outgoing, Accept, Cancel and Reject, so the qualifier on each
// line must match on both sides.
void AddRecruitingActions(ActionHandlers& handlers) {
    namespace Names = NetworkActionsNames::Kinfolds;
    handlers.Add(Names::Applications::Incoming, applications::Incoming);
    handlers.Add(Names::Applications::Outgoing, applications::Outgoing);
    handlers.Add(Names::Applications::Apply, applications::Apply);
    handlers.Add(Names::Applications::Accept, applications::Accept);
    handlers.Add(Names::Applications::Reject, applications::Reject);
    handlers.Add(Names::Applications::Cancel, applications::Cancel);
    handlers.Add(Names::Applications::Clear, applications::Clear);
    handlers.Add(Names::Invitations::Incoming, invitations::Incoming);
    handlers.Add(Names::Invitations::Outgoing, invitations::Outgoing);
    handlers.Add(Names::Invitations::Invite, invitations::Invite);
    handlers.Add(Names::Invitations::Accept, invitations::Accept);
    handlers.Add(Names::Invitations::Cancel, invitations::Cancel);
    handlers.Add(Names::Invitations::Reject, invitations::Reject);
}

}  // namespace kinfolds::server
