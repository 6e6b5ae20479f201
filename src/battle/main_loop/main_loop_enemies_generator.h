#pragma once

#include <map>
#include <optional>
#include <span>

#include "battle/loops/loop_generators.h"

namespace kinfolds::battle {

// Draws the enemies of each main-loop wave from the current region's candidates: one draw from
// the enemy stream for each slot that has any.
class MainLoopEnemiesGenerator : public LoopEnemiesGenerator {
public:
    using EnemyDefinition = content::IMainLoopEnemyDefinition;

    static constexpr int RollDecimalPrecision = 1000;

    MainLoopEnemiesGenerator(const content::IHeroTable* heroTable, const content::IRankTable* rankTable,
                             std::shared_ptr<ContentStatsCalculator> contentStatsCalculator,
                             std::shared_ptr<BaseStatsCalculator> baseStatsCalculator,
                             const content::IMainLoopEnemyTable* enemiesTable,
                             std::shared_ptr<MainLoopRegionController> loopRegionController,
                             std::shared_ptr<RegionStatsCalculator> regionStatsCalculator,
                             std::shared_ptr<RandomMD5> randomizer);

    // In slot order, from slot 1.
    std::vector<LoopMemberRawData> GetEnemiesDataForWave(int currentWave);

    // Nothing when no sku has a row.
    std::optional<LoopHeroRawBattleData> GetARandomEnemyFromSkus(int slotNumber,
                                                                 const std::vector<std::string>& enemySkus,
                                                                 int currentWave);
    // When none may spawn in this wave, it logs an error and gives the first sku's row, which may be null.
    const EnemyDefinition* GetRandomEnemyDefinition(const std::vector<std::string>& enemySkus, int currentWave);
    // The same over the skus' rows, null where a sku has none.
    const EnemyDefinition* GetRandomEnemyDefinition(std::span<const EnemyDefinition* const> enemies, int currentWave);
    static bool ShouldEnemySpawnInWave(const EnemyDefinition& enemy, int waveNumber);
    const EnemyDefinition* GetWeightRandomEnemyDefinition(const std::vector<const EnemyDefinition*>& candidates,
                                                          float totalWeight);
    static float GetRandomFloat(RandomMD5& randomizer, float minValue, float maxValue);

    LoopHeroRawBattleData GenerateHeroBattleInstanceFromDefinition(const EnemyDefinition& enemy, int slotNumber,
                                                                   int currentWave) const;
    // By the region's progression alone, without its modifiers.
    int GetEnemyLevel(int currentWave) const;
    int GetEnemyRank(int currentWave, int initialRank) const;

private:
    using Rows = std::vector<const EnemyDefinition*>;

    const content::IMainLoopRegionProgressionDefinition& Progression() const;
    Rows RowsOf(const std::vector<std::string>& enemySkus) const;
    std::optional<LoopHeroRawBattleData> GetARandomEnemy(std::span<const EnemyDefinition* const> enemies,
                                                         int slotNumber, int currentWave);
    // The rows each slot of the current region draws from, in slot order from slot 1; read once for each region.
    const std::vector<Rows>& RowsOfSlots();

    const content::IMainLoopEnemyTable* m_enemiesTable;
    std::shared_ptr<MainLoopRegionController> m_loopRegionController;
    std::shared_ptr<RegionStatsCalculator> m_regionStatsCalculator;
    // A replay fights its region's last wave thousands of times, so the records of the latest wave are kept.
    std::pair<int, int> m_latestRegionAndWave;
    std::map<const EnemyDefinition*, LoopHeroRawBattleData> m_recordsOfLatestWave;
    std::optional<int> m_regionOfSlotRows;
    std::vector<Rows> m_slotRows;
    Rows m_candidates;
};

}  // namespace kinfolds::battle
