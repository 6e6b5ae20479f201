/*
 * Copies a running loop into plain records by reading the controller, its model and its heroes.
 * Capture goes from the loop to its members, and from each hero to its model data, gear and status
 * effects. The records hold ids and values instead of pointers to battle objects, and times are
 * stored relative to the loop's clock.
 */
#include "battle/loops/loop_controller_base.h"
#include "battle/snapshot/loop_data_parser.h"

namespace kinfolds::battle {
namespace {

// Keeps the order of `heroes`; the slot is stored with each member, so it does not depend on the
// position in the list.
std::vector<LoopMemberRawData> CaptureMembers(const HeroList& heroes) {
    std::vector<LoopMemberRawData> members;
    for (const HeroPtr& hero : heroes) {
        members.push_back({hero->battleSlot, LoopModelToRaw::LoopHeroRawDataFromBattleInstance(*hero)});
    }
    return members;
}

// Fills the fields that depend on the kind of effect. Kinds share fields, so the sku has to tell
// what a number means. A shield of 50 gives amount 50 and leaves the default stat and a multiplier
// of -1. A kind that matches no branch keeps all three defaults.
void CaptureKindFields(const StatusEffect& effect, StatusEffectData& record) {
    if (const auto* damage = dynamic_cast<const DamageOverTimeStatusEffect*>(&effect)) {
        record.amount = damage->amount;
        record.multiplier = damage->damageMultiplier;
    } else if (const auto* recovery = dynamic_cast<const RecoveryStatusEffect*>(&effect)) {
        record.amount = recovery->amount;
        record.multiplier = recovery->healingMultiplier;
    } else if (const auto* change = dynamic_cast<const StatChangeStatusEffect*>(&effect)) {
        record.stat = change->statSku;
        record.multiplier = change->multiplier;
    } else if (const auto* shield = dynamic_cast<const ShieldStatusEffect*>(&effect)) {
        record.amount = shield->amount;
    } else if (const auto* bounceBack = dynamic_cast<const BounceBackStatusEffect*>(&effect)) {
        // The percentage travels in the multiplier field, as the record has no field of its own
        // for it.
        record.multiplier = bounceBack->percentage;
    }
}

}  // namespace

LoopRawState LoopModelToRaw::LoopModelToLoopRawState(const LoopControllerBase& controller) {
    const LoopModel& model = *controller.GetLoopModel();
    LoopRawState state{
        .alliesMembers = CaptureMembers(controller.GetAlliedHeroes()),
        .enemiesMembers = CaptureMembers(controller.GetEnemiesHeroes()),
        .killCount = model.GetKillCount(),
        .waveCount = model.currentWaveCount,
        .regionIndex = controller.GetCurrentRegionIndex(),
    };
    // The reward lists are unset until here; the controller gets the state together with the
    // model's rewards to fill them in.
    controller.ProcessRewardsInRawData(state, model.GetRewardsInLoop());
    return state;
}

LoopHeroRawBattleData LoopModelToRaw::LoopHeroRawDataFromBattleInstance(const HeroBattleInstance& hero) {
    // The boss flag is not set here and stays false. Stats are captured for every type of hero,
    // though the JSON reader takes them back for enemies only.
    const BattleStatusData status{
        .hpPercentage = hero.GetCurrentHpAsPercentage(),
        .abilityCooldownPercentage = hero.GetCurrentAbilityCooldownAsPercentage(),
        .heroType = static_cast<int>(hero.heroType),
        .stats = hero.stats,
        .heroBattleId = hero.battleId,
        .attackTargetId = hero.GetAttackTargetBattleId(true),
        .statusEffects = StatusEffectsRawDataFromBattleInstance(hero),
    };
    return {GetHeroDataFromModel(*hero.model()), status, hero.model()->enemyDefinitionContentId};
}

HeroData LoopModelToRaw::GetHeroDataFromModel(const HeroInstance& hero) {
    // The values go in by position, and several neighbours are ints, so a change in the order of
    // HeroData's fields could compile and still mix them up.
    return {hero.instanceId, hero.contentId, hero.sku, hero.level, hero.rank, GearRawDataFromBattleInstance(hero)};
}

std::vector<StatusEffectData> LoopModelToRaw::StatusEffectsRawDataFromBattleInstance(const HeroBattleInstance& hero) {
    std::vector<StatusEffectData> records;
    for (const StatusEffectPtr& effect : hero.statusEffects()) {
        // Turns a point in time into an age: at a clock of 130, an effect created at 118 gets 12.
        // The cast follows the subtraction, so only the difference is narrowed to float.
        const auto age = static_cast<float>(hero.loopModel()->currentTimeStamp - effect->creationTimeStamp);
        const auto& source = effect->sourceData;
        records.emplace_back(std::string(effect->GetSku()), age, effect->duration, effect->interval, source.battleId,
                             source.sku, source.contentId);
        // Must follow the emplace, since it overwrites defaults in the record just added.
        CaptureKindFields(*effect, records.back());
    }
    return records;
}

std::vector<GearData> LoopModelToRaw::GearRawDataFromBattleInstance(const HeroInstance& hero) {
    std::vector<GearData> records;
    for (const auto& gear : hero.equippedGear()) {
        // Leaves the substats empty; the loop below adds them to this same last record, one for
        // each pair of content id and level.
        records.push_back({gear->instanceId, gear->contentId, gear->sku, gear->level});
        for (const auto& [contentId, level] : gear->subStatsLevel) {
            records.back().substats.push_back({contentId, level});
        }
    }
    return records;
}

}  // namespace kinfolds::battle
