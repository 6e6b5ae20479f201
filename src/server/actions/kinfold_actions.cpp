/*
 * Covers life in a kinfold: finding, founding and joining one, its settings, its leadership, and
 * the heroes its members place in the shared slots. Roster does the work on a kinfold record;
 * built from the context alone it stands for the caller's own kinfold, and built with a record it
 * stands for that one. Changes to settings and members first ask whether the caller leads. The
 * slot handlers keep slot indices and battle positions unique across the kinfold, whoever owns the
 * heroes.
 */
#include "base/text.h"
#include "content/tables/role.h"
#include "kinfolds/kinfoldsActions.pb.h"
#include "kinfolds/kinfoldsHeroesActions.pb.h"
#include "kinfolds/kinfoldsMembersActions.pb.h"
#include "kinfolds/kinfoldsUpdateActions.pb.h"
#include "server/actions/action_handlers.h"
#include "server/game/inventory.h"
#include "server/game/roster.h"
#include "server/game/settings.h"

namespace kinfolds::server {
namespace {

using namespace rpc::kinfolds;
using namespace rpc::kinfolds::heroes;
using namespace rpc::kinfolds::members;
using namespace rpc::kinfolds::update;

bool CallerLeads(ActionContext& context) {
    // This asks about the caller's own kinfold, so it is no answer for a kinfold that a request
    // names by id.
    return Roster(context).IsLeader(context.callerId);
}

std::vector<Roster> OtherKinfolds(ActionContext& context, const std::string& namePiece) {
    std::vector<Roster> rosters;
    for (const std::string& id : context.store.SearchKinfolds(namePiece)) {
        records::Kinfold& kinfold = context.store.GetKinfold(id);
        // Hidden kinfolds and the caller's own are left out. Private ones stay in, as is_public is
        // not tested here.
        if (!kinfold.is_hidden() && id != context.Caller().kinfold_id()) rosters.emplace_back(context, kinfold);
    }
    return rosters;
}

MatchmakingResponse Matchmake(ActionContext& context, const MatchmakingRequest&) {
    // The time to ask again is set to the present, so the client need not wait between searches.
    MatchmakingResponse reply;
    *reply.mutable_abletoaskagainat() = context.Timestamp();
    auto& results = *reply.mutable_results();
    for (Roster& roster : OtherKinfolds(context, "")) {
        // Full kinfolds are dropped only here; a search by name still lists them.
        if (!roster.IsFull()) *results.add_others() = roster.PublicInfo();
    }
    return reply;
}

SearchKinfoldByNameResponse SearchByName(ActionContext& context, const SearchKinfoldByNameRequest& request) {
    SearchKinfoldByNameResponse reply;
    for (const Roster& roster : OtherKinfolds(context, Trim(request.name()))) {
        *reply.add_result() = roster.PublicInfo();
    }
    reply.set_status(reply.result().empty() ? SearchKinfoldByNameResponse::ERROR_KINFOLD_NOT_FOUND
                                            : SearchKinfoldByNameResponse::SUCCESS);
    return reply;
}

NamecheckResponse CheckName(ActionContext& context, const NamecheckRequest& request) {
    NamecheckResponse reply;
    switch (Roster::JudgeName(request.name())) {
        case names::Verdict::Inappropriate: reply.set_result(NamecheckResponse::INAPPROPIATE); break;
        case names::Verdict::WrongLength: reply.set_result(NamecheckResponse::ERROR_NAME_NOT_CORRECT_LENGTH); break;
        case names::Verdict::Usable:
            // The store is asked only about a name that passed the judgement, so a short name is
            // reported for its length even if it is in use.
            reply.set_result(context.store.KinfoldNamed(request.name()) ? NamecheckResponse::TAKEN
                                                                        : NamecheckResponse::FREE);
    }
    return reply;
}

CreateResponse Create(ActionContext& context, const CreateRequest& request) {
    // An empty name skips the judgement and so is not refused for its length. It still goes
    // through the lookup of taken names and on to Found.
    const std::string& name = request.kinfoldname();
    // The reply has no word for an inappropriate name; the name check before it has said so.
    const names::Verdict verdict = name.empty() ? names::Verdict::Usable : Roster::JudgeName(name);
    if (verdict == names::Verdict::WrongLength) return WithStatus<CreateResponse>(CreateResponse::ERROR_NAME_LENGTH);
    if (verdict == names::Verdict::Inappropriate) return WithStatus<CreateResponse>(CreateResponse::ERROR_UNKNOWN);
    if (context.store.KinfoldNamed(name)) return WithStatus<CreateResponse>(CreateResponse::ERROR_NAME_TAKEN);
    // Nothing is created until every refusal is behind, so a failed request leaves no half-made
    // kinfold.
    Roster roster = Roster::Found(context, context.Caller(), name);
    roster.Record().set_is_public(request.privacy() == CreateRequest::PUBLIC);
    // A role sku without a row is not an error: the list of wanted roles stays empty, which means
    // that any role is welcome.
    if (const auto* role = context.catalog.RoleTable()->GetDefinitionBySku(request.role()))
        roster.Record().add_wanted_roles(role->Id());
    return roster.Describe(WithStatus<CreateResponse>(CreateResponse::OK));
}

// A private kinfold is entered only by application or invitation.
JoinResponse Join(ActionContext& context, const JoinRequest& request) {
    records::Kinfold* kinfold = context.store.FindKinfold(request.kinfoldid());
    if (!kinfold) return WithStatus<JoinResponse>(JoinResponse::ERROR_DO_NOT_EXISTS);
    Roster roster(context, *kinfold);
    // A caller who is already a member is turned away here, before the size is looked at, so Admit
    // does not get the same player twice. A member of a full kinfold therefore sees UNKNOWN_ERROR
    // and not ERROR_IS_FULL.
    if (!kinfold->is_public() || roster.FindMember(context.callerId))
        return WithStatus<JoinResponse>(JoinResponse::UNKNOWN_ERROR);
    if (roster.IsFull()) return WithStatus<JoinResponse>(JoinResponse::ERROR_IS_FULL);
    // Must precede Describe, so that the roster in the reply includes the newcomer.
    roster.Admit(context.Caller());
    return roster.Describe(WithStatus<JoinResponse>(JoinResponse::SUCCESS));
}

NameResponse Rename(ActionContext& context, const NameRequest& request) {
    records::Kinfold& kinfold = context.CallersKinfold();
    NameResponse reply;
    if (!CallerLeads(context)) {
        reply.set_status(NameResponse::ERROR_PLAYER_NOT_ADMIN);
    } else if (Roster::JudgeName(request.name()) != names::Verdict::Usable) {
        // This status also covers an inappropriate name, as both unusable verdicts end up here.
        reply.set_status(NameResponse::ERROR_NAME_NOT_CORRECT_LENGTH);
    } else if (context.store.KinfoldNamed(request.name(), kinfold.id())) {
        // The kinfold's own id goes along so that its present name does not count as taken by
        // someone else.
        reply.set_status(NameResponse::ERROR_NAME_TAKEN);
    } else {
        kinfold.set_name(request.name());
    }
    // Sent in every case and read from the record: the new name after a success, the old one after
    // a refusal.
    reply.set_name(kinfold.name());
    return reply;
}

PrivacyResponse SetPrivacy(ActionContext& context, const PrivacyRequest& request) {
    if (!CallerLeads(context)) return WithStatus<PrivacyResponse>(PrivacyResponse::ERROR_PLAYER_NOT_ADMIN);
    records::Kinfold& kinfold = context.CallersKinfold();
    // Privacy and visibility are independent, and each has its own value for leaving it alone, so
    // a request can change one without knowing the other.
    if (request.privacy() != PrivacyRequest::PRIVACYUNCHANGED)
        kinfold.set_is_public(request.privacy() == PrivacyRequest::PUBLIC);
    if (request.visibility() != PrivacyRequest::VISIBILITYUNCHANGED)
        kinfold.set_is_hidden(request.visibility() == PrivacyRequest::INVISIBLE);
    return {};
}

RoleResponse SetWantedRoles(ActionContext& context, const RoleRequest& request) {
    if (!CallerLeads(context)) return WithStatus<RoleResponse>(RoleResponse::ERROR_PLAYER_NOT_ADMIN);
    records::Kinfold& kinfold = context.CallersKinfold();
    // The request replaces the whole list. Ids without a row and repeats are dropped: if 99 has no
    // row, a request for 2, 99, 2 stores just 2.
    kinfold.clear_wanted_roles();
    // "Any role" has no row, and is said by wanting none.
    for (const int roleId : request.roles()) {
        if (context.catalog.RoleTable()->GetDefinition(roleId) && !Contains(kinfold.wanted_roles(), roleId))
            kinfold.add_wanted_roles(roleId);
    }
    return {};
}

// Checks the caller first, then the target's membership, then the target's role. Demote wants a
// target who leads; Promote and Kick want one who does not. The target may be the caller: a leader
// can pass for Demote, but for Kick gets ERROR_TARGET_NOT_MEMBER_ROLE, because a leader must be
// demoted first.
UpdateKinfoldStatus CheckAuthority(ActionContext& context, const std::string& targetId, bool targetMustLead) {
    Roster roster(context);
    if (!CallerLeads(context)) return ERROR_PLAYER_NOT_LEADER_ROLE;
    if (!roster.FindMember(targetId)) return ERROR_TARGET_NOT_IN_KINFOLD;
    if (roster.IsLeader(targetId) == targetMustLead) return SUCCESS;
    return targetMustLead ? ERROR_TARGET_NOT_LEADER_ROLE : ERROR_TARGET_NOT_MEMBER_ROLE;
}

PromoteResponse Promote(ActionContext& context, const PromoteRequest& request) {
    UpdateKinfoldStatus status = CheckAuthority(context, request.memberuid(), false);
    // A bot cannot become leader. The player is fetched only after SUCCESS, when the id is known
    // to belong to a member.
    if (status == SUCCESS && context.store.GetPlayer(request.memberuid()).is_bot())
        status = ERROR_TARGET_NOT_MEMBER_ROLE;
    if (status == SUCCESS) Roster(context).FindMember(request.memberuid())->set_is_leader(true);
    return WithStatus<PromoteResponse>(status);
}

DemoteResponse Demote(ActionContext& context, const DemoteRequest& request) {
    if (const auto status = CheckAuthority(context, request.memberuid(), true); status != SUCCESS)
        return WithStatus<DemoteResponse>(status);
    records::Kinfold& kinfold = context.CallersKinfold();
    // The target is known to lead, so a count of 1 means that the target is the only leader, and
    // demoting them would leave nobody able to change the kinfold's settings.
    if (std::ranges::count_if(kinfold.members(), &records::Member::is_leader) == 1)
        return WithStatus<DemoteResponse>(ERROR_LAST_LEADER);
    // The cooldown belongs to the kinfold, not to the person: after one leader is demoted, the
    // next demotion has to wait, whoever asks for it and whoever it concerns.
    if (!context.HasPassed(kinfold.last_demotion(), KinfoldSettings(context).DemoteCooldownSecs()))
        return WithStatus<DemoteResponse>(ERROR_NOT_ENOUGH_TIME_PASSED);
    Roster(context).FindMember(request.memberuid())->set_is_leader(false);
    *kinfold.mutable_last_demotion() = context.Timestamp();
    return WithStatus<DemoteResponse>(SUCCESS);
}

KickResponse Kick(ActionContext& context, const KickRequest& request) {
    auto reply = WithStatus<KickResponse>(CheckAuthority(context, request.memberuid(), false));
    // On a refusal the roster is not touched and botcontentid stays unset.
    if (reply.status() == SUCCESS) reply.set_botcontentid(Roster(context).Kick(request.memberuid()));
    return reply;
}

// Members' heroes may share an instance id, so a slot holds the caller's hero only when it names the caller too.
bool IsInKinfold(ActionContext& context, const std::string& heroId) {
    return std::ranges::any_of(context.CallersKinfold().slots(), [&](const records::Slot& slot) {
        return slot.player_id() == context.callerId && slot.hero_id() == heroId;
    });
}

// Battle positions count from 1 and slot indices from 0. If kSlotCount were 5, positions would run
// from 1 to 5 and indices from 0 to 4.
bool IsBattlePosition(int position) {
    return position >= 1 && position <= Roster::kSlotCount;
}

AddResponse AddHero(ActionContext& context, const AddRequest& request) {
    // Numbers out of range are refused outright, while conflicts with the present state of the
    // kinfold get a status of their own below.
    RefuseUnless(request.slotindex() >= 0 && request.slotindex() < Roster::kSlotCount &&
                     IsBattlePosition(request.battleposition()),
                 "There is no such slot.");
    Roster roster(context);
    if (!Inventory(context).FindHero(request.instanceid()))
        return WithStatus<AddResponse>(AddResponse::ERROR_HERO_NOT_OWNED);
    if (IsInKinfold(context, request.instanceid()))
        return WithStatus<AddResponse>(AddResponse::ERROR_HERO_ALREADY_IN_KINFOLD);
    if (roster.FindSlot(request.slotindex())) return WithStatus<AddResponse>(AddResponse::ERROR_SLOT_INDEX_OCCUPIED);
    // Looks at the slots of all members, because the whole kinfold shares one set of battle
    // positions.
    if (std::ranges::count(roster.Record().slots(), request.battleposition(), &records::Slot::battle_position) > 0) {
        return WithStatus<AddResponse>(AddResponse::ERROR_BATTLE_POSITION_OCCUPIED);
    }
    roster.AddSlot(context.callerId, request.instanceid(), request.slotindex(), request.battleposition());
    return {};
}

ChangeResponse ChangeHero(ActionContext& context, const ChangeRequest& request) {
    records::Slot* slot = Roster(context).FindSlot(request.slotindex());
    // An empty slot, another member's slot and a hero the caller lacks all get the same answer.
    // The null test has to come first, as the next one reads the slot.
    if (!slot || slot->player_id() != context.callerId || !Inventory(context).FindHero(request.instanceid())) {
        return WithStatus<ChangeResponse>(ChangeResponse::ERROR_HERO_NOT_OWNED);
    }
    // The hero already standing in this slot counts too, so swapping a hero for itself is refused
    // and does not restart the cooldown.
    if (IsInKinfold(context, request.instanceid()))
        return WithStatus<ChangeResponse>(ChangeResponse::ERROR_HERO_ALREADY_ACTIVE);
    const int cooldown = MainLoopSettings(context).ChangeHeroCooldownSecs();
    ChangeResponse reply;
    // The time returned below is worked out after this branch and so fits both outcomes. Take a
    // cooldown of 3600 seconds and a last change at 12:00. A try at 12:30 is refused and returns
    // 13:00; a try at 13:10 succeeds, stamps the slot and returns 14:10.
    if (context.HasPassed(slot->changed_at(), cooldown)) {
        slot->set_hero_id(request.instanceid());
        *slot->mutable_changed_at() = context.Timestamp();
    } else {
        reply.set_status(ChangeResponse::ERROR_NOT_ENOUGH_TIME_PASSED);
    }
    *reply.mutable_abletochangeagainat() =
        protocol::ToTimestamp(protocol::ToDateTime(slot->changed_at()).AddSeconds(cooldown));
    return reply;
}

// A member keeps at least one hero in the loop.
RemoveHeroResponse RemoveHero(ActionContext& context, const RemoveHeroRequest& request) {
    records::Kinfold& kinfold = context.CallersKinfold();
    const records::Slot* slot = Roster(context).FindSlot(request.slotindex());
    if (!slot) return WithStatus<RemoveHeroResponse>(RemoveHeroResponse::ERROR_EMPTY_SLOT);
    // Ownership is tested first, so by the time of the count this slot is one of the caller's, and
    // a count of 1 means it is their last.
    if (slot->player_id() != context.callerId ||
        std::ranges::count(kinfold.slots(), context.callerId, &records::Slot::player_id) == 1) {
        return WithStatus<RemoveHeroResponse>(RemoveHeroResponse::ERROR_NOT_ALLOWED);
    }
    // Matches by index, which is unique among the slots. The slot pointer must not be used after
    // this, since erasing may move the elements.
    EraseFrom(kinfold.mutable_slots(), [&](const records::Slot& each) { return each.index() == request.slotindex(); });
    return WithStatus<RemoveHeroResponse>(RemoveHeroResponse::SUCCESS);
}

// Only a leader moves other members' heroes. A reply without a status makes the client undo its swap.
SetBattlePositionResponse SetPositions(ActionContext& context, const SetBattlePositionRequest& request) {
    records::Kinfold& kinfold = context.CallersKinfold();
    // Works on a copy that is written back only when all slots pass, so a refusal halfway leaves
    // the stored positions alone.
    auto slots = kinfold.slots();
    std::set<int> taken;
    for (records::Slot& slot : slots) {
        // A slot that the request does not mention keeps its position but still claims it in
        // taken. With slots 0 and 1 at positions 1 and 2, sending 0 to 2 and 1 to 1 is a valid
        // swap. Sending only 0 to 2 fails, because slot 1 still holds 2. Entries for indices
        // without a slot are ignored.
        const int position = ValueOr(request.positions(), slot.index(), slot.battle_position());
        // An unchanged position is allowed for everybody, so a member who does not lead may send
        // the full line-up as long as only their own heroes move.
        const bool allowed =
            position == slot.battle_position() || slot.player_id() == context.callerId || CallerLeads(context);
        if (!allowed || !IsBattlePosition(position) || !taken.insert(position).second) return {};
        slot.set_battle_position(position);
    }
    *kinfold.mutable_slots() = slots;
    return WithStatus<SetBattlePositionResponse>(SetBattlePositionResponse::SUCCESS);
}

}  // namespace

void AddKinfoldActions(ActionHandlers& handlers) {
    namespace Names = NetworkActionsNames::Kinfolds;
    handlers.Add(Names::Matchmaking, Matchmake);
    handlers.Add(Names::SearchByName, SearchByName);
    handlers.Add(Names::CheckName, CheckName);
    handlers.Add(Names::Create, Create);
    handlers.Add(Names::Join, Join);
    handlers.Add(Names::Update::Name, Rename);
    handlers.Add(Names::Update::Privacy, SetPrivacy);
    handlers.Add(Names::Update::Role, SetWantedRoles);
    handlers.Add(Names::Members::Promote, Promote);
    handlers.Add(Names::Members::Demote, Demote);
    handlers.Add(Names::Members::Kick, Kick);
    // These names come from the group nested under Kinfolds, not from the
    // NetworkActionsNames::Heroes group that AddHeroActions uses.
    handlers.Add(Names::Heroes::Add, AddHero);
    handlers.Add(Names::Heroes::Change, ChangeHero);
    handlers.Add(Names::Heroes::Remove, RemoveHero);
    handlers.Add(Names::Heroes::SetBattlePosition, SetPositions);
}

}  // namespace kinfolds::server
