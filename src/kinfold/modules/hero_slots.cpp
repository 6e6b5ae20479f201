/*
 * Puts heroes into kinfold slots and takes them out, first in the local record and then by a
 * request to the server. A public call turns a battle position into a slot key, a private half
 * changes the slot and announces it, and the request goes out with a reply handler and an undo
 * that reverses the change. Slots are reached through shared pointers, so a change made through a
 * lookup lands in the record itself. Gear, level and rank changes stay local and send nothing.
 */
#include "kinfold/modules/hero_slots.h"

#include "cheats/kinfolds/cheatsKinfoldsHeroesActions.pb.h"
#include "content/tables/settings_main_loop.h"
#include "kinfold/modules/kinfold_service_tracking.h"
#include "kinfolds/kinfoldsHeroesActions.pb.h"
#include "protocol/enum_names.h"
#include "state/records/persistence_data_heroes.h"

namespace kinfolds::kinfold {

using namespace rpc::kinfolds::heroes;
using foundation::HeroInstance;
namespace Actions = NetworkActionsNames::Kinfolds::Heroes;

namespace {

constexpr const char* kKinfoldChangedNotice = "The kinfold has just changed. Try again in a moment";
constexpr const char* kHeroFightsNotice = "That hero already fights for the kinfold";

}  // namespace

OrderedMap<int, SlotPtr> HeroSlots::All() const {
    OrderedMap<int, SlotPtr> slots;
    for (const MemberPtr& member : m_context.record->GetKinfoldMemberInstances()) {
        slots.insert(member->kinfoldSlots.begin(), member->kinfoldSlots.end());
    }
    return slots;
}

int HeroSlots::GetSlotForHeroInstanceId(const std::string& heroInstanceId) const {
    for (const auto& [key, slot] : All()) {
        if (slot->heroInstance->instanceId == heroInstanceId) return key;
    }
    return -1;
}

// Looks through every member's slots, so the key may belong to someone else; callers that change
// or remove a hero pass it through OwnSlot. An answer of -1 means that the position is free.
int HeroSlots::GetKinfoldSlotByBattlePosition(int battlePosition) const {
    for (const auto& [key, slot] : All()) {
        if (slot->battlePosition == battlePosition) return key;
    }
    return -1;
}

int HeroSlots::GetFirstEmptySlot() const {
    return GetFirstEmptySlotBut({});
}

// With keys 0 and 1 held in the record and 2 in taken, the answer is 3, as long as MaxMembers is
// above 3. When each key is held or taken it is -1.
int HeroSlots::GetFirstEmptySlotBut(const std::set<int>& taken) const {
    for (int key = 0; key < KinfoldInstance::MaxMembers; ++key) {
        if (!m_context.record->kinfoldInstance().GetSlot(key) && !taken.contains(key)) return key;
    }
    return -1;
}

DateTime HeroSlots::GetLastHeroChangeTimestamp(int kinfoldSlot) const {
    const SlotPtr slot = m_context.record->kinfoldInstance().GetSlot(kinfoldSlot);
    return slot ? slot->lastHeroChangeTimestamp : DateTime::MinValue();
}

TimeSpan HeroSlots::GetHeroChangeRemainingCooldown(int kinfoldSlot) const {
    return m_context.RemainingCooldown(GetLastHeroChangeTimestamp(kinfoldSlot),
                                       m_context.gameSettings->GetSettingsMainLoop().ChangeHeroCooldownSecs());
}

void HeroSlots::SetHero(int battlePosition, const std::string& heroInstanceId) {
    const int key = GetKinfoldSlotByBattlePosition(battlePosition);
    // A position held by another member's hero also leads to ChangeHero, which stops at OwnSlot
    // with an error line and sends nothing.
    key == -1 ? AddHero(battlePosition, heroInstanceId) : ChangeHero(key, heroInstanceId);
}

void HeroSlots::AddHero(int battlePosition, const std::string& heroInstanceId) {
    PlaceHero(battlePosition, heroInstanceId, {});
}

// The record may not know yet that another member has just taken the slot that it holds free, which the server then
// refuses; the hero goes on to the next one that the record holds free.
void HeroSlots::PlaceHero(int battlePosition, const std::string& heroInstanceId, std::set<int> takenByOthers) {
    const int key = GetFirstEmptySlotBut(takenByOthers);
    // An empty set means the first try: a key of -1 then passes on to AddHeroInternal, which logs
    // the lack of a slot and answers false. The notice here is for a later try, after the server
    // has ruled out at least one key.
    if (key == -1 && !takenByOthers.empty()) {
        KinfoldContext::Log().LogWarningFormat("Other members hold every slot left for the hero {0}", heroInstanceId);
        return m_context.Notice(kKinfoldChangedNotice);
    }
    // Checked again on each try, because the player may have placed the same hero elsewhere while
    // the reply was on its way.
    if (PlayerHolds(heroInstanceId)) return m_context.Notice(kHeroFightsNotice);
    if (!AddHeroInternal(key, battlePosition, heroInstanceId)) return;
    m_context.slotsChangedSinceSync.insert(key);
    // Has to follow AddHeroInternal, as the timestamp is dropped for a slot that does not exist
    // yet.
    m_context.record->SetLastHeroChangeTimestamp(key, m_context.network->ServerTimeUTC());

    AddRequest request;
    request.set_instanceid(heroInstanceId);
    request.set_slotindex(key);
    request.set_battleposition(battlePosition);
    const auto undo = [this, key] { RemoveHeroInternal(key); };
    const auto onReply = [this, undo, key, battlePosition, heroInstanceId,
                          takenByOthers = std::move(takenByOthers)](const AddResponse& reply) mutable {
        if (reply.status() == AddResponse::SUCCESS) return;
        // The undo comes before the new try, or PlayerHolds would find the hero in the refused
        // slot and end the attempt.
        undo();
        if (reply.status() == AddResponse::ERROR_SLOT_INDEX_OCCUPIED) {
            // Say the record holds keys 0 and 1: the hero is sent for 2, the server calls 2
            // occupied, the set becomes {2} and the next try asks for 3. The set gains a key with
            // each such refusal, so the tries end at the latest when no key below MaxMembers is
            // left.
            takenByOthers.insert(key);
            return PlaceHero(battlePosition, heroInstanceId, std::move(takenByOthers));
        }
        KinfoldContext::Log().LogWarningFormat("The hero {0} was not placed at position {1}: {2}", heroInstanceId,
                                               battlePosition, protocol::EnumName(reply.status()));
        m_context.Notice(reply.status(),
                         {{AddResponse::ERROR_BATTLE_POSITION_OCCUPIED, "Another hero has just taken that position"},
                          {AddResponse::ERROR_HERO_ALREADY_IN_KINFOLD, kHeroFightsNotice},
                          {AddResponse::ERROR_HERO_NOT_OWNED, "You don't own the hero you want to place"}});
    };
    m_context.Send(Actions::Add, request, {"OnAddResponse error: {0}", "SendKinfoldAddHeroRequest error: {0}"}, onReply,
                   undo);
    m_context.network->FlushGameActions();
}

void HeroSlots::ChangeHero(int kinfoldSlot, const std::string& heroInstanceId) {
    const SlotPtr slot = OwnSlot("ChangeHero", kinfoldSlot);
    if (!slot) return;
    // Read before the change, since ChangeHeroInternal replaces the slot's hero and the old id
    // would be lost to both the undo and the tracking.
    const std::string previousId = slot->heroInstance->instanceId;
    // Restores by id, so the slot gets a new copy of the owned hero, not the object it had before.
    // The old timestamp goes back too, otherwise a refused change would still start the cooldown.
    const auto undo = [this, kinfoldSlot, previousId, previousChange = slot->lastHeroChangeTimestamp] {
        ChangeHeroInternal(kinfoldSlot, previousId);
        m_context.record->SetLastHeroChangeTimestamp(kinfoldSlot, previousChange);
    };
    if (!ChangeHeroInternal(kinfoldSlot, heroInstanceId)) return;
    m_context.slotsChangedSinceSync.insert(kinfoldSlot);
    m_context.record->SetLastHeroChangeTimestamp(kinfoldSlot, m_context.network->ServerTimeUTC());

    const auto onReply = [this, undo, heroInstanceId, previousId](const ChangeResponse& reply) {
        m_context.Notice(
            reply.status(),
            {{ChangeResponse::ERROR_NOT_ENOUGH_TIME_PASSED, "You have to wait some time before changing hero again"},
             {ChangeResponse::ERROR_HERO_ALREADY_ACTIVE, "The hero you are selecting is already marked as selected"},
             {ChangeResponse::ERROR_HERO_NOT_OWNED, "You don't own the hero you want to change to"}});
        if (reply.status() != ChangeResponse::SUCCESS) return undo();
        foundation::LogChannels::ToDo().LogInformationFormat(
            "[{0}] We should really rely in server response to make sure we are aligned", KinfoldContext::Log().Name);
        m_tracking.SendMainLoopHeroChanged(heroInstanceId, previousId);
    };
    ChangeRequest request;
    request.set_instanceid(heroInstanceId);
    request.set_slotindex(kinfoldSlot);
    m_context.Send(Actions::Change, request,
                   {"OnChangeResponse error: {0} {1}", "SendKinfoldChangeHeroRequest error: {0}"}, onReply, undo);
    m_context.network->FlushGameActions();
}

void HeroSlots::RemoveHero(int battlePosition) {
    const int key = GetKinfoldSlotByBattlePosition(battlePosition);
    // A free position gives the key -1, which OwnSlot turns down as a slot the player does not
    // hold.
    const SlotPtr slot = OwnSlot("RemoveHero", key);
    if (!slot || !RemoveHeroInternal(key)) return;
    m_context.slotsChangedSinceSync.insert(key);

    // The slot has left the record by now, but the local pointer keeps it alive, so its hero's id
    // can still be read. If the key has been filled again before the undo runs, AddHeroInternal
    // refuses and the newer hero stays.
    const auto undo = [this, key, battlePosition, heroId = slot->heroInstance->instanceId] {
        AddHeroInternal(key, battlePosition, heroId);
    };
    const auto onReply = [this, undo](const RemoveHeroResponse& reply) {
        m_context.Notice(reply.status(), {{RemoveHeroResponse::ERROR_NOT_ALLOWED, "Is not allowed to empty this slot"},
                                          {RemoveHeroResponse::ERROR_EMPTY_SLOT, "This slot is already empty"}});
        if (reply.status() != RemoveHeroResponse::SUCCESS) undo();
    };
    RemoveHeroRequest request;
    request.set_slotindex(key);
    m_context.Send(Actions::Remove, request,
                   {"OnRemoveeResponse error: {0} {1}", "SendKinfoldRemoveHeroRequest error: {0}"}, onReply, undo);
    m_context.network->FlushGameActions();
}

void HeroSlots::SwapBattlePositions(int position1, int position2) {
    if (const char* reason = ReasonNotToSwap(position1, position2)) return m_context.Notice(reason);
    // Swapping the same two positions twice gives the old arrangement, so one function serves as
    // change and undo. With one hero at 1 and another at 4, the first call exchanges them, and the
    // second finds them at their new places and turns them back.
    const auto swap = [this, position1, position2] { SwapBattlePositionsInternal(position1, position2); };
    for (const int position : {position1, position2}) {
        if (const int key = GetKinfoldSlotByBattlePosition(position); key != -1)
            m_context.slotsChangedSinceSync.insert(key);
    }
    swap();
    SetBattlePositionRequest request;
    for (const auto& [key, slot] : All()) {
        (*request.mutable_positions())[key] = slot->battlePosition;
    }
    // The server takes the positions of every slot at once, so any that has moved meanwhile makes it refuse.
    const auto onReply = [this, swap](const SetBattlePositionResponse& reply) {
        if (reply.status() == SetBattlePositionResponse::SUCCESS) return;
        KinfoldContext::Log().LogWarning("The server refused to move the kinfold's battle positions");
        m_context.Notice(kKinfoldChangedNotice);
        swap();
    };
    m_context.Send(Actions::SetBattlePosition, request,
                   {"SendSetBattlePositionsRequest error: {0}", "SendSetBattlePositionsRequest error: {0}"}, onReply,
                   swap);
    m_context.network->FlushGameActions();
}

bool HeroSlots::PlayerHolds(const std::string& heroInstanceId) const {
    const MemberPtr player = m_context.ThePlayer();
    return player && std::ranges::any_of(player->kinfoldSlots, [&](const auto& held) {
               return held.second->heroInstance->instanceId == heroInstanceId;
           });
}

// Only a master moves the heroes of other members, so a member moves their own heroes only to positions that no other
// member's hero holds.
const char* HeroSlots::ReasonNotToSwap(int position1, int position2) const {
    const MemberPtr player = m_context.ThePlayer();
    if (!player || player->privilegesRole == KinfoldPrivilegesRole::Admin ||
        player->privilegesRole == KinfoldPrivilegesRole::Master)
        return nullptr;
    for (const int position : {position1, position2}) {
        const int key = GetKinfoldSlotByBattlePosition(position);
        // A free position gives -1 and is allowed. For a member who holds only slot 3 at position
        // 1, a swap of positions 1 and 2 passes while 2 is free, and is refused once another
        // member's slot 5 stands there.
        if (key != -1 && !player->kinfoldSlots.contains(key)) return "Only a master can move another member's hero";
    }
    return nullptr;
}

void HeroSlots::ChangeHeroGear(int kinfoldSlot, const HeroInstance& hero) {
    if (const SlotPtr slot = OwnSlot("ChangeHeroGear", kinfoldSlot))
        slot->heroInstance = std::make_shared<HeroInstance>(hero);
}

void HeroSlots::ChangeHeroLevel(int kinfoldSlot, int newLevel) {
    if (const SlotPtr slot = OwnSlot("ChangeHeroLevel", kinfoldSlot)) slot->heroInstance->level = newLevel;
}

void HeroSlots::ChangeHeroRank(int kinfoldSlot, int newRank) {
    if (const SlotPtr slot = OwnSlot("ChangeHeroRank", kinfoldSlot)) slot->heroInstance->rank = newRank;
}

void HeroSlots::ResetCooldowns() {
    // Covers the slots of the other members as well as the player's. The local timestamps change
    // before the request goes out and have no undo.
    for (const auto& [key, slot] : All()) {
        m_context.record->SetLastHeroChangeTimestamp(key, DateTime::MinValue());
    }
    constexpr const char* kError = "Cheat.Kinfolds.Heroes.ResetChangeHeroCooldown error: {0}";
    m_context.Send(NetworkActionsCheatNames::Cheat::Kinfolds::Heroes::ResetChangeHeroCooldown, {}, {kError, kError},
                   {});
    m_context.network->FlushGameActions();
}

bool HeroSlots::AddHeroInternal(int kinfoldSlot, int battlePosition, const std::string& heroInstanceId) {
    if (!m_context.ValidateKinfold("AddHeroInternal")) return false;
    const MemberPtr player = m_context.ThePlayer();
    // The search for a free key may have answered -1, hence the range test. GetSlot looks at the
    // whole kinfold, so a key held by another member is refused too, not just one of the player's
    // own.
    if (!player || kinfoldSlot < 0 || m_context.record->kinfoldInstance().GetSlot(kinfoldSlot)) {
        KinfoldContext::Log().LogError("The player has no free kinfold slot for another hero");
        return false;
    }
    const auto hero = CopyOfOwnedHero(heroInstanceId);
    if (!hero) return false;
    player->kinfoldSlots[kinfoldSlot] =
        std::make_shared<KinfoldSlotInstance>(KinfoldSlotInstance{hero, battlePosition});
    AnnounceChange([&](IKinfoldLoopsMediator& loop) { loop.NotifyHeroChanged(heroInstanceId, battlePosition); });
    return true;
}

bool HeroSlots::ChangeHeroInternal(int kinfoldSlot, const std::string& heroInstanceId) {
    const SlotPtr slot = OwnSlot("ChangeHeroInternal", kinfoldSlot);
    const auto hero = slot ? CopyOfOwnedHero(heroInstanceId) : nullptr;
    if (!hero) return false;
    // The slot object stays and just its hero is exchanged, which keeps the battle position and
    // leaves the timestamp to the caller.
    slot->heroInstance = hero;
    AnnounceChange([&](IKinfoldLoopsMediator& loop) { loop.NotifyHeroChanged(heroInstanceId, slot->battlePosition); });
    return true;
}

// The player stays listed even with no slot left.
bool HeroSlots::RemoveHeroInternal(int kinfoldSlot) {
    const SlotPtr slot = OwnSlot("RemoveHeroInternal", kinfoldSlot);
    if (!slot) return false;
    // ThePlayer is not null here, because OwnSlot found the slot in that member's map. The slot
    // pointer keeps the slot alive after the erase, for the position in the next line.
    m_context.ThePlayer()->kinfoldSlots.erase(kinfoldSlot);
    AnnounceChange([&](IKinfoldLoopsMediator& loop) { loop.NotifyHeroRemoved(slot->battlePosition); });
    return true;
}

void HeroSlots::SwapBattlePositionsInternal(int position1, int position2) {
    if (!m_context.ValidateKinfold("SwapBattlePositionsInternal")) return;
    const KinfoldInstance& kinfold = m_context.record->kinfoldInstance();
    // Both slots are looked up before either one moves. If the first took position2 before the
    // second search, that search could find the first again and send it back to position1. With
    // one position empty, the lone hero simply moves over.
    const SlotPtr first = kinfold.GetSlot(GetKinfoldSlotByBattlePosition(position1));
    const SlotPtr second = kinfold.GetSlot(GetKinfoldSlotByBattlePosition(position2));
    if (first) first->battlePosition = position2;
    if (second) second->battlePosition = position1;
    AnnounceChange([&](IKinfoldLoopsMediator& loop) { loop.NotifyHeroBattlePositionsSwapped(position1, position2); });
}

// Whoever asks for it is about to change it, so the record is marked for saving.
SlotPtr HeroSlots::OwnSlot(const char* operation, int kinfoldSlot) const {
    if (!m_context.ValidateKinfold(operation)) return nullptr;
    const MemberPtr player = m_context.ThePlayer();
    SlotPtr slot = player ? ValueOr(player->kinfoldSlots, kinfoldSlot) : nullptr;
    if (slot) {
        m_context.record->SetDirty(true);
    } else {
        KinfoldContext::Log().LogErrorFormat("\"{0}\": The player does not hold the kinfold slot {1}", operation,
                                             kinfoldSlot);
    }
    return slot;
}

std::shared_ptr<HeroInstance> HeroSlots::CopyOfOwnedHero(const std::string& heroInstanceId) const {
    // A copy, so that a level or rank written to the slot's hero leaves the owned hero as it is.
    if (const auto owned = m_context.heroes->GetHero(heroInstanceId)) return std::make_shared<HeroInstance>(*owned);
    KinfoldContext::Log().LogErrorFormat("The player does not own the hero {0}", heroInstanceId);
    return nullptr;
}

void HeroSlots::AnnounceChange(const std::function<void(IKinfoldLoopsMediator&)>& tellLoop) const {
    m_context.record->SetDirty(true);
    if (m_context.loopsMediator) tellLoop(*m_context.loopsMediator);
    m_context.Broadcast(foundation::MessengerEvents::KinfoldMembersChanged);
}

}  // namespace kinfolds::kinfold
