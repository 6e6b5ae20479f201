/*
 * Turns a hero pool row into one wave's placement: a drawn sku goes to the lowest free position of
 * its line, then the other line has its turn. The layout holds the places and refuses a taken one,
 * while the extractor holds the two candidate lists, which shrink as skus reach their copy limit.
 * A run sets both up afresh but draws on from the caller's random, so adding, dropping or
 * reordering a draw changes this wave and those after it.
 */
#include "battle/secondary_loops/enemy_spawning_layout.h"

#include "base/text.h"
#include "battle/content_rows.h"
#include "content/tables/sl_hero_pool.h"
#include "foundation/kernel/standalone_log.h"

namespace kinfolds::battle {

using Line = EnemySpawningLayout::Line;

// Both ends count, so the frontline has positions 1 and 2 and the backline 3 to 5. The sizes must
// agree with NumberOfHeroesInTheFrontline and NumberOfHeroesInTheBackline, which the tests for a
// full line use.
const std::array<EnemySpawningLayout::LineDefinition, 2> EnemySpawningLayout::LineDefinitions{{{1, 2}, {3, 5}}};

int EnemySpawningLayout::GetInstancesCountOfHero(std::string_view heroSkuToCheck) const {
    return static_cast<int>(std::count_if(m_battleMap.begin(), m_battleMap.end(),
                                          [&](const auto& entry) { return entry.second == heroSkuToCheck; }));
}

std::vector<std::string> EnemySpawningLayout::GetLineSkus(Line line) const {
    std::vector<std::string> skus;
    const auto [first, last] = LineDefinitions[static_cast<int>(line)];
    // Goes by position because the map keeps the order of placing.
    for (int position = first; position <= last; ++position) {
        if (!IsPositionFree(position)) skus.push_back(m_battleMap.at(position));
    }
    return skus;
}

void EnemySpawningLayout::AddEnemyToPosition(int battlePosition, const std::string& enemySku) {
    if (!m_battleMap.emplace(battlePosition, enemySku).second) {
        throw ArgumentException(Format("The layout already has an enemy on battle position {0}.", battlePosition));
    }
}

bool EnemySpawningLayout::AddEnemyToFreePosition(Line line, const std::string& enemySku, int& battlePositionIndex) {
    const auto [first, last] = LineDefinitions[static_cast<int>(line)];
    // The caller's variable is the loop counter, so on success it already holds the place taken:
    // with 3 occupied, the backline gives 4.
    for (battlePositionIndex = first; battlePositionIndex <= last; ++battlePositionIndex) {
        if (IsPositionFree(battlePositionIndex)) {
            AddEnemyToPosition(battlePositionIndex, enemySku);
            return true;
        }
    }
    battlePositionIndex = -1;
    return false;
}

EnemySpawningLayout RegularLoopFixedPoolHeroExtractor::GetRandomizeAmountOfEnemies(int enemiesCompSize,
                                                                                   int maxAmountOfCopies,
                                                                                   int maxRetries) {
    m_availableHeroesSkuInFront = SplitList(m_heroPool.HeroesFrontlineSkus());
    m_availableHeroesSkuInBack = SplitList(m_heroPool.HeroesBacklineSkus());
    m_enemySpawningLayout = {};
    m_currentLineIndex = GetOneOrTheOther(m_random, FrontlineIndex, BacklineIndex);

    std::map<std::string, int> copiesBySku;
    // The count starts at 1 and is tested before a pick, so at most maxRetries - 1 picks are made.
    // A pick can place nothing: five enemies from well-filled lists, starting in front, go to 1,
    // 3, 2 and 4, then a frontline draw finds no room, and the sixth pick fills 5.
    for (int tries = 1; m_enemySpawningLayout.enemiesCountInLayout() < enemiesCompSize; ++tries) {
        if (tries >= maxRetries) {
            foundation::StandaloneLog::LogError(Format(
                "[SL Fixed Pool] Exceed amount of tries when getting creating a spawning layout\nCurrent comp: {0}",
                DumpCurrentComp()));
            break;
        }
        if (!AreThereAvailableEnemiesLeft() || !IsPossibleToPickAnotherHero()) break;
        PickOne(maxAmountOfCopies, copiesBySku);
    }
    return m_enemySpawningLayout;
}

void RegularLoopFixedPoolHeroExtractor::PickOne(int maxAmountOfCopies, std::map<std::string, int>& copiesBySku) {
    // The caller has checked that one list still has skus, so a single swap is enough.
    if (GetCurrentLineSkus().empty()) SwapCurrentCandidateLine();
    const std::string sku = GetRandomHeroFromList(GetCurrentLineSkus());
    const Line line = m_currentLineIndex == FrontlineIndex ? Line::Frontline : Line::Backline;
    int position = 0;
    if (!sku.empty() && m_enemySpawningLayout.AddEnemyToFreePosition(line, sku, position)) {
        int& copies = copiesBySku[sku];
        // A sku that the pool lists twice can pass its limit. It stays placed, and the same line goes again.
        if (copies >= maxAmountOfCopies) return;
        // With a limit of 2, the first placing leaves the sku in the list and the second takes it
        // out.
        if (++copies >= maxAmountOfCopies) RemoveFirst(GetCurrentLineSkus(), sku);
    }
    SwapCurrentCandidateLine();
}

bool RegularLoopFixedPoolHeroExtractor::AreThereAvailableEnemiesLeft() const {
    return !m_availableHeroesSkuInFront.empty() || !m_availableHeroesSkuInBack.empty();
}

// A full line whose partner has no skus left would be drawn for again and again without a placing,
// until the tries ran out.
bool RegularLoopFixedPoolHeroExtractor::IsPossibleToPickAnotherHero() const {
    return !(IsFrontlineFull() && m_availableHeroesSkuInBack.empty()) &&
           !(IsBacklineFull() && m_availableHeroesSkuInFront.empty());
}

bool RegularLoopFixedPoolHeroExtractor::IsFrontlineFull() const {
    return Count(m_enemySpawningLayout.GetLineSkus(Line::Frontline)) >= NumberOfHeroesInTheFrontline;
}

bool RegularLoopFixedPoolHeroExtractor::IsBacklineFull() const {
    return Count(m_enemySpawningLayout.GetLineSkus(Line::Backline)) >= NumberOfHeroesInTheBackline;
}

std::string RegularLoopFixedPoolHeroExtractor::DumpCurrentComp() const {
    return "Frontline { " + Join(m_enemySpawningLayout.GetLineSkus(Line::Frontline), ", ") + " } | Backline { " +
           Join(m_enemySpawningLayout.GetLineSkus(Line::Backline), ", ") + " }";
}

std::vector<std::string>& RegularLoopFixedPoolHeroExtractor::GetCurrentLineSkus() {
    return m_currentLineIndex == FrontlineIndex ? m_availableHeroesSkuInFront : m_availableHeroesSkuInBack;
}

std::string RegularLoopFixedPoolHeroExtractor::GetRandomHeroFromList(
    const std::vector<std::string>& heroesToChooseFrom) {
    // An empty list costs no draw.
    return heroesToChooseFrom.empty() ? "" : heroesToChooseFrom[m_random.NextInt(Count(heroesToChooseFrom))];
}

}  // namespace kinfolds::battle
