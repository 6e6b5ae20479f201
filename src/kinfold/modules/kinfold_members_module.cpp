/*
 * Answers questions about the members of the player's kinfold and carries out what a master may do
 * to them. Promoting, demoting and changing the wanted roles alter the record first, then send the
 * request, and undo the change when the server refuses or the request fails. Kicking instead waits
 * for the reply and leaves the record alone. The member actions check the target with
 * FindOrComplain, while role changes, undos included, go through SetRole, which looks the member
 * up again.
 */
#include "kinfold/modules/kinfold_members_module.h"

#include "cheats/kinfolds/cheatsKinfoldsMembersActions.pb.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/role.h"
#include "content/tables/settings_kinfolds.h"
#include "kinfolds/kinfoldsMembersActions.pb.h"
#include "kinfolds/kinfoldsUpdateActions.pb.h"
#include "protocol/enum_names.h"
#include "state/content/content_service.h"

namespace kinfolds::kinfold {
namespace {

using namespace rpc::kinfolds::members;
using rpc::kinfolds::update::RoleRequest;
using rpc::kinfolds::update::RoleResponse;
namespace Events = foundation::MessengerEvents;
namespace Actions = NetworkActionsNames::Kinfolds;

// Shared by the log line of FindOrComplain and the exception of SetRole; {0} takes the member's
// id.
constexpr const char* kMissingMember = "Member with UID {0} doesnt exist in the current kinfold";

// Two values mean success for promote, demote and kick, so test with this and not against SUCCESS
// alone. RoleResponse has a status of its own, which SendWantedRoles compares directly.
bool IsSuccess(UpdateKinfoldStatus status) {
    return status == EMPTY || status == SUCCESS;
}

// Gives the wording of the first row whose number matches. A status without a row falls back to
// its enum name, so a caller's message always has a reason to show, and a table needs only the
// cases worth wording.
std::string Reason(UpdateKinfoldStatus status, KinfoldContext::Notices worded) {
    for (const auto& [number, text] : worded) {
        if (number == status) return text;
    }
    return protocol::EnumName(status);
}

// Works for any request with a memberuid field; promote, demote and kick share it.
template <class Request>
Request RequestFor(const std::string& memberUid) {
    Request request;
    request.set_memberuid(memberUid);
    return request;
}

}  // namespace

// Searches the slots of every member for a battle position, which is a different number from the
// slot index that GetKinfoldMemberInstanceBySlot takes. The first match wins, and null means that
// no slot has that position. Every slot pointer in the map must be set, as it is read without a
// check.
MemberPtr KinfoldMembersModule::GetKinfoldMemberInstanceByBattleSlot(int battlePosition) const {
    for (const MemberPtr& member : GetKinfoldMemberInstances()) {
        for (const auto& [key, slot] : member->kinfoldSlots) {
            if (slot->battlePosition == battlePosition) return member;
        }
    }
    return nullptr;
}

bool KinfoldMembersModule::IsHeroBelongingToPlayer(int slotIndex) const {
    const MemberPtr holder = GetKinfoldMemberInstanceBySlot(slotIndex);
    // False also when nobody holds the slot.
    return holder && holder->uuid == m_context.network->GetUUID();
}

// Zero means that a demotion is allowed now; DemoteKinfoldMember refuses on anything else.
TimeSpan KinfoldMembersModule::GetDemoteRemainingCooldown() const {
    return m_context.RemainingCooldown(m_context.record->lastDemotionTimestamp(),
                                       m_context.gameSettings->GetSettingsKinfold().DemoteCooldownSecs());
}

// Logs and returns null for an unknown id, so callers must test the result. It serves the start of
// an action, where a missing member just ends it; SetRole throws instead.
MemberPtr KinfoldMembersModule::FindOrComplain(const std::string& memberUid) const {
    MemberPtr member = m_context.record->GetKinfoldMemberInstanceByUuid(memberUid);
    if (!member) KinfoldContext::Log().LogErrorFormat(kMissingMember, memberUid);
    return member;
}

void KinfoldMembersModule::SetRole(const std::string& memberUid, KinfoldPrivilegesRole role) const {
    // Looks the member up by id each time and keeps no pointer from earlier, because an undo can
    // run long after the action began, when the member may have gone.
    const MemberPtr member = m_context.record->Change().GetKinfoldMemberInstanceByUuid(memberUid);
    if (!member) throw KeyNotFoundException(Format(kMissingMember, memberUid));
    member->privilegesRole = role;
}

void KinfoldMembersModule::PromoteKinfoldMember(std::string memberUid) {
    if (!FindOrComplain(memberUid)) return;
    // Used both for the promotion and for its undo, so that each change of role is followed by the
    // event and screens redraw either way. The id is captured by value, as the undo outlives this
    // call.
    const auto become = [this, memberUid](KinfoldPrivilegesRole role) {
        SetRole(memberUid, role);
        m_context.Broadcast(Events::KinfoldMembersChanged);
    };
    become(KinfoldPrivilegesRole::Master);
    m_context.Notice("Member promoted");

    constexpr KinfoldContext::ErrorLines kLines{"OnKinfoldPromoteMemberResponse error: {0}",
                                                "PromoteKinfoldMember error: {0}"};
    const auto undo = [become] { become(KinfoldPrivilegesRole::Member); };
    const auto onReply = [this, undo](const PromoteResponse& reply) {
        if (IsSuccess(reply.status())) return;
        // Undone before the notice, so the record is already back when the player reads the
        // reason.
        undo();
        m_context.Notice("Could not promote member. " +
                         Reason(reply.status(),
                                {{ERROR_PLAYER_NOT_IN_KINFOLD, "You are not both in the same kinfold"},
                                 {ERROR_PLAYER_NOT_LEADER_ROLE, "Only a master can promote a kinfold member"},
                                 {ERROR_TARGET_NOT_IN_KINFOLD, "You are not both in the same kinfold"},
                                 // The server's answer for one who leads already, and for a stand-in.
                                 {ERROR_TARGET_NOT_MEMBER_ROLE, "Only a member who is a player can become master"}}));
    };
    // The undo throws if the member has left the record by now, so it runs inside Handle, which
    // logs that under the reply's error line. The line is copied into the capture because kLines
    // is local and ends with this method.
    m_context.Send(Actions::Members::Promote, RequestFor<PromoteRequest>(memberUid), kLines, onReply,
                   [undo, line = kLines.inReply] { KinfoldContext::Handle(line, undo); });
}

// Changes the role and starts the cooldown before the server answers; the undo must therefore take
// back both.
void KinfoldMembersModule::DemoteKinfoldMember(std::string memberUid) {
    if (!FindOrComplain(memberUid)) return;
    // Must come before the timestamp is set below, or the demotion would be stopped by its own
    // cooldown. The server keeps a check of its own and can still answer
    // ERROR_NOT_ENOUGH_TIME_PASSED.
    if (GetDemoteRemainingCooldown() != TimeSpan::Zero()) return m_context.Notice("Demote cooldown has not been reset");
    SetRole(memberUid, KinfoldPrivilegesRole::Member);
    // Counts from server time and starts before the reply, so a second demotion tried while the
    // first is under way already meets the cooldown.
    m_context.record->SetLastDemoteTimestamp(m_context.network->ServerTimeUTC());
    m_context.Notice("Master demoted");

    constexpr KinfoldContext::ErrorLines kLines{"OnKinfoldDemoteMemberResponse error: {0}",
                                                "DemoteKinfoldMember error: {0}"};
    const auto undo = [this, memberUid] {
        SetRole(memberUid, KinfoldPrivilegesRole::Master);
        // The former timestamp need not be kept: this demotion got past the check above, so no
        // cooldown was running, and the minimum value leaves none either.
        m_context.record->SetLastDemoteTimestamp(DateTime::MinValue());
        m_context.Broadcast(Events::HideLoadingOverlay);
    };
    const auto onReply = [this, undo](const DemoteResponse& reply) {
        if (IsSuccess(reply.status())) return;
        undo();
        m_context.Notice(
            Format("Could not demote member. {0}",
                   Reason(reply.status(),
                          {{ERROR_PLAYER_NOT_IN_KINFOLD, "You are not in the same kinfold as the member"},
                           {ERROR_PLAYER_NOT_LEADER_ROLE, "Only a master can promote a kinfold member"},
                           {ERROR_TARGET_NOT_IN_KINFOLD, "The member is not in the same kinfold as you"},
                           {ERROR_TARGET_NOT_LEADER_ROLE, "This member is not in a leader role"},
                           {ERROR_NOT_ENOUGH_TIME_PASSED, "Not enought time have pass from the last demote"}})));
    };
    m_context.Send(Actions::Members::Demote, RequestFor<DemoteRequest>(memberUid), kLines, onReply,
                   [this, undo, line = kLines.inReply] {
                       // The members event goes out only when Handle reports that the undo ran
                       // through, that is, when the role really was put back.
                       if (KinfoldContext::Handle(line, undo)) m_context.Broadcast(Events::KinfoldMembersChanged);
                   });
}

// Each way out hides the overlay: an unknown member, a master, a reply of either kind and a failed
// request. A new early return must do so too.
void KinfoldMembersModule::KickKinfoldMember(std::string memberUid) {
    const auto hideOverlay = [this] { m_context.Broadcast(Events::HideLoadingOverlay); };
    const MemberPtr member = FindOrComplain(memberUid);
    if (!member) return hideOverlay();
    // Refused here without asking the server; a master has to be demoted first.
    if (member->privilegesRole == KinfoldPrivilegesRole::Master) {
        KinfoldContext::Log().LogError("A master cannot be kicked");
        return hideOverlay();
    }
    // The name is copied now for the notice, since the member may no longer be in the record when
    // the reply comes.
    const auto onReply = [this, hideOverlay, memberUid, name = member->name](const KickResponse& reply) {
        // Stands ahead of the branches so that neither return below can leave the overlay up.
        hideOverlay();
        if (!IsSuccess(reply.status())) {
            return m_context.Notice(Format(
                "Could not kick member. {0}",
                Reason(reply.status(), {{ERROR_PLAYER_NOT_IN_KINFOLD, "You are not in the same team as the member"},
                                        {ERROR_PLAYER_NOT_LEADER_ROLE, "Only a master can kick a team member"},
                                        {ERROR_TARGET_NOT_IN_KINFOLD, "The member is not in the same team as you"}})));
        }
        // If a sync has already taken the member out of the record, the notice and the event are
        // skipped.
        if (!IsThisPlayerInMyKinfold(memberUid)) return;
        m_context.Notice(
            Format("{0} has been kicked from the team. A stand-in holds the place until a player takes it", name));
        m_context.Broadcast(Events::KinfoldMembersChanged);
    };
    m_context.Send(Actions::Members::Kick, RequestFor<KickRequest>(memberUid),
                   {"OnKinfoldKickMemberResponse error: {0}", "KickKinfoldMember error: {0}"}, onReply, hideOverlay);
}

// Replaces the whole set of advertised roles; an empty list sends a request without roles and
// empties the set in the record.
void KinfoldMembersModule::SendWantedRoles(std::vector<std::string> roleSkus) {
    RoleRequest request;
    // The request carries table ids while the record keeps SKUs. This loop has to run before
    // roleSkus is moved into the record below.
    for (const std::string& sku : roleSkus) {
        request.add_roles(m_context.content->catalog()->RoleTable()->GetIdFromSku(sku));
    }
    // Takes a copy of the old roles, though GetWantedRoles returns a reference to the live ones.
    // It must be made before SetWantedRoles, or the undo would restore the new roles.
    const auto undo = [this, previous = GetWantedRoles()] {
        m_context.record->SetWantedRoles(previous);
        m_context.Broadcast(Events::KinfoldInfoChanged);
    };
    const auto onReply = [this, undo](const RoleResponse& reply) {
        // Every status but SUCCESS brings the old roles back, including those for which the table
        // below has no wording.
        if (reply.status() != RoleResponse::SUCCESS) undo();
        m_context.Notice(reply.status(), {{RoleResponse::ERROR_PLAYER_NOT_ADMIN,
                                           "Only a master can change the advertised role in the kinfold"}});
    };
    m_context.record->SetWantedRoles(std::move(roleSkus));
    // Set before the request goes out, and not taken back by the undo.
    m_context.cardChangedSinceSync = true;
    m_context.Send(Actions::Update::Role, request, {"OnChangeKinfoldRoleResponse error: {0}", "RoleRequest error: {0}"},
                   onReply, undo);
    m_context.network->FlushGameActions();
}

// Resets both sides: the local timestamp, which DemoteKinfoldMember checks, and the server's
// cooldown, which could otherwise still refuse. No reply handler is given, so the local reset
// stands even if the server's fails.
void KinfoldMembersModule::CHEAT_ResetDemoteMemberCooldown() {
    m_context.record->SetLastDemoteTimestamp(DateTime::MinValue());
    rpc::cheats::kinfolds::members::ResetDemoteMemberCooldownRequest request;
    request.set_kinfoldid(m_context.record->kinfoldId());
    constexpr const char* kError = "Cheat.Kinfolds.Members.ResetDemoteMemberCooldown error: {0}";
    m_context.Send(NetworkActionsCheatNames::Cheat::Kinfolds::Members::ResetDemoteMemberCooldown, request,
                   {kError, kError}, {});
    m_context.network->FlushGameActions();
}

}  // namespace kinfolds::kinfold
