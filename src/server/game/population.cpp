/*
 * Fills an empty world with townsfolk and sets up or resets real players. Townsfolk are made from
 * a fixed table, one household to a kinfold, and later serve as the source of a new player's first
 * applications and invitation. New and reset players share the same starting steps: resources
 * first, then a kinfold of their own. Random draws come from the action's context, while the
 * townsfolk's levels and choice of hero follow from a running number.
 */
#include "server/game/population.h"

#include "base/format.h"
#include "content/tables/hero.h"
#include "content/tables/player_profile.h"
#include "content/tables/role.h"
#include "server/game/inventory.h"
#include "server/game/roster.h"
#include "state/rules/hero_rules.h"

namespace kinfolds::server {
namespace {

struct Household {
    std::string name;
    bool isPublic;
    // The first member founds the kinfold and the rest are admitted to it, so the list must not be
    // empty.
    std::vector<std::string> members;
};

// The order matters: the running number goes through this list, so a member put in the middle
// shifts the levels, heroes and roles of those after it.
const std::vector<Household> kTownsfolk = {
    {"Harbour Watch", true, {"Marisol", "Old Tobin"}},
    {"Foundry Five", true, {"Brannock", "Ottilie", "Kesh", "Dorrit", "Yusuf"}},
    {"Quiet Lanterns", false, {"Ines", "Fennimore"}},
    {"Juniper's Barrow", true, {"Juniper"}},
    {"The Ropewalk", true, {"Pell"}},
    {"Tamsin's Stall", false, {"Tamsin"}},
};
// These and the inviter are looked up by name, so they must match the table above; a name that
// finds nobody sends no proposal.
const std::vector<std::string> kApplicants = {"Juniper", "Pell"};
const std::string kInviter = "Quiet Lanterns";

records::Player& CreateTownsperson(ActionContext& context, const std::string& name, int number) {
    auto heroes = context.catalog.HeroTable()->GetDefinitions();
    std::erase_if(heroes, [](const content::IHeroDefinition* hero) { return !hero->Enabled(); });
    records::Player& player = context.store.AddPlayer();
    player.set_name(name);
    // Levels run from 1 to 7. For number 5 the player's level is 6, and the hero's is 3 + 25 % 12
    // = 4, unless its rank allows less.
    player.set_level(1 + number % 7);
    RewardsDTO granted;
    Inventory(context, player).Grant(heroes.at((number + 3) % heroes.size())->Id(), 1, granted);
    // The player is new and was granted one hero, so that hero is at index 0.
    HeroDTO& hero = *player.mutable_heroes(0);
    hero.set_level(std::min(3 + number * 5 % 12, state::HeroRules(context.catalog).GetMaxLevelPerRank(hero.rank())));
    return player;
}

void GiveStartingResources(ActionContext& context, records::Player& player) {
    player.set_level(1);
    Inventory(context, player)
        .Grant(RollRewards(
            context, Known(context.catalog.PlayerProfileTable()->initialProfile(), "starting profile").Resources()));
    Roster::Found(context, player, "");
}

void Welcome(ActionContext& context, const records::Player& player) {
    for (const std::string& name : kApplicants) {
        for (const std::string& id : context.store.PlayersNamed(name)) {
            const records::Player& found = context.store.GetPlayer(id);
            // Townsfolk never log in; a real player may have taken the same name.
            if (!found.has_last_played_at()) {
                context.store.PutProposal({.kind = Proposal::Kind::Application,
                                           .kinfoldId = player.kinfold_id(),
                                           .playerId = id,
                                           .sentAt = context.now});
            }
        }
    }
    if (const auto inviter = context.store.KinfoldNamed(kInviter)) {
        context.store.PutProposal({.kind = Proposal::Kind::Invitation,
                                   .kinfoldId = *inviter,
                                   .playerId = player.id(),
                                   .sentAt = context.now});
    }
}

}  // namespace

void SettleTownsfolk(ActionContext& context) {
    // Any player found means that the world is already settled, so a repeated call adds nobody.
    if (!context.store.SearchPlayers("").empty()) return;
    const std::vector<int>& roles = context.catalog.RoleTable()->GetDefinitionIds();
    int number = 0;
    for (const Household& household : kTownsfolk) {
        Roster roster =
            Roster::Found(context, CreateTownsperson(context, household.members[0], number++), household.name);
        roster.Record().set_is_public(household.isPublic);
        // The founder has already moved the number on: the first household uses role 1 and the
        // second, after two members and its own founder, role 3, each modulo the number of roles.
        roster.Record().add_wanted_roles(roles.at(number % roles.size()));
        for (size_t i = 1; i < household.members.size(); ++i) {
            roster.Admit(CreateTownsperson(context, household.members[i], number++));
        }
    }
}

records::Player& CreatePlayer(ActionContext& context) {
    records::Player& player = context.store.AddPlayer();
    player.set_name(Format("Keeper{0}", 1000 + context.random.NextInt(9000)));
    GiveStartingResources(context, player);
    // Comes last because the applications need the id of the player's kinfold.
    Welcome(context, player);
    return player;
}

void ResetPlayer(ActionContext& context, records::Player& player) {
    context.store.RemoveKinfold(Roster::Found(context, player, "").Record().id());
    // Only the id and name carry over; balances, items, wearers and random streams start empty.
    records::Player fresh;
    fresh.set_id(player.id());
    fresh.set_name(player.name());
    player = fresh;
    // Its heroes and gear are new objects now.
    context.items.erase(player.id());
    // Must follow the erase above, or the grant would look items up through pointers to the
    // replaced ones. Unlike CreatePlayer, a reset sends no new proposals.
    GiveStartingResources(context, player);
}

}  // namespace kinfolds::server
