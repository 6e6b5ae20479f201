#pragma once

#include <array>
#include <map>
#include <string>

#include "base/collections.h"
#include "battle/fwd.h"
#include "content/tables/fwd.h"
#include "foundation/kernel/random_md5.h"

namespace kinfolds::battle {

// Hero skus on the five battle positions of a wave, in the order they were placed.
class EnemySpawningLayout {
public:
    enum class Line { Frontline = 0, Backline = 1 };

    struct LineDefinition {
        int firstPos = 0;
        int lastPos = 0;
    };

    // By Line.
    static const std::array<LineDefinition, 2> LineDefinitions;

    const OrderedMap<int, std::string>& battleMap() const { return m_battleMap; }
    int enemiesCountInLayout() const { return Count(m_battleMap); }
    bool IsPositionFree(int battlePosition) const { return !m_battleMap.contains(battlePosition); }
    int GetInstancesCountOfHero(std::string_view heroSkuToCheck) const;
    // In position order.
    std::vector<std::string> GetLineSkus(Line line) const;

    // Throws ArgumentException for a position already taken.
    void AddEnemyToPosition(int battlePosition, const std::string& enemySku);
    // On the line's lowest free position; false, with position -1, when the line is full.
    bool AddEnemyToFreePosition(Line line, const std::string& enemySku, int& battlePositionIndex);

private:
    OrderedMap<int, std::string> m_battleMap;
};

// Fills a layout from a hero pool, taking turns between the two lines. The server draws the same
// waves, so every draw stays, even those for a line that is already full.
class RegularLoopFixedPoolHeroExtractor {
public:
    static constexpr int NumberOfHeroesInTheBackline = 3;
    static constexpr int NumberOfHeroesInTheFrontline = 2;
    static constexpr int BacklineIndex = -1;
    static constexpr int FrontlineIndex = 1;

    RegularLoopFixedPoolHeroExtractor(const content::ISlHeroPoolDefinition& heroPool, RandomMD5& random)
        : m_heroPool(heroPool), m_random(random) {}

    // The layout is smaller than asked when the pool or the tries run out.
    EnemySpawningLayout GetRandomizeAmountOfEnemies(int enemiesCompSize, int maxAmountOfCopies,
                                                    int maxRetries = 10'000);

    bool AreThereAvailableEnemiesLeft() const;
    bool IsPossibleToPickAnotherHero() const;
    bool IsFrontlineFull() const;
    bool IsBacklineFull() const;
    std::string DumpCurrentComp() const;

private:
    template <class T>
    static T GetOneOrTheOther(RandomMD5& randomizer, T valueA, T valueB) {
        return randomizer.NextInt(2) == 0 ? valueA : valueB;
    }

    void PickOne(int maxAmountOfCopies, std::map<std::string, int>& copiesBySku);
    std::vector<std::string>& GetCurrentLineSkus();
    void SwapCurrentCandidateLine() { m_currentLineIndex = -m_currentLineIndex; }
    std::string GetRandomHeroFromList(const std::vector<std::string>& heroesToChooseFrom);

    const content::ISlHeroPoolDefinition& m_heroPool;
    RandomMD5& m_random;
    std::vector<std::string> m_availableHeroesSkuInFront;
    std::vector<std::string> m_availableHeroesSkuInBack;
    int m_currentLineIndex = FrontlineIndex;
    EnemySpawningLayout m_enemySpawningLayout;
};

}  // namespace kinfolds::battle
