/*
 * Turns a raw loop state into a JSON document, and that document into text. LoopRawToJObject
 * builds the tree from the top, and for each member HeroBattleInstanceToJObject calls the small
 * writers for status, gear and effects. The functions keep no state, so they can be called in any
 * order. Floats go through Number on their way out.
 */
#include "base/format.h"
#include "base/json.h"
#include "battle/snapshot/loop_data_parser.h"

namespace kinfolds::battle {
namespace {

using Keys = LoopStateKeys;

// JSON has no infinity. The largest float keeps its meaning, where 0 would make an old effect new again.
Json Number(float value) {
    // Infinity comes out as about 3.4e38. NaN compares false with both bounds and would pass
    // through unchanged, so a caller that may hold one must replace it first, as WriteBattleStatus
    // does for the hit points.
    constexpr float Largest = std::numeric_limits<float>::max();
    return JsonFloat(std::clamp(value, -Largest, Largest));
}

Json WriteStats(const StatsData& stats) {
    Json json = Json::object();
    // The table pairs a key with a pointer to a member of StatsData; a stat without an entry there
    // is silently not written.
    for (const auto& [key, field] : Keys::StatKeys) {
        json[key] = Number(stats.*field);
    }
    return json;
}

Json WriteBattleStatus(const BattleStatusData& status) {
    Json json = {
        {Keys::HeroTypeStr, static_cast<int>(status.GetHeroType())},
        {Keys::HeroBattleIdStr, status.heroBattleId},
        {Keys::AttackTargetIdStr, status.attackTargetId},
        // A hero is built from NaN at full health, and 0 would kill it.
        {Keys::HpPercentageStr,
         Number(std::isnan(status.hpPercentage) ? BattleStatusData::MAX_HEALTH : status.hpPercentage)},
        {Keys::AbilityCooldownPercentageStr, Number(status.abilityCooldownPercentage)},
    };
    // For other heroes the key is absent, not null.
    if (status.heroType == BattleStatusData::HeroTypeEnemy) json[Keys::StatsStr] = WriteStats(status.stats);
    return json;
}

template <class Record>
Json WriteArray(const std::vector<Record>& records, Json (*write)(const Record&)) {
    // Made an array up front, so that no records give [] and not null.
    Json array = Json::array();
    for (const Record& record : records) {
        array.push_back(write(record));
    }
    return array;
}

Json WriteSubstat(const GearSubstatData& substat) {
    return {{Keys::GearSubstatsContentIdStr, substat.contentId}, {Keys::GearSubstatsLevelStr, substat.level}};
}

Json WriteGear(const GearData& gear) {
    return {
        {Keys::GearContentIdStr, gear.contentId},
        {Keys::GearSkuStr, gear.sku},
        {Keys::GearInstanceIdStr, gear.instanceId ? Json(*gear.instanceId) : Json()},
        {Keys::GearLevelStr, gear.level},
        {Keys::GearSubstatsStr, WriteArray(gear.substats, WriteSubstat)},
    };
}

Json WriteStatusEffect(const StatusEffectData& effect) {
    Json json = {
        {Keys::SkuStr, effect.sku},
        {Keys::AppliedTimeStr, Number(effect.appliedTime)},
        {Keys::DurationStr, Number(effect.duration)},
        {Keys::IntervalStr, Number(effect.interval)},
    };
    // These three are written only where they differ from their defaults, so a reader must take an
    // absent key for the default.
    if (effect.amount != StatusEffectData::AmountDefaultValue) json[Keys::AmountStr] = Number(effect.amount);
    if (effect.stat != StatusEffectData::StatDefaultValue) json[Keys::StatStr] = effect.stat;
    if (effect.multiplier != StatusEffectData::MultiplierDefaultValue)
        json[Keys::MultiplierStr] = Number(effect.multiplier);
    json[Keys::SourceDataStr] = {{Keys::SourceBattleIdStr, effect.sourceData.battleId},
                                 {Keys::SourceSkuStr, effect.sourceData.sku}};
    return json;
}

Json WriteMembers(const std::vector<LoopMemberRawData>& members) {
    Json json = Json::object();
    for (const auto& [slot, hero] : members) {
        // Slot 3 gets the key "3". If two members shared a slot, the later would replace the
        // earlier.
        json[ToText(slot)] = RawToJson::HeroBattleInstanceToJObject(hero);
    }
    return json;
}

Json WriteRewards(const std::optional<std::vector<RewardData>>& rewards) {
    Json json = Json::object();
    // No list and an empty list both come out as {}.
    if (!rewards) return json;
    for (const auto& [sku, amount] : *rewards) {
        // The size before the insert is the key: "0", then "1" and so on. Two rewards of the same
        // sku thus stay separate entries.
        json.emplace(ToText(json.size()), RawToJson::RewardDataToJObject(sku, amount));
    }
    return json;
}

}  // namespace

std::string RawToJson::LoopRawToJson(const LoopRawState& state) {
    return JsonText(LoopRawToJObject(state), 2);
}

Json RawToJson::LoopRawToJObject(const LoopRawState& state) {
    Json document;
    document[MainLoopStr] = {
        {KillCountStr, state.killCount},
        {WaveCountStr, state.waveCount},
        {RegionIndexStr, state.regionIndex},
        {HeroesInBattleStr, WriteMembers(state.alliesMembers)},
        {EnemiesStr, WriteMembers(state.enemiesMembers)},
        {RewardsStr,
         {{LiveRewardsStr, WriteRewards(state.rewardsGainFromLive)},
          {AfkRewardsStr, WriteRewards(state.rewardsGainFromAFK)}}},
    };
    return document;
}

// The raw data holds the effects inside the battle status, but they are written beside it, at the
// hero's own level. An empty instance id becomes null.
Json RawToJson::HeroBattleInstanceToJObject(const LoopHeroRawBattleData& hero) {
    const HeroData& model = hero.heroModel;
    return {
        {HeroSkuStr, model.sku},
        {HeroContentIdStr, model.contentId},
        {InstanceIdStr, model.instanceId.empty() ? Json() : Json(model.instanceId)},
        {HeroLevelStr, model.level},
        {HeroRankStr, model.rank},
        {EnemyConntentId, hero.enemyDefinitionContentId},
        {BattleStatusStr, WriteBattleStatus(hero.battleStatus)},
        {GearStr, WriteArray(model.gear, WriteGear)},
        {StatusEffectsStr, WriteArray(hero.battleStatus.statusEffects, WriteStatusEffect)},
    };
}

Json RawToJson::RewardDataToJObject(const std::string& sku, std::uint32_t amount) {
    return {{RewardSkuStr, sku}, {RewardAmountStr, amount}};
}

}  // namespace kinfolds::battle
