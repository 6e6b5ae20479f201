#include "battle/main_loop/main_loop_enemies_generator.h"

#include <atomic>

#include "battle/content_rows.h"
#include "battle/main_loop/main_loop_region_controller.h"
#include "battle/stats/stats_calculators.h"
#include "content/tables/main_loop_enemy.h"
#include "content/tables/main_loop_region_progression.h"
#include "foundation/kernel/random_md5.h"
#include "foundation/kernel/standalone_log.h"

namespace kinfolds::battle {

namespace {

// The generations of the records of all generators, so that no two generators' records share one.
std::uint64_t NextRecordGeneration() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

MainLoopEnemiesGenerator::MainLoopEnemiesGenerator(const content::IHeroTable* heroTable,
                                                   const content::IRankTable* rankTable,
                                                   std::shared_ptr<ContentStatsCalculator> contentStatsCalculator,
                                                   std::shared_ptr<BaseStatsCalculator> baseStatsCalculator,
                                                   const content::IMainLoopEnemyTable* enemiesTable,
                                                   std::shared_ptr<MainLoopRegionController> loopRegionController,
                                                   std::shared_ptr<RegionStatsCalculator> regionStatsCalculator,
                                                   std::shared_ptr<RandomMD5> randomizer)
    : LoopEnemiesGenerator(heroTable, rankTable, std::move(contentStatsCalculator), std::move(baseStatsCalculator),
                           nullptr, std::move(randomizer)),
      m_enemiesTable(enemiesTable),
      m_loopRegionController(std::move(loopRegionController)),
      m_regionStatsCalculator(std::move(regionStatsCalculator)),
      m_recordGeneration(NextRecordGeneration()) {}

std::vector<LoopMemberRawData> MainLoopEnemiesGenerator::GetEnemiesDataForWave(int currentWave) {
    std::vector<LoopMemberRawData> members;
    for (const KeptLoopMember& member : EnemiesOfWave(currentWave)) {
        members.push_back({member.battleSlot, *member.heroBattleDTO});
    }
    return members;
}

const std::vector<KeptLoopMember>& MainLoopEnemiesGenerator::EnemiesOfWave(int currentWave) {
    const int region = m_loopRegionController->GetCurrentRegionId();
    // A replay asks for the same wave of the same region over and over, and finds its candidates as they were kept.
    if (m_candidatesOfLatestWave.empty() || m_latestRegionAndWave != std::pair(region, currentWave)) {
        KeepCandidates(region, currentWave);
    }
    m_wave.clear();
    for (SlotCandidates& slot : m_candidatesOfLatestWave) {
        // The records stand in a map, which keeps them where they are until the next wave clears it.
        const LoopHeroRawBattleData* enemy = DrawRecord(slot, slot.slotNumber, currentWave);
        if (!enemy) continue;
        // Filled in place: a member put together beside the list and copied in whole is read before its two
        // halves are stored.
        KeptLoopMember& member = m_wave.emplace_back();
        member.battleSlot = slot.slotNumber;
        member.heroBattleDTO = enemy;
        member.recordGeneration = m_recordGeneration;
    }
    return m_wave;
}

// Only the slots with rows draw, so only they are kept, each with its number.
void MainLoopEnemiesGenerator::KeepCandidates(int region, int currentWave) {
    const std::vector<Rows>& slots = RowsOfSlots(region);
    StartWave(region, currentWave);
    if (!m_candidatesOfLatestWave.empty()) return;
    for (int slot = 1; slot <= static_cast<int>(slots.size()); ++slot) {
        if (slots[slot - 1].empty()) continue;
        m_candidatesOfLatestWave.push_back(CandidatesOf(slots[slot - 1], currentWave));
        m_candidatesOfLatestWave.back().slotNumber = slot;
    }
}

const std::vector<MainLoopEnemiesGenerator::Rows>& MainLoopEnemiesGenerator::RowsOfSlots(int region) {
    if (m_regionOfSlotRows != region) {
        m_slotRows.clear();
        for (int slot = 1; slot <= m_loopRegionController->GetEnemyPerWaveForCurrentRegion(); ++slot) {
            m_slotRows.push_back(RowsOf(m_loopRegionController->GetEnemiesSkusForSlot(slot)));
        }
        m_regionOfSlotRows = region;
    }
    return m_slotRows;
}

MainLoopEnemiesGenerator::Rows MainLoopEnemiesGenerator::RowsOf(const std::vector<std::string>& enemySkus) const {
    Rows rows;
    for (const std::string& sku : enemySkus) {
        rows.push_back(m_enemiesTable->GetDefinitionBySku(sku));
    }
    return rows;
}

std::optional<LoopHeroRawBattleData> MainLoopEnemiesGenerator::GetARandomEnemyFromSkus(
    int slotNumber, const std::vector<std::string>& enemySkus, int currentWave) {
    const EnemyDefinition* enemy = GetRandomEnemyDefinition(enemySkus, currentWave);
    StartWave(m_loopRegionController->GetCurrentRegionId(), currentWave);
    if (const LoopHeroRawBattleData* record = RecordOf(enemy, slotNumber, currentWave)) return *record;
    return std::nullopt;
}

void MainLoopEnemiesGenerator::StartWave(int region, int currentWave) {
    const std::pair regionAndWave(region, currentWave);
    if (std::exchange(m_latestRegionAndWave, regionAndWave) == regionAndWave) return;
    m_candidatesOfLatestWave.clear();
    // A record made for the new wave may stand where one of the old did.
    m_recordsOfLatestWave.clear();
    m_recordGeneration = NextRecordGeneration();
}

const LoopHeroRawBattleData* MainLoopEnemiesGenerator::RecordOf(const EnemyDefinition* enemy, int slotNumber,
                                                                int currentWave) {
    if (!enemy) return nullptr;
    if (const auto* known = FindValue(m_recordsOfLatestWave, enemy)) return known;
    return &(m_recordsOfLatestWave[enemy] = GenerateHeroBattleInstanceFromDefinition(*enemy, slotNumber, currentWave));
}

const MainLoopEnemiesGenerator::EnemyDefinition* MainLoopEnemiesGenerator::GetRandomEnemyDefinition(
    const std::vector<std::string>& enemySkus, int currentWave) {
    return GetRandomEnemyDefinition(RowsOf(enemySkus), currentWave);
}

const MainLoopEnemiesGenerator::EnemyDefinition* MainLoopEnemiesGenerator::GetRandomEnemyDefinition(
    std::span<const EnemyDefinition* const> enemies, int currentWave) {
    return Draw(CandidatesOf(enemies, currentWave), currentWave);
}

MainLoopEnemiesGenerator::SlotCandidates MainLoopEnemiesGenerator::CandidatesOf(
    std::span<const EnemyDefinition* const> enemies, int currentWave) const {
    SlotCandidates slot;
    for (const EnemyDefinition* enemy : enemies) {
        if (enemy && ShouldEnemySpawnInWave(*enemy, currentWave)) {
            slot.rows.push_back(enemy);
            slot.weights.push_back(enemy->Probability());
            slot.totalWeight += slot.weights.back();
        }
    }
    slot.fallback = enemies.empty() ? nullptr : enemies.front();
    slot.records.assign(slot.rows.size(), nullptr);
    KeepFirstDrawsPast(slot);
    return slot;
}

// The roll of GetRandomFloat over the total weight for the draw given, walked through the weights.
std::size_t MainLoopEnemiesGenerator::PickByWeights(const SlotCandidates& slot, int thousandths) {
    const double lower = 0.0f;
    const double share = static_cast<double>(thousandths) / RollDecimalPrecision;
    auto roll = static_cast<float>(lower + (double{slot.totalWeight} - lower) * share);
    std::size_t index = 0;
    for (; index < slot.weights.size(); ++index) {
        if (roll < slot.weights[index]) break;
        roll -= slot.weights[index];
    }
    return index;
}

// A greater draw rolls no lower over a total weight of 0 or more, and each step through the weights keeps the order of
// two rolls or makes them equal, so a roll that passes a row is passed by every greater one: the least draw past each
// row is found by halving.
void MainLoopEnemiesGenerator::KeepFirstDrawsPast(SlotCandidates& slot) {
    slot.firstDrawPast.clear();
    if (slot.rows.empty() || !(slot.totalWeight >= 0)) return;
    for (std::size_t row = 0; row < slot.rows.size(); ++row) {
        int least = row == 0 ? 0 : slot.firstDrawPast.back();
        int beyond = RollDecimalPrecision + 1;
        while (least < beyond) {
            const int middle = least + (beyond - least) / 2;
            if (PickByWeights(slot, middle) > row) {
                beyond = middle;
            } else {
                least = middle + 1;
            }
        }
        slot.firstDrawPast.push_back(static_cast<std::uint16_t>(least));
    }
}

const MainLoopEnemiesGenerator::EnemyDefinition* MainLoopEnemiesGenerator::Draw(const SlotCandidates& slot,
                                                                                int currentWave) {
    const auto index = DrawIndex(slot, currentWave);
    return index ? slot.rows[*index] : slot.fallback;
}

// As GetWeightRandomEnemyDefinition, with the weights as they were read. In line, as every slot of every wave draws:
// a slot that has rows mostly keeps its least draws past each, and only those count, since a slot without rows keeps
// none.
[[gnu::always_inline]] inline std::optional<std::size_t> MainLoopEnemiesGenerator::DrawIndex(const SlotCandidates& slot,
                                                                                             int currentWave) {
    if (slot.firstDrawPast.empty()) [[unlikely]]
        return DrawIndexByWeights(slot, currentWave);
    // The same draw as GetRandomFloat's, counted against the rows without a branch for each.
    const int thousandths = m_randomizer->NextInt(RollDecimalPrecision + 1);
    std::size_t index = 0;
    for (const std::uint16_t firstPast : slot.firstDrawPast) {
        index += thousandths >= firstPast;
    }
    return index < slot.rows.size() ? index : 0;
}

std::optional<std::size_t> MainLoopEnemiesGenerator::DrawIndexByWeights(const SlotCandidates& slot, int currentWave) {
    if (slot.rows.empty()) {
        LogNoCandidates(currentWave);
        return std::nullopt;
    }
    float roll = GetRandomFloat(*m_randomizer, 0, slot.totalWeight);
    for (std::size_t i = 0; i < slot.rows.size(); ++i) {
        if (roll < slot.weights[i]) return i;
        roll -= slot.weights[i];
    }
    // The top roll falls past the last candidate.
    return 0;
}

// Apart from the draw, which every slot of every wave makes.
[[gnu::cold, gnu::noinline]] void MainLoopEnemiesGenerator::LogNoCandidates(int currentWave) {
    foundation::StandaloneLog::LogError(
        Format("Something went wrong when calculating enemies for wave {0}. Returning default", currentWave));
}

[[gnu::always_inline]] inline const LoopHeroRawBattleData* MainLoopEnemiesGenerator::DrawRecord(SlotCandidates& slot,
                                                                                                int slotNumber,
                                                                                                int currentWave) {
    const auto index = DrawIndex(slot, currentWave);
    if (!index) return RecordOf(slot.fallback, slotNumber, currentWave);
    const LoopHeroRawBattleData*& record = slot.records[*index];
    if (!record) record = RecordOf(slot.rows[*index], slotNumber, currentWave);
    return record;
}

bool MainLoopEnemiesGenerator::ShouldEnemySpawnInWave(const EnemyDefinition& enemy, int waveNumber) {
    return enemy.SpawnWave() != 0 && std::int64_t{waveNumber} % enemy.SpawnWave() == 0;
}

const MainLoopEnemiesGenerator::EnemyDefinition* MainLoopEnemiesGenerator::GetWeightRandomEnemyDefinition(
    const std::vector<const EnemyDefinition*>& candidates, float totalWeight) {
    float roll = GetRandomFloat(*m_randomizer, 0, totalWeight);
    for (const EnemyDefinition* candidate : candidates) {
        if (roll < candidate->Probability()) return candidate;
        roll -= candidate->Probability();
    }
    // The top roll falls past the last candidate.
    return candidates.at(0);
}

float MainLoopEnemiesGenerator::GetRandomFloat(RandomMD5& randomizer, float minValue, float maxValue) {
    return static_cast<float>(
        foundation::RandomMD5Extensions::NextDouble(randomizer, {minValue, maxValue}, RollDecimalPrecision));
}

LoopHeroRawBattleData MainLoopEnemiesGenerator::GenerateHeroBattleInstanceFromDefinition(const EnemyDefinition& enemy,
                                                                                         int /*slotNumber*/,
                                                                                         int currentWave) const {
    const int initialRank = GetInitialRank(enemy.HeroSku());
    const int regionId = m_loopRegionController->GetCurrentRegionId();
    int level = GetEnemyLevel(currentWave);
    int rank = GetEnemyRank(currentWave, initialRank);
    m_regionStatsCalculator->ModifyEnemyLevelAndRank(level, rank, initialRank, regionId, currentWave);

    LoopHeroRawBattleData record = MakeEnemyRawData(enemy.HeroSku(), level, rank);
    record.battleStatus.stats = m_regionStatsCalculator->ModifyStats(record.battleStatus.stats, regionId, currentWave);
    record.enemyDefinitionContentId = enemy.Id();
    return record;
}

int MainLoopEnemiesGenerator::GetEnemyLevel(int currentWave) const {
    const auto& progression = Progression();
    return GetIncrementedValueInAInterval(currentWave - 1, progression.WavesToLevelUp(), progression.LevelIncrease(),
                                          progression.InitialLevel());
}

int MainLoopEnemiesGenerator::GetEnemyRank(int currentWave, int initialRank) const {
    const auto& progression = Progression();
    return GetIncrementedValueInAInterval(currentWave - 1, progression.WavesToRankUp(), progression.RankIncrease(),
                                          std::max(progression.InitialRank(), initialRank));
}

const content::IMainLoopRegionProgressionDefinition& MainLoopEnemiesGenerator::Progression() const {
    return Required(m_loopRegionController->GetCurrentRegionProgressDefinition(),
                    m_loopRegionController->GetCurrentRegionId());
}

}  // namespace kinfolds::battle
