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
    // The same, kept by the generator until its next wave is asked for: a replay fights thousands of them. The records
    // are those the generator keeps for each kind of enemy of the wave, so none is copied.
    const std::vector<KeptLoopMember>& EnemiesOfWave(int currentWave);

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

    // The rows that may spawn in one slot in one wave, with their weights read out of them.
    struct SlotCandidates {
        Rows rows;
        std::vector<float> weights;
        // A draw picks its row by a whole number of thousandths of the total weight, and a greater number never picks
        // an earlier row. So the slot keeps, for each row, the least number that picks a later one (one past the top
        // where none does), and a draw's row is how many of them it reaches; reaching all of them falls past the last
        // row, which gives the first, as walking the weights does. Empty where the total weight is below 0 or not a
        // number: there the weights are walked.
        std::vector<std::uint16_t> firstDrawPast;
        // The record of each row once it has been drawn, kept in m_recordsOfLatestWave; null before.
        std::vector<const LoopHeroRawBattleData*> records;
        float totalWeight = 0;
        // What a slot without candidates gives, which may be null.
        const EnemyDefinition* fallback = nullptr;
        // The slot it draws for, from 1, in a wave's list of the slots that have rows.
        int slotNumber = 0;
    };

    const content::IMainLoopRegionProgressionDefinition& Progression() const;
    Rows RowsOf(const std::vector<std::string>& enemySkus) const;
    SlotCandidates CandidatesOf(std::span<const EnemyDefinition* const> enemies, int currentWave) const;
    // The place among the slot's rows, or past the last, that a draw of `thousandths` picks by the weights.
    static std::size_t PickByWeights(const SlotCandidates& slot, int thousandths);
    // Fills in the slot's least draws past each row.
    static void KeepFirstDrawsPast(SlotCandidates& slot);
    // One draw, unless there is no candidate, which is logged.
    const EnemyDefinition* Draw(const SlotCandidates& slot, int currentWave);
    static void LogNoCandidates(int currentWave);
    // The same as the place of the row drawn among the slot's rows; nothing when there is no candidate.
    std::optional<std::size_t> DrawIndex(const SlotCandidates& slot, int currentWave);
    // The same for a slot without least draws past its rows: one without rows, or whose weights are walked.
    std::optional<std::size_t> DrawIndexByWeights(const SlotCandidates& slot, int currentWave);
    // The record of one draw in a slot of the latest wave, which the slot keeps, since it draws from a few rows
    // thousands of times.
    const LoopHeroRawBattleData* DrawRecord(SlotCandidates& slot, int slotNumber, int currentWave);
    // Kept until the wave or the region changes.
    const LoopHeroRawBattleData* RecordOf(const EnemyDefinition* enemy, int slotNumber, int currentWave);
    // Forgets what it kept of the latest wave when the region (by its id) or the wave is another.
    void StartWave(int region, int currentWave);
    // Starts the wave and keeps the candidates of its slots, where they are not kept yet.
    void KeepCandidates(int region, int currentWave);
    // The rows each slot of the current region, of the id given, draws from, in slot order from slot 1; read once for
    // each region.
    const std::vector<Rows>& RowsOfSlots(int region);

    const content::IMainLoopEnemyTable* m_enemiesTable;
    std::shared_ptr<MainLoopRegionController> m_loopRegionController;
    std::shared_ptr<RegionStatsCalculator> m_regionStatsCalculator;
    // A replay fights its region's last wave thousands of times, so the candidates of each slot with rows and the
    // records of the latest wave are kept.
    std::pair<int, int> m_latestRegionAndWave;
    std::vector<SlotCandidates> m_candidatesOfLatestWave;
    std::map<const EnemyDefinition*, LoopHeroRawBattleData> m_recordsOfLatestWave;
    // Another, unique among all generators, each time the records of the latest wave are cleared.
    std::uint64_t m_recordGeneration;
    std::optional<int> m_regionOfSlotRows;
    std::vector<Rows> m_slotRows;
    std::vector<KeptLoopMember> m_wave;
};

}  // namespace kinfolds::battle
