/*
 * Compares the kinfold in a sync's reply with the one in the record, updates the record and tells
 * the player what changed. ProcessSyncResponse reads the whole reply into locals first; then it
 * either replaces the kinfold, when the id differs, or takes the card and walks the slots. A slot
 * is handled by whether the record, the reply or both fill it, and its change passes through
 * OnMemberChanged, which announces and records it. The result and the member sets are fields that
 * are refilled for a sync, so one comparison must end before another begins.
 */
#include "kinfold/modules/kinfold_sync_module.h"

#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/hero.h"
#include "dtos/kinfoldsDTOs.pb.h"
#include "foundation/localization/localization_service.h"
#include "protocol/messages.h"
#include "state/content/content_service.h"
#include "state/rules/content_rows.h"

namespace kinfolds::kinfold {
namespace {

namespace Events = foundation::MessengerEvents;

namespace TIDS {
constexpr const char* PlayerHasBeenMoveToAnotherKinfold = "The changing winds have moved you to another team";
constexpr const char* MemberHasLeftTheKinfold = "{0} has left the Team!";
constexpr const char* SomeoneHasJoinTheKinfold = "{0} has joined the Team!";
// Here {0} is the slot's key and the name comes second; in the other texts with placeholders {0}
// is the member's name.
constexpr const char* SomeoneHasChangeTheirName = "Member at slot {0} changed their name to {1}";
constexpr const char* SomeoneHasANewRole = "{0} has a new role: {1}";
constexpr const char* SomeoneHasLevelUpTheirHero = "{0} has levelled up their hero";
constexpr const char* SomeoneHasRankUpTheirHero = "{0} has ranked up their hero";
constexpr const char* SomeoneHasChangedBattlePosition = "Member {0} changed battle position to {1}";
constexpr const char* SomeoneHasChangeTheirGear = "Member {0} changed their gear";
constexpr const char* SomeoneHasChangeTheirHero = "{0} has changed their hero to {1}";
constexpr const char* SomeoneHasTakenOutAHero = "{0} took a hero out of the battle";
constexpr const char* SomeoneHasPlacedAHero = "{0} placed a hero in the battle";
}  // namespace TIDS

// True when the value was different.
template <class T>
bool Update(T& value, const T& newValue) {
    // The new value is stored in any case, and the old one is compared with it: level 4 updated to
    // 5 leaves 5 and answers true, while 5 updated to 5 answers false.
    return std::exchange(value, newValue) != newValue;
}

}  // namespace

std::vector<int> MainLoopSyncChangeData::ChangedBattlePositions() const {
    std::vector<int> positions;
    for (const auto& [key, change] : m_changeInSyncs) {
        // Position 0 means an empty side and is left out. A hero who changed in place, {3, 3},
        // gives 3 once; a move {2, 5} gives both 2 and 5.
        for (const int position : {change.oldBattlePosition, change.newBattlePosition}) {
            if (position != 0 && !Contains(positions, position)) positions.push_back(position);
        }
    }
    return positions;
}

MainLoopSyncChangeData KinfoldSyncModule::ProcessSyncResponse(const rpc::dtos::kinfolds::KinfoldDTO& kinfold) {
    // Changes of the last sync must go first: AddNewChange keeps an entry that is already there,
    // so an old one would hide the new.
    m_mainLoopSyncChanges = {};
    KinfoldInstance parsed;
    std::map<int, MemberSlot> slots;
    // Everything that can reject the reply runs on locals, so a failure halfway leaves the record
    // as it was.
    const bool valid = KinfoldContext::Handle("The kinfold of a sync cannot be read and is ignored: {0}", [&] {
        parsed = KinfoldInstance::Parse(kinfold);
        // The player is always in a kinfold, so a blank one says nothing of theirs.
        protocol::Require(!parsed.instanceId.empty(), "id");
        protocol::Require(!parsed.kinfoldMembers.empty(), "members");
        slots = IndexSlots(kinfold);
    });
    if (!valid) return {};

    // The same id means comparing piece by piece. Another id replaces the kinfold whole, with one
    // notice and no slot changes in the result, so callers must look at kinfoldHasChanged as well.
    if (parsed.instanceId == m_context.record->kinfoldId()) {
        TakeCard(parsed);
        CheckChangesInSlots(slots);
    } else {
        m_context.record->Change() = std::move(parsed);
        m_context.Broadcast(Events::KinfoldFinishedJoiningNewKinfold);
        m_context.Notice(TIDS::PlayerHasBeenMoveToAnotherKinfold);
        m_mainLoopSyncChanges.kinfoldHasChanged = true;
    }
    m_applications.WatchIncoming();
    return m_mainLoopSyncChanges;
}

// The entries point into the given message and own nothing, so the map must not outlive it. A slot
// listed twice throws, which makes ProcessSyncResponse ignore the whole reply.
std::map<int, KinfoldSyncModule::MemberSlot> KinfoldSyncModule::IndexSlots(
    const rpc::dtos::kinfolds::KinfoldDTO& kinfold) {
    std::map<int, MemberSlot> slots;
    for (const auto& member : kinfold.privateinfo().members()) {
        for (const auto& slot : member.slots()) {
            if (!slots.emplace(slot.index(), MemberSlot{&member, &slot}).second)
                throw ArgumentException(Format("The slot {0} is listed twice.", slot.index()));
        }
    }
    return slots;
}

void KinfoldSyncModule::TakeCard(const KinfoldInstance& reply) {
    if (m_context.cardChangedSinceSync) return;
    const KinfoldInstance& own = m_context.record->kinfoldInstance();
    // Ties references, not copies: the same list of fields serves to compare two kinfolds and, on
    // a changeable one, to assign through to its fields. A field added here is compared and copied
    // alike.
    const auto card = [](auto& kinfold) {
        return std::tie(kinfold.name, kinfold.description, kinfold.isPublic, kinfold.memberCount,
                        kinfold.wantedRolesSku);
    };
    if (card(own) == card(reply)) return;
    KinfoldInstance& changed = m_context.record->Change();
    card(changed) = card(reply);
    m_context.record->SetDirty(true);
    m_context.Broadcast(Events::KinfoldInfoChanged);
}

// A member joins or leaves as a whole, though a slot changes alone: each is told once, and a member who stays or was
// already there only moved a hero.
void KinfoldSyncModule::CheckChangesInSlots(const std::map<int, MemberSlot>& reply) {
    // Both sets are filled before any slot is touched, as the loop below alters the record. They
    // tell a move from a departure: a member going from slot 1 to slot 3 is in both, so slot 1
    // says that they took a hero out and slot 3 that they placed one.
    m_membersBefore.clear();
    m_membersInReply.clear();
    m_membersTold.clear();
    for (const MemberPtr& member : m_context.record->kinfoldInstance().kinfoldMembers) {
        m_membersBefore.insert(member->uuid);
    }
    for (const auto& [key, slot] : reply) {
        m_membersInReply.insert(slot.memberDTO->uid());
    }
    for (int key = 0; key < KinfoldInstance::MaxMembers; ++key) {
        // A skipped slot still counted in the sets above, so its member is not said to have left.
        if (m_context.slotsChangedSinceSync.contains(key)) continue;
        const MemberSlot* theirs = FindValue(reply, key);
        const MemberPtr holder = m_context.record->kinfoldInstance().GetKinfoldMemberInstanceBySlot(key);
        if (!theirs) {
            if (holder) ProcessSyncResponse_HeroLeft(key, *holder);
            continue;
        }
        // Read before the handlers run, since they overwrite the slot with the reply's values.
        const int oldPosition = holder ? holder->kinfoldSlots.at(key)->battlePosition : 0;
        const auto text = holder ? ProcessSyncResponse_OtherMemberActions(key, *holder, *theirs)
                                 : ProcessSyncResponse_NewHero(key, *theirs);
        // No text at all means that nothing changed. An empty text means a change without a
        // notice, which is still broadcast and recorded.
        if (text) OnMemberChanged(key, *text, {oldPosition, theirs->slotDTO->battleposition()});
    }
}

void KinfoldSyncModule::ProcessSyncResponse_HeroLeft(int key, const KinfoldMemberInstance& member) {
    // When a member with two heroes leaves, the first slot gives the departure and the second an
    // empty text, yet both slots are recorded and emptied. The name and the position are read
    // before RemoveHero.
    const std::string text =
        m_membersInReply.contains(member.uuid) ? Format(TIDS::SomeoneHasTakenOutAHero, member.name) : Departure(member);
    OnMemberChanged(key, text, {member.kinfoldSlots.at(key)->battlePosition, 0});
    m_context.record->Change().RemoveHero(key);
}

// A stand-in comes and goes untold: what matters is the player whose place it holds, or who takes it.
std::string KinfoldSyncModule::Departure(const KinfoldMemberInstance& member) {
    if (m_membersInReply.contains(member.uuid) || member.isStandIn || !TellOnce(member.uuid)) return "";
    return Format(TIDS::MemberHasLeftTheKinfold, member.name);
}

std::string KinfoldSyncModule::ProcessSyncResponse_NewHero(int key, const MemberSlot& reply) {
    // The slot is taken first, because the name below is read from the record's new holder.
    TakeSlot(key, reply);
    const std::string& name = m_context.record->kinfoldInstance().GetKinfoldMemberInstanceBySlot(key)->name;
    const std::string& uuid = reply.memberDTO->uid();
    if (m_membersBefore.contains(uuid)) return Format(TIDS::SomeoneHasPlacedAHero, name);
    if (reply.memberDTO->isstandin()) return "";
    return TellOnce(uuid) ? Format(TIDS::SomeoneHasJoinTheKinfold, name) : "";
}

// The slot's holder left, or moved their hero elsewhere, and another took it: the one who left is told of first.
std::string KinfoldSyncModule::ProcessSyncResponse_Replaced(int key, const KinfoldMemberInstance& member,
                                                            const MemberSlot& reply) {
    // Taking the slot may take the member off the list, so what to say of them is settled first.
    const std::string left = Departure(member);
    const std::string joined = ProcessSyncResponse_NewHero(key, reply);
    // One text can be returned, so when both exist the departure is sent at once and the arrival
    // goes out through OnMemberChanged. If the old holder only moved, the arrival alone is
    // returned.
    if (left.empty() || joined.empty()) return left.empty() ? joined : left;
    m_context.Notice(left);
    return joined;
}

bool KinfoldSyncModule::TellOnce(const std::string& uuid) {
    return m_membersTold.insert(uuid).second;
}

// Answers the first difference found and takes over that one alone, so the order of the checks
// decides which is told. If a hero rose from level 4 to 5 and from rank 1 to 2, this call takes
// the level; the rank still differs and is found by a later sync.
std::optional<std::string> KinfoldSyncModule::ProcessSyncResponse_OtherMemberActions(int key,
                                                                                     KinfoldMemberInstance& member,
                                                                                     const MemberSlot& reply) {
    // Must come before the Update calls, which would otherwise write the new holder's name and
    // role onto the old one.
    if (member.uuid != reply.memberDTO->uid()) return ProcessSyncResponse_Replaced(key, member, reply);
    if (Update(member.name, reply.memberDTO->name())) return Format(TIDS::SomeoneHasChangeTheirName, key, member.name);
    if (Update(member.privilegesRole, static_cast<KinfoldPrivilegesRole>(reply.memberDTO->role()))) {
        return Format(TIDS::SomeoneHasANewRole, member.name, member.privilegesRole);
    }

    const SlotPtr slot = member.kinfoldSlots.at(key);
    const auto& hero = reply.slotDTO->hero();
    // Another hero replaces the slot whole; the checks after this can then assume the same hero
    // and compare single values.
    if (slot->heroInstance->instanceId != hero.instanceid()) {
        TakeSlot(key, reply);
        return Format(TIDS::SomeoneHasChangeTheirHero, member.name, GetLocalizedHeroNameString(hero.contentid()));
    }
    if (Update(slot->heroInstance->level, hero.level())) return Format(TIDS::SomeoneHasLevelUpTheirHero, member.name);
    if (Update(slot->heroInstance->rank, hero.rank())) return Format(TIDS::SomeoneHasRankUpTheirHero, member.name);
    if (Update(slot->battlePosition, reply.slotDTO->battleposition()))
        return Format(TIDS::SomeoneHasChangedBattlePosition, member.name, slot->battlePosition);
    if (Count(slot->heroInstance->equippedGear()) == hero.gear_size()) return std::nullopt;
    TakeSlot(key, reply);
    foundation::LogChannels::ToDo().LogInformation(
        "[Main Loop Sync] Check each gear for a change and not just the amount of gear equipped");
    return Format(TIDS::SomeoneHasChangeTheirGear, member.name);
}

void KinfoldSyncModule::TakeSlot(int key, const MemberSlot& reply) {
    m_context.record->Change().ParseAndSetKinfoldMemberInSlot(key, *reply.memberDTO, *reply.slotDTO);
}

// Common end of every slot change: marks the record, tells the screens, then the player if there
// is a text, and keeps the positions for the main loop.
void KinfoldSyncModule::OnMemberChanged(int key, const std::string& text, MainLoopSyncChangeData::ChangeInSync change) {
    m_context.record->SetDirty(true);
    m_context.Broadcast(Events::KinfoldMembersChanged);
    if (!text.empty()) m_context.Notice(text);
    m_mainLoopSyncChanges.AddNewChange(key, change);
}

std::string KinfoldSyncModule::GetLocalizedHeroNameString(int heroContentId) const {
    return m_context.localization->localiser()->Localise(
        state::RequireRow(m_context.content->catalog()->HeroTable(), heroContentId).Name());
}

std::string KinfoldSyncModule::GetLocalizedHeroNameString(const std::string& heroSku) const {
    const int id = m_context.content->catalog()->HeroTable()->GetIdFromSku(heroSku);
    // An unknown sku has the id -1, which must not reach the table lookup; it is logged and gives
    // an empty name.
    if (id != -1) return GetLocalizedHeroNameString(id);
    foundation::LogChannels::Missions().LogWarningFormat("Could not find hero with sku {0}", heroSku);
    return {};
}

}  // namespace kinfolds::kinfold
