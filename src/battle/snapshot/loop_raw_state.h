#pragma once

#include "battle/fwd.h"
#include "foundation/kernel/stats_data.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kinfolds::battle {

struct GearSubstatData {
    int contentId = 0;
    int level = 0;

    friend bool operator==(const GearSubstatData&, const GearSubstatData&) = default;
};

struct GearData {
    std::optional<std::string> instanceId;
    int contentId = 0;
    std::string sku;
    int level = 0;
    std::vector<GearSubstatData> substats;

    friend bool operator==(const GearData&, const GearData&) = default;
};

struct HeroData {
    // Empty for a generated enemy; the JSON then holds null.
    std::string instanceId;
    int contentId = 0;
    std::string sku;
    int level = 0;
    int rank = 0;
    std::vector<GearData> gear;

    std::string ToStringOnSeparateLines() const;

    friend bool operator==(const HeroData&, const HeroData&) = default;
};

// A status effect at the moment of capture. The last three fields keep their default values
// in the kinds that do not use them.
struct StatusEffectData {
    struct SourceData {
        int battleId = 0;
        std::string sku;
        int contentId = 0;

        friend bool operator==(const SourceData&, const SourceData&) = default;
    };

    static constexpr float AmountDefaultValue = -1;
    static constexpr std::string_view StatDefaultValue = "stat_defaultValue";
    static constexpr float MultiplierDefaultValue = -1;

    StatusEffectData() = default;
    StatusEffectData(std::string sku, float appliedTime, float duration, float interval, int sourceBattleId,
                     std::string sourceSku, int sourceContentId);

    std::string sku;
    // The effect's age in seconds, not a clock time.
    float appliedTime = 0;
    float duration = 0;
    float interval = 0;
    SourceData sourceData;
    float amount = AmountDefaultValue;
    std::string stat{StatDefaultValue};
    float multiplier = MultiplierDefaultValue;

    friend bool operator==(const StatusEffectData&, const StatusEffectData&) = default;
};

struct BattleStatusData {
    static constexpr float MAX_HEALTH = 1;
    static constexpr int HeroTypePlayer = 1;
    static constexpr int HeroTypeAlly = 2;
    static constexpr int HeroTypeEnemy = 3;

    float hpPercentage = MAX_HEALTH;
    float abilityCooldownPercentage = 0;
    // As stored, so possibly none of the three.
    int heroType = 0;
    StatsData stats;
    int heroBattleId = 0;
    int attackTargetId = 0;
    bool isBoss = false;
    std::vector<StatusEffectData> statusEffects;

    // An unknown type counts as `Player`.
    HeroType GetHeroType() const;

    friend bool operator==(const BattleStatusData&, const BattleStatusData&) = default;
};

struct LoopHeroRawBattleData {
    HeroData heroModel;
    BattleStatusData battleStatus;
    // The main-loop enemy row that a generated enemy came from, or 0.
    int enemyDefinitionContentId = 0;

    friend bool operator==(const LoopHeroRawBattleData&, const LoopHeroRawBattleData&) = default;
};

struct LoopMemberRawData {
    int battleSlot = 0;
    LoopHeroRawBattleData heroBattleDTO;

    friend bool operator==(const LoopMemberRawData&, const LoopMemberRawData&) = default;
};

// A member of a wave whose record its generator keeps, for as long as the generator says.
struct KeptLoopMember {
    int battleSlot = 0;
    const LoopHeroRawBattleData* heroBattleDTO = nullptr;
    // Which of its generator's records the member's is among: while the number stays, the record in a place is the
    // same one, as it was; a record put where another stood comes with a number never given before. Never 0.
    std::uint64_t recordGeneration = 0;
};

struct RewardData {
    std::string sku;
    std::uint32_t amount = 0;

    std::string ToStringOnSeparateLines() const;

    friend bool operator==(const RewardData&, const RewardData&) = default;
};

// The logical state of a loop as plain values, independent of the loop it was captured from.
struct LoopRawState {
    std::vector<LoopMemberRawData> alliesMembers;
    std::vector<LoopMemberRawData> enemiesMembers;
    std::int64_t killCount = 0;
    int waveCount = 0;
    int regionIndex = 0;
    std::optional<std::vector<RewardData>> rewardsGainFromLive;
    std::optional<std::vector<RewardData>> rewardsGainFromAFK;

    friend bool operator==(const LoopRawState&, const LoopRawState&) = default;
};

}  // namespace kinfolds::battle
