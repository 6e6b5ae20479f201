#pragma once

#include "battle/fwd.h"
#include "content/tables/fwd.h"
#include "foundation/kernel/stats_data.h"

#include <string_view>
#include <unordered_map>
#include <vector>

// The steps from a hero's content row to the stats it fights with; callers chain the ones they
// need. A row that a step cannot do without throws MissingContentException when it is missing.
namespace kinfolds::battle {

// The stats written in a hero's row.
class ContentStatsCalculator {
public:
    explicit ContentStatsCalculator(const content::IKinfoldsContentCatalog& catalog);

    StatsData GetHeroContentStats(int heroContentId) const;

private:
    const content::IHeroTable* m_heroTable;
};

// Grows hit points, attack and defence with level and rank.
class BaseStatsCalculator {
public:
    static constexpr int StatIncreaseParametersContentId = 170001;

    explicit BaseStatsCalculator(const content::IKinfoldsContentCatalog& catalog);

    StatsData ModifyStats(StatsData contentStats, int heroContentId, int level, int rank) const;
    float ModifyStat(float stat, int level, int rank, float specialIncrease) const;

private:
    const content::IHeroTable* m_heroTable;
    const content::IArchetypeSpecialIncreaseTable* m_archetypeSpecialIncreaseTable;
    const content::ILevelUpParametersDefinition* m_levelUpParameters;
};

// Makes main-loop enemies stronger as the waves of their region go by.
class RegionStatsCalculator {
public:
    explicit RegionStatsCalculator(const content::IKinfoldsContentCatalog& catalog);

    // Replaces `level` and `rank`, whatever they held.
    void ModifyEnemyLevelAndRank(int& level, int& rank, int minimumRank, int regionContentId, int currentWave) const;
    StatsData ModifyStats(const StatsData& stats, int regionContentId, int currentWave) const;

    // Without a row the stats are unchanged.
    static StatsData ApplyStatModifier(StatsData stats, const content::IMainLoopStatModifierDefinition* modifier);

private:
    const content::IMainLoopRegionProgressionDefinition& GetProgression(int regionContentId) const;
    std::vector<const content::IMainLoopRegionModifierDefinition*> GetModifiers(
        const content::IMainLoopRegionProgressionDefinition& progression) const;

    const content::IMainLoopRegionTable* m_mainLoopRegionTable;
    const content::IMainLoopRegionProgressionTable* m_mainLoopRegionProgressionTable;
    const content::IMainLoopRegionModifierTable* m_mainLoopRegionModifierTable;
    const content::IMainLoopStatModifierTable* m_mainLoopStatModifierTable;
};

// What gear adds: its main stats by level and rarity, and its substats.
class GearStatsCalculator {
public:
    explicit GearStatsCalculator(const content::IKinfoldsContentCatalog& catalog);

    StatsData GetGearStats(const GearInstance& gear) const;
    StatsData ApplyGearStats(StatsData stats, const std::vector<std::shared_ptr<GearInstance>>& gear) const;
    StatsData ApplyGearStats(const StatsData& stats, const GearInstance& gear) const;

private:
    void AddSubstats(StatsData& stats, const GearInstance& gear) const;
    void AddToStat(StatsData& stats, std::string_view statSku, float amount) const;

    const content::IGearTable* m_gearTable;
    const content::IGearRarityTable* m_gearRarityTable;
    const content::IGearSubstatsPerTypeTable* m_gearSubstatsPerTypeTable;
    const content::IGearSubstatsValueTable* m_gearSubstatsValueTable;
    const content::IStatTable* m_statTable;
};

// Scales the enemies of a regular loop by the difficulty of its rank.
class RegularStatsCalculator {
public:
    explicit RegularStatsCalculator(const content::IKinfoldsContentCatalog& catalog);

    StatsData ModifyStats(const StatsData& stats, int loopContentId, int loopRank) const;
    StatsData ModifyStats(const StatsData& stats, std::string_view loopSku, int loopRank) const;

private:
    const content::ISecondaryLoopsTable* m_secondaryLoopsTable;
    const content::ISlRankUpsTable* m_slRankUpsTable;
    const content::ISlStartingDifficultyTable* m_slStartingDifficultyTable;
    const content::IMainLoopStatModifierTable* m_mainLoopStatModifierTable;
};

// Lets the tutorial scale the enemies of one loop, to decide how a scripted battle ends.
class TutorialStatsCalculator {
public:
    explicit TutorialStatsCalculator(const content::IKinfoldsContentCatalog& catalog);

    StatsData ModifyStats(const StatsData& stats, int loopContentId) const;
    void SetModifier(int loopContentId, int statModifierContentId);
    void ClearModifier(int loopContentId);

private:
    std::unordered_map<int, const content::IMainLoopStatModifierDefinition*> m_modifiersPerLoop;
    const content::IMainLoopStatModifierTable* m_mainLoopStatModifierTable;
};

}  // namespace kinfolds::battle
