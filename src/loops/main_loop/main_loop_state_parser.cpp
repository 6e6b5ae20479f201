/*
 * Turns the server's main loop and kinfold messages into the raw state that a loop can be built
 * from. The kinfold slots are first indexed by their slot index; then each battle status looks up
 * its slot by key, and the pair becomes one ally with hero data, gear and status effects. The
 * content tables supply the skus, while ids, levels and ranks come from the messages.
 */
#include "loops/main_loop/main_loop_state_parser.h"

#include "content/catalog/kinfolds_content_catalog.h"
#include "content/tables/gear.h"
#include "content/tables/hero.h"
#include "dtos/kinfoldsDTOs.pb.h"
#include "dtos/mainLoopDTOs.pb.h"
#include "foundation/kernel/logging/log_channels.h"
#include "protocol/messages.h"

namespace kinfolds::loops {
namespace {

using content::IHeroTable;
using foundation::LogChannels;
using rpc::dtos::heroes::HeroBattleStatusDTO;
using rpc::dtos::kinfolds::KinfoldSlotDTO;

std::vector<battle::GearData> ParseGear(const rpc::dtos::heroes::HeroDTO& hero, const content::IGearTable& gearTable) {
    std::vector<battle::GearData> gear;
    for (const auto& piece : hero.gear()) {
        const auto* row = gearTable.GetDefinition(piece.contentid());
        if (!row) {
            LogChannels::Loops().LogErrorFormat("The content has no gear {0}; the ally fights without it",
                                                piece.contentid());
            continue;
        }
        // The substats start empty and are filled in place through back(), which stays the current
        // piece until the next one is pushed.
        gear.push_back({piece.instanceid(), piece.contentid(), std::string(row->Sku()), piece.level(), {}});
        for (const auto& substat : piece.substats()) {
            gear.back().substats.push_back({substat.id(), substat.level()});
        }
    }
    return gear;
}

battle::BattleStatusData ParseBattleStatus(const HeroBattleStatusDTO& message, const IHeroTable& heroTable) {
    battle::BattleStatusData status{.hpPercentage = message.hppercentage(), .heroType = message.herotype()};
    for (const auto& each : message.statuseffects()) {
        const auto& source = each.sourcedata();
        // The constructor takes the effect's identity, timing and source; the other values are set
        // through the reference. That reference is used only before the next emplace_back, which
        // may move the elements.
        battle::StatusEffectData& effect =
            status.statusEffects.emplace_back(each.sku(), each.appliedtime(), each.duration(), each.interval(),
                                              source.battleid(), source.sku(), heroTable.GetIdFromSku(source.sku()));
        effect.amount = each.amount();
        effect.stat = each.stat();
        effect.multiplier = each.multiplier();
    }
    return status;
}

std::optional<battle::LoopMemberRawData> CreateLoopMemberRawDataFromDTO(
    const KinfoldSlotDTO& slot, const HeroBattleStatusDTO& status, const content::IKinfoldsContentCatalog& catalog) {
    const IHeroTable& heroTable = *catalog.GetTable<IHeroTable>();
    const auto& hero = slot.hero();
    // A slot without a hero takes the same path as a hero unknown to the content. Reading
    // hero.contentid() for the log still works then, because protobuf returns a default message
    // for an unset field.
    const auto* row = slot.has_hero() ? heroTable.GetDefinition(hero.contentid()) : nullptr;
    if (!row) {
        LogChannels::Loops().LogErrorFormat("The content has no hero {0}; kinfold slot {1} stays empty",
                                            hero.contentid(), slot.index());
        return std::nullopt;
    }
    const battle::HeroData model{
        hero.instanceid(), hero.contentid(), std::string(row->Sku()),
        hero.level(),      hero.rank(),      ParseGear(hero, *catalog.GetTable<content::IGearTable>())};
    // The ally's battle slot is the slot's battle position, not the index that joined the two
    // messages: slot index 7 with battle position 2 gives battleSlot 2.
    return battle::LoopMemberRawData{slot.battleposition(), {model, ParseBattleStatus(status, heroTable)}};
}

}  // namespace

battle::LoopRawState ParseMainLoopState(const rpc::dtos::mainLoop::MainLoopDTO& mainLoop,
                                        const rpc::dtos::kinfolds::KinfoldDTO& kinfold,
                                        const content::IKinfoldsContentCatalog& catalog) {
    // Holds pointers into the kinfold message, so the map must not outlive it. When two slots
    // share an index, emplace keeps the first one met.
    std::map<int, const KinfoldSlotDTO*> slots;
    for (const auto& member : kinfold.privateinfo().members()) {
        for (const KinfoldSlotDTO& slot : member.slots()) {
            slots.emplace(slot.index(), &slot);
        }
    }

    battle::LoopRawState state{.killCount = mainLoop.killcount(),
                               .waveCount = static_cast<int>(mainLoop.wavecount()),
                               .regionIndex = mainLoop.regionindex()};
    // Protobuf maps have no defined iteration order, so sorting by key gives the allies a stable
    // one. A status without a slot is skipped silently, and a slot without a status yields no
    // ally: statuses 5 and 2 with slots 2 and 3 produce one ally, from slot 2.
    for (const auto& [key, status] : protocol::SortedByKey(mainLoop.alliesbattleslots())) {
        const auto slot = slots.find(key);
        if (slot == slots.end()) continue;
        if (auto ally = CreateLoopMemberRawDataFromDTO(*slot->second, status, catalog))
            state.alliesMembers.push_back(std::move(*ally));
    }
    return state;
}

}  // namespace kinfolds::loops
