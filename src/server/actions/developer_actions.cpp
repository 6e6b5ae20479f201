/*
 * Lets a developer or a test change the caller's own player and kinfold directly, without the
 * prices and cooldowns of ordinary play. AddDeveloperActions ties the handlers to their action
 * names; a handler gets the context and a decoded request, edits the records it reaches through
 * them and returns the reply. Two of them clear timestamps that the kinfold handlers measure
 * cooldowns from, so those fields must keep the same meaning in both places.
 */
#include "cheats/cheats.pb.h"
#include "cheats/kinfolds/cheatsKinfoldsHeroesActions.pb.h"
#include "cheats/kinfolds/cheatsKinfoldsMembersActions.pb.h"
#include "content/tables/main_loop_region.h"
#include "content/tables/rank.h"
#include "server/actions/action_handlers.h"
#include "server/game/inventory.h"
#include "server/game/population.h"
#include "server/game/roster.h"
#include "testing/rewards/testRewards.pb.h"

namespace kinfolds::server {
namespace {

using namespace rpc::cheats;
using namespace rpc::cheats::kinfolds::heroes;
using namespace rpc::cheats::kinfolds::members;
using namespace rpc::testing::rewards;

SubtractCurrenciesCheatResponse Subtract(ActionContext& context, const SubtractCurrenciesCheatRequest& request) {
    Inventory(context).Take(Inventory::FromPack(request.currencies()));
    // The reply repeats the requested amounts; it is not a balance read back from the inventory.
    SubtractCurrenciesCheatResponse reply;
    *reply.mutable_subtractedcurrencies() = request.currencies();
    return reply;
}

ChangeRegionCheatResponse ChangeRegion(ActionContext& context, const ChangeRegionCheatRequest& request) {
    // The definitions themselves are not used. The call is here for Known's check of the region
    // index, and it stands before the writes so that a bad index does not reach the kinfold.
    Known(context.catalog.MainLoopRegionTable()->GetRegionDefinitionsByRegionIndex(request.regionindex()), "region");
    context.CallersKinfold().set_region(request.regionindex());
    // Waves count from 1, so a request with 0 or -5 gives wave 1, while 7 stays 7.
    context.CallersKinfold().set_wave(std::max<std::int64_t>(request.wave(), 1));
    // Built after both writes, so that the main loop in the reply shows the new region and wave.
    ChangeRegionCheatResponse reply;
    *reply.mutable_mainloop() = Roster(context).MainLoop();
    return reply;
}

UpdateHeroCheatResponse UpdateHero(ActionContext& context, const UpdateHeroCheatRequest& request) {
    HeroDTO& hero = Known(Inventory(context).FindHero(request.heroinstanceid()), "hero");
    const auto ranks = context.catalog.RankTable()->GetDefinitions();
    // 0 leaves a value as it is.
    if (request.level() != 0) hero.set_level(request.level());
    if (request.rank() != 0) hero.set_rank(request.rank());
    // Judges the hero as it stands after the writes, so a value left alone is checked as well. A
    // level of -1 is not 0, so it is written above and then fails here. The level has only a lower
    // bound; the rank must match a row of the rank table.
    RefuseUnless(
        hero.level() >= 1 && std::ranges::count(ranks, hero.rank(), &content::IRankDefinition::NumericValue) > 0,
        "There is no such level or rank.");
    return {};
}

ChangeCampaignAFKLastTimeCollectedResponse SetIdleStart(ActionContext& context,
                                                        const ChangeCampaignAFKLastTimeCollectedRequest& request) {
    *CallersCampaign(context, request.contentid()).mutable_lastafkcollectedat() =
        protocol::ToTimestamp(protocol::ToDateTime(request.lasttimecollectedtimestamp()));
    return {};
}

pb::Empty SetLastSessionTime(ActionContext& context, const SetLastSessionTimeRequest& request) {
    *context.Caller().mutable_last_played_at() =
        protocol::ToTimestamp(protocol::ToDateTime(request.lastsessiontimestamp()));
    return {};
}

pb::Empty Reset(ActionContext& context, const pb::Empty&) {
    ResetPlayer(context, context.Caller());
    return {};
}

// Every kinfold's loop runs from its founding.
pb::Empty StartMainLoop(ActionContext&, const StartMainLoopRequest&) {
    return {};
}

ResetDemoteMemberCooldownResponse ResetDemotion(ActionContext& context, const ResetDemoteMemberCooldownRequest&) {
    // Demote counts its cooldown from this timestamp. It belongs to the kinfold, so the reset
    // holds for all of its leaders.
    context.CallersKinfold().clear_last_demotion();
    return {};
}

ResetChangeHeroesCooldownResponse ResetHeroChanges(ActionContext& context, const ResetChangeHeroesCooldownRequest&) {
    for (records::Slot& slot : *context.CallersKinfold().mutable_slots()) {
        // The slots are shared by the whole kinfold, so the owner is compared and other members'
        // cooldowns keep running. ChangeHero reads changed_at slot by slot.
        if (slot.player_id() == context.callerId) slot.clear_changed_at();
    }
    return {};
}

TestCollectCustomRewardResponse CollectCustom(ActionContext& context, const TestCollectCustomRewardRequest& request) {
    Inventory(context).Adopt(request.rewards());
    return {};
}

}  // namespace

void AddDeveloperActions(ActionHandlers& handlers) {
    namespace Names = NetworkActionsCheatNames::Cheat;
    handlers.Add(Names::Currencies::Add, GiveCurrencies);
    handlers.Add(Names::Currencies::Subtract, Subtract);
    handlers.Add(Names::Change::Region, ChangeRegion);
    handlers.Add(Names::Hero::Update, UpdateHero);
    handlers.Add(Names::CampaignLoops::ChangeLastTimeAFKCollected, SetIdleStart);
    handlers.Add(Names::Player::SetLastSessionTime, SetLastSessionTime);
    handlers.Add(Names::Player::Reset, Reset);
    handlers.Add(Names::MainLoop::Start, StartMainLoop);
    handlers.Add(Names::Kinfolds::Members::ResetDemoteMemberCooldown, ResetDemotion);
    handlers.Add(Names::Kinfolds::Heroes::ResetChangeHeroCooldown, ResetHeroChanges);
    // The one name here that comes from the unit-test group and not from the cheat names.
    handlers.Add(NetworkActionsUnitTestNames::Test::Rewards::CollectCustom, CollectCustom);
}

}  // namespace kinfolds::server
