/*
 * Edits one kinfold's record in the store and turns it into replies. Players change kinfold
 * through Found, Admit and Kick, which rely on Leave to read the player's heroes and take them out
 * of the old kinfold, and then on AddMember to enter them in the new one. That order matters,
 * because Leave finds the old kinfold by the id that AddMember overwrites. Members and slots are
 * separate lists joined by player id, so RemoveMember clears both. Bots are members with player
 * records of their own, which go when they do.
 */
#include "server/game/roster.h"

#include "base/format.h"
#include "base/text.h"
#include "content/tables/main_loop_region.h"
#include "server/game/inventory.h"

namespace kinfolds::server {
namespace {

namespace dtos = rpc::dtos::kinfolds;

std::string MakeUpName(ActionContext& context) {
    static constexpr std::array kFirst = {"Brass", "Tidal", "Ember", "Misty", "Copper", "Willow", "Salt", "Dusk"};
    static constexpr std::array kSecond = {"Lanterns", "Anchors", "Kettles", "Herons",
                                           "Bells",    "Cogs",    "Wardens", "Gulls"};
    const char* first = kFirst.at(context.random.NextInt(kFirst.size()));
    const std::string base = Format("{0} {1}", first, kSecond.at(context.random.NextInt(kSecond.size())));
    // A number drawn from a range that doubles with each taken one, so that the tries stay few however many kinfolds
    // share the words: counting up from 2 would try every number that earlier kinfolds took.
    std::string name = base;
    // With the name taken, the first try draws from 2 to 9, the next from 2 to 17, then from 2 to
    // 33.
    for (int range = 8; context.store.KinfoldNamed(name); range = std::min(range * 2, 1 << 30)) {
        name = Format("{0} {1}", base, 2 + context.random.NextInt(range));
    }
    return name;
}

// The lowest number from `first` that no slot has.
int FirstFree(const records::Kinfold& kinfold, int (records::Slot::*number)() const, int first) {
    // With the numbers 0, 1 and 3 in use and `first` at 0, this answers 2. With no slots it
    // answers `first` itself.
    while (std::ranges::count(kinfold.slots(), first, number) > 0) {
        ++first;
    }
    return first;
}

}  // namespace

names::Verdict Roster::JudgeName(const std::string& name) {
    return names::Judge(name, 3, 25);
}

Roster Roster::Found(ActionContext& context, records::Player& player, const std::string& name) {
    records::Kinfold& kinfold = context.store.AddKinfold(name.empty() ? MakeUpName(context) : name);
    // Progress is copied before Leave runs, since Leave ends the old kinfold if no other real
    // player is in it. A player without a kinfold starts at wave 1 with no kills, in the first of
    // the sorted regions.
    const records::Kinfold* old = context.store.FindKinfold(player.kinfold_id());
    kinfold.set_kill_count(old ? old->kill_count() : 0);
    kinfold.set_wave(old ? old->wave() : 1);
    kinfold.set_region(old ? old->region()
                           : context.catalog.MainLoopRegionTable()->GetSortedRegionDefinitions()->at(0)->RegionIndex());

    Roster roster(context, kinfold);
    roster.AddMember(player, Leave(context, player));
    // The new record had no members before, so the player is the one at 0.
    kinfold.mutable_members(0)->set_is_leader(true);
    return roster;
}

std::vector<std::string> Roster::Leave(ActionContext& context, records::Player& player) {
    std::vector<std::string> heroIds;
    if (records::Kinfold* old = context.store.FindKinfold(player.kinfold_id())) {
        // Pointers into the old record serve only for sorting. The hero ids are copied out before
        // RemoveMember, which erases these slots and may end the whole kinfold.
        std::vector<const records::Slot*> held;
        for (const records::Slot& slot : old->slots()) {
            if (slot.player_id() == player.id()) held.push_back(&slot);
        }
        std::ranges::stable_sort(held, {}, &records::Slot::battle_position);
        for (const records::Slot* slot : held) {
            heroIds.push_back(slot->hero_id());
        }
        Roster(context, *old).RemoveMember(player.id());
    }
    // A player who held no slot brings their first hero instead. The list stays empty only for a
    // player who has no heroes at all.
    if (heroIds.empty() && player.heroes_size() > 0) heroIds.push_back(player.heroes(0).instanceid());
    return heroIds;
}

records::Member* Roster::FindMember(const std::string& playerId) {
    return FindIn(m_kinfold.mutable_members(),
                  [&](const records::Member& member) { return member.player_id() == playerId; });
}

records::Member* Roster::FindBot() {
    return FindIn(m_kinfold.mutable_members(), [&](const records::Member& member) {
        return m_context.store.GetPlayer(member.player_id()).is_bot();
    });
}

records::Slot* Roster::FindSlot(int index) {
    return FindIn(m_kinfold.mutable_slots(), [&](const records::Slot& slot) { return slot.index() == index; });
}

bool Roster::IsLeader(const std::string& playerId) {
    return FindMember(playerId) && FindMember(playerId)->is_leader();
}

// A bot gives up its place to a player.
bool Roster::IsFull() {
    // Either limit is enough: three players holding five slots between them fill the kinfold. If
    // one of the three is a bot, it is not full.
    return (m_kinfold.members_size() >= kSlotCount || m_kinfold.slots_size() >= kSlotCount) && !FindBot();
}

void Roster::Admit(records::Player& player) {
    // The bot goes first so that its slot counts as free below, and it goes even if other slots
    // are free. Its id is copied because RemoveMember erases the member that holds it.
    if (const records::Member* bot = FindBot()) RemoveMember(std::string(bot->player_id()));
    std::vector<std::string> heroIds = Leave(m_context, player);
    // With three slots taken, a player bringing four heroes keeps the front two. The minimum of 1
    // does not check for space: in a kinfold with five slots taken it would add a sixth, so
    // callers must make sure of room beforehand.
    const int room = std::max(kSlotCount - m_kinfold.slots_size(), 1);
    heroIds.resize(std::min<size_t>(heroIds.size(), room));
    AddMember(player, heroIds);
    EndApplicationsElsewhere(player);
}

// Applying agrees to leave the kinfold the player is in then. Once they have joined another, accepting one would take
// them out of a kinfold that they never agreed to leave.
void Roster::EndApplicationsElsewhere(const records::Player& player) {
    for (const Proposal& application : m_context.store.Proposals(Proposal::Kind::Application, "", player.id())) {
        // Applications already decided stay, and so do those to this kinfold.
        if (application.status == Proposal::Status::Pending && application.kinfoldId != m_kinfold.id())
            m_context.store.RemoveProposal(application);
    }
}

int Roster::Kick(const std::string& playerId) {
    records::Player& player = m_context.store.GetPlayer(playerId);
    if (player.is_bot()) {
        RemoveMember(player.id());
        return 0;
    }
    // Found takes the player out of this kinfold through Leave, on the same record that m_kinfold
    // refers to, so the slot count below is already without them. Another real player must remain
    // here, or Leave ends this kinfold before the bot can join it.
    const records::Kinfold& own = Found(m_context, player, "").Record();
    // Without a slot in the new kinfold there is no hero to copy for a bot. This kinfold can still
    // have all its slots taken if the kicked player held none of them.
    if (own.slots().empty() || m_kinfold.slots_size() >= kSlotCount) return 0;

    records::Player& bot = m_context.store.AddPlayer();
    bot.set_is_bot(true);
    bot.set_name("Stand-in");
    *bot.add_heroes() = Known(Inventory(m_context, player).FindHero(own.slots(0).hero_id()), "hero");
    // The copied hero gets the bot's own id as its instance id, which tells it apart from the
    // original that the player keeps. The slot added next refers to it by that id.
    bot.mutable_heroes(0)->set_instanceid(bot.id());
    AddMember(bot, {bot.id()});
    return bot.heroes(0).contentid();
}

void Roster::AddMember(records::Player& player, const std::vector<std::string>& heroIds) {
    player.set_kinfold_id(m_kinfold.id());
    records::Member& member = *m_kinfold.add_members();
    member.set_player_id(player.id());
    *member.mutable_joined_at() = m_context.Timestamp();
    // Each slot is added before the next numbers are sought, so two heroes never get the same one.
    // If indexes 0 and 2 and positions 1 and 2 are taken, the first hero gets index 1 and position
    // 3, the second index 3 and position 4. How many heroes fit is for the caller to limit.
    for (const std::string& heroId : heroIds) {
        AddSlot(player.id(), heroId, FirstFree(m_kinfold, &records::Slot::index, 0),
                FirstFree(m_kinfold, &records::Slot::battle_position, 1));
    }
}

void Roster::RemoveMember(const std::string& playerId) {
    EraseFrom(m_kinfold.mutable_members(),
              [&](const records::Member& member) { return member.player_id() == playerId; });
    EraseFrom(m_kinfold.mutable_slots(), [&](const records::Slot& slot) { return slot.player_id() == playerId; });
    if (m_context.store.GetPlayer(playerId).is_bot()) m_context.store.RemovePlayer(playerId);

    // The heir is the first real player left in the list. They become leader only if the one who
    // left was the leader, and a bot is never chosen.
    records::Member* heir = FindIn(m_kinfold.mutable_members(), [&](const records::Member& member) {
        return !m_context.store.GetPlayer(member.player_id()).is_bot();
    });
    if (!heir) {
        // Only bots are left, if anyone, so their player records go together with the kinfold.
        for (const records::Member& bot : m_kinfold.members()) {
            m_context.store.RemovePlayer(bot.player_id());
        }
        m_context.store.RemoveKinfold(m_kinfold.id());
    } else if (std::ranges::none_of(m_kinfold.members(), &records::Member::is_leader)) {
        heir->set_is_leader(true);
    }
}

void Roster::Succeed(const std::string& heroId, const std::string& heirId) {
    // Matches only the caller's own slots, so nobody else's are changed. The inner lambda copies
    // the id, as it outlives this parameter.
    const auto holds = [this](const std::string& id) {
        return [this, id](const records::Slot& slot) {
            return slot.player_id() == m_context.callerId && slot.hero_id() == id;
        };
    };
    // The two ids must differ: given the same one twice, this branch would empty the hero's only
    // slot. If neither hero has a slot, nothing changes.
    if (FindIn(m_kinfold.mutable_slots(), holds(heirId))) {
        EraseFrom(m_kinfold.mutable_slots(), holds(heroId));
    } else if (records::Slot* slot = FindIn(m_kinfold.mutable_slots(), holds(heroId))) {
        slot->set_hero_id(heirId);
    }
}

// Takes the index and position as given, without checking that they are free.
void Roster::AddSlot(const std::string& playerId, const std::string& heroId, int index, int battlePosition) {
    records::Slot& slot = *m_kinfold.add_slots();
    slot.set_index(index);
    slot.set_battle_position(battlePosition);
    slot.set_player_id(playerId);
    slot.set_hero_id(heroId);
}

dtos::KinfoldPublicInfoDTO Roster::PublicInfo() const {
    dtos::KinfoldPublicInfoDTO info;
    info.set_id(m_kinfold.id());
    info.set_name(m_kinfold.name());
    info.set_ispublic(m_kinfold.is_public());
    // A stand-in holds a place that any player may take.
    info.set_membercount(
        static_cast<int>(std::ranges::count_if(m_kinfold.members(), [this](const records::Member& member) {
            return !m_context.store.GetPlayer(member.player_id()).is_bot();
        })));
    *info.mutable_wantedroles() = m_kinfold.wanted_roles();
    return info;
}

dtos::KinfoldDTO Roster::Whole() {
    dtos::KinfoldDTO whole;
    *whole.mutable_publicinfo() = PublicInfo();
    dtos::KinfoldPrivateInfoDTO& details = *whole.mutable_privateinfo();
    details.set_isvisible(!m_kinfold.is_hidden());
    *details.mutable_lastdemotion() = m_kinfold.last_demotion();
    for (const records::Member& member : m_kinfold.members()) {
        records::Player& player = m_context.store.GetPlayer(member.player_id());
        dtos::KinfoldMemberDTO& entry = *details.add_members();
        entry.set_uid(player.id());
        entry.set_name(player.name());
        entry.set_isstandin(player.is_bot());
        entry.set_role(member.is_leader() ? dtos::KinfoldMemberDTO::LEADER : dtos::KinfoldMemberDTO::MEMBER);
        *entry.mutable_joinedat() = member.joined_at();
        *entry.mutable_lastplayedat() = player.last_played_at();
        // The record keeps one list of slots for the whole kinfold, while the reply groups them
        // under their owners. Each hero is read from its owner's inventory, not the caller's.
        for (const records::Slot& slot : m_kinfold.slots()) {
            if (slot.player_id() != player.id()) continue;
            dtos::KinfoldSlotDTO& held = *entry.add_slots();
            held.set_index(slot.index());
            held.set_battleposition(slot.battle_position());
            *held.mutable_hero() = Inventory(m_context, player).HeroWithGear(slot.hero_id());
            *held.mutable_lastherochangedat() = slot.changed_at();
        }
    }
    return whole;
}

rpc::dtos::mainLoop::MainLoopDTO Roster::MainLoop() const {
    using Status = rpc::dtos::heroes::HeroBattleStatusDTO;
    rpc::dtos::mainLoop::MainLoopDTO loop;
    loop.set_killcount(m_kinfold.kill_count());
    loop.set_wavecount(m_kinfold.wave());
    loop.set_regionindex(m_kinfold.region());
    for (const records::Slot& slot : m_kinfold.slots()) {
        Status& status = (*loop.mutable_alliesbattleslots())[slot.index()];
        status.set_hppercentage(1);
        // The answer depends on who asks: the caller's slots are marked PLAYER and all others
        // ALLY, so it cannot be shared between members.
        status.set_herotype(slot.player_id() == m_context.callerId ? Status::PLAYER : Status::ALLY);
    }
    return loop;
}

}  // namespace kinfolds::server
