/*
 * Rebuilds a LoopRawState from JSON, working from the document down to single values. The public
 * readers at the end handle the larger parts and hand each record to a helper in the unnamed
 * namespace, which reads its fields through GetValue and GetText. A null object pointer stands for
 * an absent section and may be passed on, so the fields under it come out as defaults. No state is
 * kept between calls, and a value that does not fit ends the whole read through Refuse.
 */
#include "base/exceptions.h"
#include "base/format.h"
#include "base/json.h"
#include "base/numbers.h"
#include "battle/snapshot/loop_data_parser.h"

namespace kinfolds::battle {
namespace {

using Keys = LoopStateKeys;

[[noreturn]] void Refuse(std::string_view key, std::string_view expected) {
    throw FormatException(Format("In the loop state, \"{0}\" must be {1}.", key, expected));
}

// Null when the object or the key is absent.
const Json* Find(const Json* object, Keys::Key key) {
    // Lets lookups be chained without a test at each level: without sourceData, `source` is null
    // and its battleId reads as 0.
    if (!object) return nullptr;
    const auto found = object->find(key);
    return found == object->end() ? nullptr : &*found;
}

// `key` serves only the message. A JSON null is refused here as well.
const Json* RequireObject(const Json& value, std::string_view key) {
    if (!value.is_object()) Refuse(key, "an object");
    return &value;
}

// An absent key gives null, but a key that holds a JSON null throws, unlike in ReadStats and
// ReadArray, which take null as empty.
const Json* FindObject(const Json* object, Keys::Key key) {
    const Json* value = Find(object, key);
    return value ? RequireObject(*value, key) : nullptr;
}

template <std::integral T>
std::optional<T> ToNumber(const Json& value) {
    // Compares by value whatever the signedness: 3000000000 fits the uint32 amount of a reward but
    // not an int, and -1 fits the int but not the amount.
    const auto ifInRange = [](auto whole) {
        return std::in_range<T>(whole) ? std::optional(static_cast<T>(whole)) : std::nullopt;
    };
    if (value.is_string()) return TryParse<T>(value.get_ref<const std::string&>());
    // Must come before the signed test, which accepts unsigned numbers too: a value above the
    // int64 maximum would turn negative there.
    if (value.is_number_unsigned()) return ifInRange(value.get<std::uint64_t>());
    if (value.is_number_integer()) return ifInRange(value.get<std::int64_t>());
    // The bound keeps the rounded value inside int64, so 7.0 reads as 7 and 1e30 is refused. The
    // comparison is also false for NaN, which ends as no number.
    if (value.is_number_float() && std::abs(value.get<double>()) < 0x1p63) {
        return ifInRange(RoundToInt<std::int64_t>(value.get<double>()));
    }
    return std::nullopt;
}

template <std::floating_point T>
std::optional<T> ToNumber(const Json& value) {
    std::optional<T> number;
    if (value.is_string()) number = TryParse<T>(value.get_ref<const std::string&>());
    if (value.is_number()) number = value.get<T>();
    // Infinity and NaN count as no number, so GetValue refuses them instead of letting them into
    // the state.
    return number && std::isfinite(*number) ? number : std::nullopt;
}

// The default covers a missing key alone. A key that is present with a null, a boolean or an
// object has no number and throws.
template <class T>
T GetValue(const Json* object, Keys::Key key, T defaultValue = {}) {
    const Json* value = Find(object, key);
    if (!value) return defaultValue;
    const std::optional<T> number = ToNumber<T>(*value);
    if (!number) Refuse(key, "a number within its range");
    return *number;
}

std::optional<std::string> GetText(const Json* object, Keys::Key key) {
    const Json* value = Find(object, key);
    if (!value || value->is_null()) return std::nullopt;
    if (value->is_string()) return value->get<std::string>();
    // Floats must be caught before the general number case, because they go through ToText while
    // whole numbers are dumped: a sku stored as 42 reads as "42".
    if (value->is_number_float()) return ToText(value->get<double>());
    if (!value->is_number()) Refuse(key, "a text");
    return value->dump();
}

// Null counts as an empty array.
template <class Record>
std::vector<Record> ReadArray(const Json& array, Keys::Key key, Record (*read)(const Json*)) {
    // An object has to be stopped here, since the loop below would walk its values as if they were
    // elements. A null passes and gives no rounds.
    if (!array.is_array() && !array.is_null()) Refuse(key, "an array");
    std::vector<Record> records;
    for (const Json& element : array) {
        if (!element.is_object()) Refuse(key, "an array of objects");
        records.push_back(read(&element));
    }
    return records;
}

GearSubstatData ReadSubstat(const Json* substat) {
    return {GetValue<int>(substat, Keys::GearSubstatsContentIdStr), GetValue<int>(substat, Keys::GearSubstatsLevelStr)};
}

GearData ReadGear(const Json* gear) {
    // The instance id stays optional, so a missing one differs from an empty text, while a missing
    // sku becomes empty. A missing level reads as 1, not as the 0 that GearData starts with.
    GearData record{GetText(gear, Keys::GearInstanceIdStr), GetValue<int>(gear, Keys::GearContentIdStr),
                    GetText(gear, Keys::GearSkuStr).value_or(""), GetValue(gear, Keys::GearLevelStr, 1)};
    if (const Json* substats = Find(gear, Keys::GearSubstatsStr))
        record.substats = JsonToRaw::JObjectToGearSubstatData(*substats);
    return record;
}

StatusEffectData ReadStatusEffect(const Json* effect) {
    const Json* source = FindObject(effect, Keys::SourceDataStr);
    StatusEffectData record(GetText(effect, Keys::SkuStr).value_or(""), GetValue<float>(effect, Keys::AppliedTimeStr),
                            GetValue<float>(effect, Keys::DurationStr), GetValue<float>(effect, Keys::IntervalStr),
                            GetValue<int>(source, Keys::SourceBattleIdStr),
                            GetText(source, Keys::SourceSkuStr).value_or(""),
                            GetValue<int>(source, Keys::SourceContentIdStr));
    // The record's own values serve as defaults, so a field missing from the JSON keeps the same
    // mark for "unused" that a fresh record has, such as -1 for the amount.
    record.amount = GetValue(effect, Keys::AmountStr, record.amount);
    record.stat = GetText(effect, Keys::StatStr).value_or(record.stat);
    record.multiplier = GetValue(effect, Keys::MultiplierStr, record.multiplier);
    return record;
}

StatsData ReadStats(const Json* json) {
    StatsData stats;
    // Must precede RequireObject, which would throw on an explicit null.
    if (!json || json->is_null()) return stats;
    RequireObject(*json, Keys::StatsStr);
    // Each row points at a StatsData member. A missing key sets that member to 0, and members
    // without a row keep their initial value.
    for (const auto& [key, field] : Keys::StatKeys) {
        stats.*field = GetValue<float>(json, key);
    }
    return stats;
}

BattleStatusData ReadBattleStatus(const Json* json) {
    BattleStatusData status{
        .hpPercentage = GetValue(json, Keys::HpPercentageStr, BattleStatusData::MAX_HEALTH),
        .abilityCooldownPercentage = GetValue<float>(json, Keys::AbilityCooldownPercentageStr),
        .heroType = GetValue<int>(json, Keys::HeroTypeStr),
        .heroBattleId = GetValue<int>(json, Keys::HeroBattleIdStr),
        .attackTargetId = GetValue<int>(json, Keys::AttackTargetIdStr),
    };
    // Only type 3 gets its stats from the JSON; for other types they stay at their initial values
    // even if the key is there.
    if (status.heroType == BattleStatusData::HeroTypeEnemy) status.stats = ReadStats(Find(json, Keys::StatsStr));
    return status;
}

// The keys are only list indices, so document order decides.
std::optional<std::vector<RewardData>> ReadRewards(const Json* json) {
    // Absent rewards and an empty object stay apart: the first gives no list, the second a list
    // without entries.
    if (!json) return std::nullopt;
    std::vector<RewardData> rewards;
    for (const Json& reward : *json) {
        rewards.push_back(JsonToRaw::JObjectToRewardData(reward));
    }
    return rewards;
}

}  // namespace

LoopRawState JsonToRaw::JsonToLoopRawState(std::string_view text) {
    return JObjectToLoopRawState(ParseJson(text));
}

LoopRawState JsonToRaw::JObjectToLoopRawState(const Json& document) {
    // The one key that must be present. With an empty object under it, the state has no members,
    // zero counts and no reward lists.
    const Json* loop = FindObject(&document, MainLoopStr);
    if (!loop) Refuse(MainLoopStr, "present");

    LoopRawState state;
    state.killCount = GetValue<std::int64_t>(loop, KillCountStr);
    state.waveCount = GetValue<int>(loop, WaveCountStr);
    state.regionIndex = GetValue<int>(loop, RegionIndexStr);
    ParseLoopMemberMessage(FindObject(loop, HeroesInBattleStr), state.alliesMembers);
    ParseLoopMemberMessage(FindObject(loop, EnemiesStr), state.enemiesMembers);
    const Json* rewards = FindObject(loop, RewardsStr);
    state.rewardsGainFromLive = ReadRewards(FindObject(rewards, LiveRewardsStr));
    state.rewardsGainFromAFK = ReadRewards(FindObject(rewards, AfkRewardsStr));
    return state;
}

void JsonToRaw::ParseLoopMemberMessage(const Json* members, std::vector<LoopMemberRawData>& list) {
    if (!members) return;
    for (const auto& member : members->items()) {
        LoopHeroRawBattleData hero = JObjectToHeroRawData(member.value());
        // The key carries the slot: a hero stored under "4" gets battleSlot 4. If a later member
        // throws, those already read stay in `list`.
        const auto slot = TryParse<int>(member.key());
        if (!slot) Refuse(member.key(), "the number of a battle slot");
        list.push_back({*slot, std::move(hero)});
    }
}

LoopHeroRawBattleData JsonToRaw::JObjectToHeroRawData(const Json& hero) {
    const Json* json = RequireObject(hero, "hero");
    // Without BattleStatus the hero has full health and type 0, which GetHeroType takes for a
    // player.
    LoopHeroRawBattleData record{
        .heroModel = {GetText(json, InstanceIdStr).value_or(""), GetValue<int>(json, HeroContentIdStr),
                      GetText(json, HeroSkuStr).value_or(""), GetValue<int>(json, HeroLevelStr),
                      GetValue<int>(json, HeroRankStr)},
        .battleStatus = ReadBattleStatus(FindObject(json, BattleStatusStr)),
        .enemyDefinitionContentId = GetValue<int>(json, EnemyConntentId),
    };
    // Effects lie beside BattleStatus in the JSON but inside battleStatus in the record, so they
    // are added once the record exists.
    if (const Json* effects = Find(json, StatusEffectsStr))
        record.battleStatus.statusEffects = JObjectToStatusEffectData(*effects);
    if (const Json* gear = Find(json, GearStr)) record.heroModel.gear = JObjectToGearData(*gear);
    return record;
}

std::vector<StatusEffectData> JsonToRaw::JObjectToStatusEffectData(const Json& array) {
    return ReadArray(array, StatusEffectsStr, ReadStatusEffect);
}

std::vector<GearData> JsonToRaw::JObjectToGearData(const Json& array) {
    return ReadArray(array, GearStr, ReadGear);
}

std::vector<GearSubstatData> JsonToRaw::JObjectToGearSubstatData(const Json& array) {
    return ReadArray(array, GearSubstatsStr, ReadSubstat);
}

RewardData JsonToRaw::JObjectToRewardData(const Json& reward) {
    const Json* json = RequireObject(reward, "reward");
    // A missing amount reads as 0; a negative one throws.
    return {GetText(json, RewardSkuStr).value_or(""), GetValue<std::uint32_t>(json, RewardAmountStr)};
}

}  // namespace kinfolds::battle
