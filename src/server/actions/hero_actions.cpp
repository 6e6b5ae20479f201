/*
 * Lists the caller's heroes and raises their level or rank. LevelUp is paid for from the
 * inventory, RankUp with other heroes, who leave it for good. Both refuse through Known and
 * RefuseUnless and not through a reply status, and both return a copy of the hero taken after the
 * change.
 */
#include "content/tables/hero.h"
#include "dtos/campaignsDTOs.pb.h"
#include "heroes/heroesActions.pb.h"
#include "server/actions/action_handlers.h"
#include "server/game/inventory.h"
#include "server/game/roster.h"
#include "state/rules/hero_rules.h"

namespace kinfolds::server {
namespace {

using namespace rpc::heroes;

bool FightsAStage(ActionContext& context, const std::string& heroId) {
    for (const auto& [id, campaign] : context.Caller().campaigns()) {
        // Only a started campaign ties its heroes down; a line-up left in a campaign of another
        // status does not count.
        if (campaign.status() != rpc::dtos::campaigns::CampaignDTO::STARTED) continue;
        for (const auto& [position, fighter] : campaign.heroes()) {
            if (fighter == heroId) return true;
        }
    }
    return false;
}

GetResponse Get(ActionContext& context, const GetRequest&) {
    GetResponse reply;
    *reply.mutable_heroes() = context.Caller().heroes();
    return reply;
}

GetWithGearResponse GetWithGear(ActionContext& context, const getWithGearRequest&) {
    Inventory inventory(context);
    GetWithGearResponse reply;
    for (const HeroDTO& hero : context.Caller().heroes()) {
        auto& entry = *reply.add_heroes();
        *entry.mutable_hero() = hero;
        *entry.mutable_gear() = inventory.HeroWithGear(hero.instanceid()).gear();
    }
    return reply;
}

LevelUpResponse LevelUp(ActionContext& context, const LevelUpRequest& request) {
    Inventory inventory(context);
    const state::HeroRules rules(context.catalog);
    HeroDTO& hero = Known(inventory.FindHero(request.heroinstanceid()), "hero");
    // Tested before TryPay, so a hero at the cap is not charged. With a cap of 20, level 19 passes
    // and level 20 is refused.
    RefuseUnless(hero.level() < rules.GetMaxLevelPerRank(hero.rank()), "The hero is at the top level of its rank.");
    // The price is that of the level to be reached: going from 4 to 5 costs the price of level 5.
    RefuseUnless(inventory.TryPay(rules.GetLevelUpPrice(hero.level() + 1)), "The level cannot be paid for.");
    hero.set_level(hero.level() + 1);
    LevelUpResponse reply;
    *reply.mutable_hero() = hero;
    return reply;
}

RankUpResponse RankUp(ActionContext& context, const RankUpRequest& request) {
    Inventory inventory(context);
    const auto skuOf = [&](const HeroDTO& hero) {
        return Known(context.catalog.HeroTable()->GetDefinition(hero.contentid()), "hero").Sku();
    };
    std::vector<state::Martyr> martyrs;
    // An id listed twice is refused, since the first pass has already removed that hero when the
    // second looks for it.
    for (const std::string& id : request.heroestosacrifice()) {
        const HeroDTO& martyr = Known(inventory.FindHero(id), "hero");
        // The stage pays by the team that fights it, as the game's victory showed.
        RefuseUnless(!FightsAStage(context, id), "A hero who fights a stage cannot be given up.");
        // Sku and rank are copied out now, because the martyr reference is no longer valid once
        // RemoveHero has run, and the rank rule needs them after the loop.
        martyrs.push_back({skuOf(martyr), martyr.rank()});
        // The client offers main-loop heroes too, and has already made the sacrifice for good.
        Roster(context).Succeed(id, request.heroinstanceid());
        inventory.RemoveHero(id);
    }
    // Looked up last, so that a hero offered as its own sacrifice is not found.
    HeroDTO& hero = Known(inventory.FindHero(request.heroinstanceid()), "hero");
    // The rule sees the hero's present rank, so this has to come before the rank is raised.
    RefuseUnless(state::HeroRules(context.catalog).IsValidRankUp(skuOf(hero), hero.rank(), martyrs),
                 "These heroes do not make the next rank.");
    hero.set_rank(hero.rank() + 1);
    RankUpResponse reply;
    *reply.mutable_hero() = hero;
    return reply;
}

}  // namespace

void AddHeroActions(ActionHandlers& handlers) {
    handlers.Add(NetworkActionsNames::Heroes::Get, Get);
    handlers.Add(NetworkActionsNames::Heroes::GetWithGear, GetWithGear);
    handlers.Add(NetworkActionsNames::Heroes::LevelUp, LevelUp);
    handlers.Add(NetworkActionsNames::Heroes::RankUp, RankUp);
}

}  // namespace kinfolds::server
