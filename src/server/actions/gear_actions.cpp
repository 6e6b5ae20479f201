/*
 * Serves the caller's gear: listing it, putting it on heroes, levelling it and adding substats.
 * Equip and SetGear share one path, in which CheckFit approves a piece and Wear then clears its
 * gear type before putting it on, so a hero wears one piece per type. LevelUp and AddSubstat
 * finish their checks before they write to the stored gear record. Expected refusals travel as
 * reply statuses, while a missing table row goes through Known.
 */
#include "base/numbers.h"
#include "content/tables/gear.h"
#include "content/tables/gear_rarity.h"
#include "content/tables/gear_substats_per_type.h"
#include "content/tables/gear_substats_value.h"
#include "content/tables/hero.h"
#include "gear/gearActions.pb.h"
#include "server/actions/action_handlers.h"
#include "server/game/inventory.h"
#include "state/rules/gear_rules.h"

namespace kinfolds::server {
namespace {

using namespace rpc::gear;
using SubstatDTO = rpc::dtos::gear::SubstatDTO;

const content::IGearDefinition& RowOf(const ActionContext& context, const GearDTO& gear) {
    return Known(context.catalog.GearTable()->GetDefinition(gear.contentid()), "gear");
}

// Both replies name these outcomes, under different numbers.
template <class Reply>
auto CheckFit(ActionContext& context, const HeroDTO& hero, const std::string& gearId) {
    // Reply must declare all three outcomes in one enum, because the two return statements have to
    // deduce the same type.
    const GearDTO* gear = Inventory(context).FindGear(gearId);
    if (!gear) return Reply::GEAR_NOT_FOUND;
    const std::string& role = Known(context.catalog.HeroTable()->GetDefinition(hero.contentid()), "hero").RoleSku();
    return RowOf(context, *gear).RoleSku() == role ? Reply::SUCCESS : Reply::INCORRECT_ROLE;
}

// Takes off what the hero wears of one gear type, or of every type when that is empty.
void Undress(ActionContext& context, const std::string& heroId, const std::string& typeSku) {
    // A copy, so that the loop walks a fixed list while TakeOff changes what the hero wears.
    const HeroDTO hero = Inventory(context).HeroWithGear(heroId);
    for (const GearDTO& worn : hero.gear()) {
        if (typeSku.empty() || RowOf(context, worn).TypeSku() == typeSku) Inventory(context).TakeOff(worn.instanceid());
    }
}

// The gear must exist, since the result of FindGear is dereferenced unchecked. Both callers make
// sure of it by going through CheckFit first. A piece that the hero already wears is taken off and
// put on again.
void Wear(ActionContext& context, const std::string& heroId, const std::string& gearId) {
    Undress(context, heroId, RowOf(context, *Inventory(context).FindGear(gearId)).TypeSku());
    Inventory(context).PutOn(gearId, heroId);
}

GetAllResponse GetAll(ActionContext& context, const GetAllRequest&) {
    auto reply = WithStatus<GetAllResponse>(GetAllResponse::SUCCESS);
    *reply.mutable_gear() = context.Caller().gear();
    return reply;
}

EquipResponse Equip(ActionContext& context, const EquipRequest& request) {
    const HeroDTO* hero = Inventory(context).FindHero(request.heroinstanceid());
    // An unknown hero is reported before the gear is looked at, because CheckFit needs the hero's
    // role.
    const auto status =
        hero ? CheckFit<EquipResponse>(context, *hero, request.gearinstanceid()) : EquipResponse::HERO_NOT_FOUND;
    if (status == EquipResponse::SUCCESS) Wear(context, request.heroinstanceid(), request.gearinstanceid());
    return WithStatus<EquipResponse>(status);
}

SetGearResponse SetGear(ActionContext& context, const SetGearRequest& request) {
    const HeroDTO* hero = Inventory(context).FindHero(request.heroinstanceid());
    if (!hero) return WithStatus<SetGearResponse>(SetGearResponse::HERO_NOT_FOUND);
    // All pieces are checked before the first one changes hands, so a bad third id leaves the hero
    // dressed as before.
    for (const std::string& gearId : request.gearinstanceids()) {
        const auto status = CheckFit<SetGearResponse>(context, *hero, gearId);
        if (status != SetGearResponse::SUCCESS) return WithStatus<SetGearResponse>(status);
    }
    // The request states the whole outfit: types it does not mention end up bare, and an empty
    // list undresses the hero and still succeeds.
    Undress(context, request.heroinstanceid(), "");
    for (const std::string& gearId : request.gearinstanceids()) {
        // If two pieces share a type, the later one wins, because its Wear takes the earlier one
        // off again.
        Wear(context, request.heroinstanceid(), gearId);
    }
    return WithStatus<SetGearResponse>(SetGearResponse::SUCCESS);
}

UnequipResponse Unequip(ActionContext& context, const UnequipRequest& request) {
    // Tested apart from TakeOff, whose false result could not tell an unknown piece from one that
    // nobody wears.
    if (!Inventory(context).FindGear(request.gearinstanceid()))
        return WithStatus<UnequipResponse>(UnequipResponse::GEAR_NOT_FOUND);
    const bool wasWorn = Inventory(context).TakeOff(request.gearinstanceid());
    return WithStatus<UnequipResponse>(wasWorn ? UnequipResponse::SUCCESS : UnequipResponse::GEAR_WAS_NOT_EQUIPPED);
}

// It costs only the consumed items: the client takes no currency for it either.
LevelUpResponse LevelUp(ActionContext& context, const LevelUpRequest& request) {
    Inventory inventory(context);
    const state::GearRules rules(context.catalog);
    GearDTO* gear = inventory.FindGear(request.gearinstanceid());
    if (!gear) return WithStatus<LevelUpResponse>(LevelUpResponse::ERROR_GEAR_NOT_OWNED);
    if (!rules.CanBeLeveledUp(gear->contentid(), gear->level()))
        return WithStatus<LevelUpResponse>(LevelUpResponse::ERROR_INCORRECT_RARITY);

    const int rarityId = rules.GetRarityId(gear->contentid());
    // The record keeps only the XP gained since its level began, so the total is rebuilt first.
    // Say level 3 begins at 300 and the gear holds 40: it starts from 340, and fodder worth 160
    // brings it to 500. If level 4 begins at 450 and level 5 lies above 500, the result is level 4
    // with 50 left over. The saturating sums stop at the limit of int instead of overflowing.
    int xp = SaturatingAdd(rules.GetAccumulatedXp(rarityId, gear->level()), gear->xp());
    // The set drops repeated ids, so a piece listed twice gives its XP once and is removed once.
    const std::set<std::string> consumed(request.geartodestroyids().begin(), request.geartodestroyids().end());
    for (const std::string& id : consumed) {
        const GearDTO* fodder = inventory.FindGear(id);
        // The pointers are compared to keep the item from being consumed for its own level, which
        // would remove it below.
        if (!fodder || fodder == gear)
            return WithStatus<LevelUpResponse>(LevelUpResponse::ERROR_DESTROY_GEAR_NOT_OWNED);
        if (context.Caller().wearers().contains(id))
            return WithStatus<LevelUpResponse>(LevelUpResponse::ERROR_DESTROY_GEAR_STILL_EQUIPPED);
        xp = SaturatingAdd(xp, rules.GetXpGivenByGear(fodder->contentid(), fodder->level()));
    }
    int remainingXp = 0;
    // The first write of the action; every refusal lies above it, so a refused request leaves both
    // the gear and the fodder as they were.
    gear->set_level(rules.GetLevelAtXp(rarityId, xp, remainingXp));
    gear->set_xp(remainingXp);
    // The reply takes its copy before the removals, because RemoveGear may move the stored records
    // and leave the gear pointer pointing at something else.
    auto reply = WithStatus<LevelUpResponse>(LevelUpResponse::SUCCESS);
    *reply.mutable_gear() = *gear;
    for (const std::string& id : consumed) {
        inventory.RemoveGear(id);
    }
    return reply;
}

SubstatDTO* FindSubstat(GearDTO& gear, int id) {
    // Gives a pointer into the gear itself, so AddSubstat can raise the level through it, or null
    // when the gear lacks that kind.
    return FindIn(gear.mutable_substats(), [id](const SubstatDTO& substat) { return substat.id() == id; });
}

// The kinds that the item can still gain, or gain a level of.
std::vector<int> OpenSubstats(const ActionContext& context, GearDTO& gear,
                              const content::IGearRarityDefinition& rarity) {
    std::vector<int> open;
    const auto kinds =
        context.catalog.GearSubstatsPerTypeTable()->GetGearSubstatsByType(RowOf(context, gear).TypeSku());
    // With no kinds for the gear type, or a rarity without substats, the list stays empty and
    // AddSubstat answers that the maximum is reached.
    if (!kinds || !rarity.Substats()) return open;
    for (const auto* kind : *kinds) {
        const SubstatDTO* held = FindSubstat(gear, kind->Id());
        const int topLevel = context.catalog.GearSubstatsValueTable()->GetMaxLevelBySubstatType(kind->Sku());
        // A held kind is open while it is below its top level, even on an item with no room for
        // new kinds. A kind not yet held needs a free place. With a maximum of 2 and two kinds
        // held at levels 3 and 1, both with top level 3, only the second is open.
        if (held ? held->level() < topLevel : gear.substats_size() < rarity.MaxSubstats()) open.push_back(kind->Id());
    }
    return open;
}

AddSubstatResponse AddSubstat(ActionContext& context, const AddSubstatRequest& request) {
    Inventory inventory(context);
    GearDTO* gear = inventory.FindGear(request.gearinstanceid());
    if (!gear) return WithStatus<AddSubstatResponse>(AddSubstatResponse::ERROR_GEAR_NOT_OWNED);
    const auto& rarity =
        Known(context.catalog.GearRarityTable()->GetDefinition(RowOf(context, *gear).RarityId()), "rarity");
    const std::vector<int> open = OpenSubstats(context, *gear, rarity);
    // Comes before the payment, so a full item costs nothing, and it also guarantees that the draw
    // below has something to pick from.
    if (open.empty()) return WithStatus<AddSubstatResponse>(AddSubstatResponse::ERROR_MAXIMUM_POSSIBLE_SUBSTAT);
    if (!inventory.TryPay(ReadPrice(rarity.SubstatAddPrice())))
        return WithStatus<AddSubstatResponse>(AddSubstatResponse::ERROR_NOT_ENOUGH_CURRENCIES);

    auto reply = WithStatus<AddSubstatResponse>(AddSubstatResponse::SUCCESS);
    // Only open kinds are drawn, so the result can be applied without another check: a held kind
    // has a level left, and a new one has a place.
    reply.set_substat(open[context.random.NextInt(Count(open))]);
    SubstatDTO* substat = FindSubstat(*gear, reply.substat());
    if (!substat) substat = gear->add_substats();
    substat->set_id(reply.substat());
    // A freshly added substat starts at the protobuf default of 0 and so becomes level 1; one held
    // at level 2 becomes 3.
    substat->set_level(substat->level() + 1);
    return reply;
}

}  // namespace

void AddGearActions(ActionHandlers& handlers) {
    handlers.Add(NetworkActionsNames::Gear::GetAll, GetAll);
    handlers.Add(NetworkActionsNames::Gear::Equip, Equip);
    handlers.Add(NetworkActionsNames::Gear::SetGear, SetGear);
    handlers.Add(NetworkActionsNames::Gear::Unequip, Unequip);
    handlers.Add(NetworkActionsNames::Gear::LevelUp, LevelUp);
    handlers.Add(NetworkActionsNames::Gear::AddSubstat, AddSubstat);
}

}  // namespace kinfolds::server
