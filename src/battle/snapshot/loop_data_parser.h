/*
 * Defines the JSON names of a loop state and the conversions between a running loop, plain values
 * and JSON. LoopModelToRaw takes values out of the loop, RawToJson writes them and JsonToRaw reads
 * them, with LoopRawState as the form in the middle. Writer and reader inherit the same key
 * constants, so a name is changed for both at once. The conversions are static and hold no state.
 */
#pragma once

#include "base/json_fwd.h"
#include "battle/snapshot/loop_raw_state.h"

namespace kinfolds::battle {

// The keys of the loop-state JSON. The server and saved games hold them, misspellings included.
struct LoopStateKeys {
    using Key = const char*;

    // The reader refuses a document without this key; the other named keys may be missing.
    static constexpr Key MainLoopStr = "mainLoop";
    static constexpr Key KillCountStr = "killCount";
    static constexpr Key WaveCountStr = "waveCount";
    static constexpr Key RegionIndexStr = "regionIndex";
    // This and "enemies" hold objects, not arrays: each key is a battle slot written as a number,
    // each value a hero.
    static constexpr Key HeroesInBattleStr = "heroesInBattle";
    static constexpr Key EnemiesStr = "enemies";
    static constexpr Key RewardsStr = "rewards";
    static constexpr Key LiveRewardsStr = "live";
    static constexpr Key AfkRewardsStr = "afk";
    static constexpr Key RewardSkuStr = "sku";
    static constexpr Key RewardAmountStr = "amount";

    // Hero keys start with a capital, unlike those of rewards, gear and effects. Lookup is
    // case-sensitive, so "sku" in a hero is not found and its sku reads as empty.
    static constexpr Key HeroSkuStr = "Sku";
    static constexpr Key HeroContentIdStr = "ContentId";
    static constexpr Key InstanceIdStr = "InstanceId";
    static constexpr Key HeroLevelStr = "Level";
    static constexpr Key HeroRankStr = "Rank";
    // Correcting the spelling of the text would raise no error: stored states would just read with
    // an enemy row of 0.
    static constexpr Key EnemyConntentId = "EnemyConntentId";
    static constexpr Key BattleStatusStr = "BattleStatus";
    static constexpr Key GearStr = "Gear";
    // A key of the hero object, not of "BattleStatus", although the record keeps the effects in
    // its battle status.
    static constexpr Key StatusEffectsStr = "StatusEffects";

    static constexpr Key HeroTypeStr = "Type";
    static constexpr Key HeroBattleIdStr = "HeroBattleId";
    static constexpr Key AttackTargetIdStr = "AttackTargetId";
    // A fraction, with 1 for full health, which is also what a missing key gives.
    static constexpr Key HpPercentageStr = "HpPercentage";
    static constexpr Key AbilityCooldownPercentageStr = "AbilityCooldownPercentage";
    // Read for enemies only, and a null here counts as no stats.
    static constexpr Key StatsStr = "Stats";

    static constexpr Key StatHpStr = "hp";
    static constexpr Key StatAttackStr = "attack";
    static constexpr Key StatAttackSpeedStr = "attackSpeed";
    static constexpr Key StatDefenseStr = "defense";
    static constexpr Key StatPhysicalAttackStr = "physicalAttack";
    static constexpr Key StatPhysicalDefStr = "physicalResistance";
    static constexpr Key StatMagicAttackStr = "magicAttack";
    static constexpr Key StatMagicResistenceStr = "magicResistance";
    static constexpr Key StatCritChance = "criticalChance";
    static constexpr Key StatCritDamage = "criticalDamage";

    // Gear and its substats share the texts "contentId" and "level" at different depths. Their
    // defaults differ: a missing gear level reads as 1, a missing substat level as 0.
    static constexpr Key GearContentIdStr = "contentId";
    static constexpr Key GearSkuStr = "sku";
    static constexpr Key GearInstanceIdStr = "instanceId";
    static constexpr Key GearLevelStr = "level";
    static constexpr Key GearSubstatsStr = "substats";
    static constexpr Key GearSubstatsContentIdStr = "contentId";
    static constexpr Key GearSubstatsLevelStr = "level";

    static constexpr Key SkuStr = "sku";
    // Holds the effect's age at capture: 12 means that it had been running for 12 seconds.
    static constexpr Key AppliedTimeStr = "appliedTime";
    static constexpr Key DurationStr = "duration";
    static constexpr Key IntervalStr = "interval";
    // This key, "stat" and "multiplier" matter only to some kinds of effect; when missing, the
    // record keeps its default marks.
    static constexpr Key AmountStr = "amount";
    static constexpr Key StatStr = "stat";
    static constexpr Key MultiplierStr = "multiplier";
    // A nested object with the three keys below. It may be absent, which gives a source of 0,
    // empty and 0, but it may not be null.
    static constexpr Key SourceDataStr = "sourceData";
    static constexpr Key SourceBattleIdStr = "battleId";
    static constexpr Key SourceSkuStr = "sku";
    static constexpr Key SourceContentIdStr = "contentId";

    // Ties a key to a member of StatsData, so that ReadStats can loop over the table. A stat
    // without a row is not read.
    struct StatKey {
        Key key;
        StatsData::Field field;
    };

    // Lifesteal and recovery have none.
    static constexpr StatKey StatKeys[] = {
        {StatHpStr, &StatsData::hp},
        {StatAttackStr, &StatsData::attack},
        {StatAttackSpeedStr, &StatsData::attackSpeed},
        {StatDefenseStr, &StatsData::def},
        {StatPhysicalAttackStr, &StatsData::physicAtk},
        {StatPhysicalDefStr, &StatsData::physicRes},
        {StatMagicAttackStr, &StatsData::magicAtk},
        {StatMagicResistenceStr, &StatsData::magicRes},
        {StatCritChance, &StatsData::critChance},
        {StatCritDamage, &StatsData::critDmg},
    };
};

// Captures a running loop as plain values.
struct LoopModelToRaw {
    // The controller must have a loop model, since it is dereferenced without a test.
    static LoopRawState LoopModelToLoopRawState(const LoopControllerBase& controller);
    static LoopHeroRawBattleData LoopHeroRawDataFromBattleInstance(const HeroBattleInstance& hero);
    static HeroData GetHeroDataFromModel(const HeroInstance& hero);
    // The hero must belong to a loop model, whose current time gives the age of each effect.
    static std::vector<StatusEffectData> StatusEffectsRawDataFromBattleInstance(const HeroBattleInstance& hero);
    static std::vector<GearData> GearRawDataFromBattleInstance(const HeroInstance& hero);
};

// Writes a state. The format has no place for the boss flag, the stats of allies, lifesteal,
// recovery or the content id of an effect's source.
struct RawToJson : LoopStateKeys {
    static std::string LoopRawToJson(const LoopRawState& state);
    static Json LoopRawToJObject(const LoopRawState& state);
    static Json HeroBattleInstanceToJObject(const LoopHeroRawBattleData& hero);
    static Json RewardDataToJObject(const std::string& sku, std::uint32_t amount);
};

// Reads a state. Missing keys take defaults, and numbers and texts may stand for each other;
// anything else that does not fit throws FormatException naming the key.
struct JsonToRaw : LoopStateKeys {
    // Parses the text and passes the result to JObjectToLoopRawState.
    static LoopRawState JsonToLoopRawState(std::string_view text);
    static LoopRawState JObjectToLoopRawState(const Json& document);
    // A null `members` appends nothing.
    static void ParseLoopMemberMessage(const Json* members, std::vector<LoopMemberRawData>& list);
    // Throws if `hero` is not an object; an empty object gives a hero of defaults.
    static LoopHeroRawBattleData JObjectToHeroRawData(const Json& hero);
    // This and the two gear readers take a null as an empty array, and refuse an array that holds
    // anything but objects.
    static std::vector<StatusEffectData> JObjectToStatusEffectData(const Json& array);
    static std::vector<GearData> JObjectToGearData(const Json& array);
    static std::vector<GearSubstatData> JObjectToGearSubstatData(const Json& array);
    static RewardData JObjectToRewardData(const Json& reward);
};

// From a running loop to its JSON and back to plain values, under one name.
struct LoopDataParser : LoopModelToRaw, RawToJson, JsonToRaw {};

}  // namespace kinfolds::battle
