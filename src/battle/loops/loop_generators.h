#pragma once

#include "battle/fwd.h"
#include "battle/snapshot/loop_raw_state.h"
#include "content/tables/fwd.h"

namespace kinfolds::battle {

// Works out the stats of an owned hero: its content row, then level and rank, then gear.
class LoopAlliesGenerator {
public:
    LoopAlliesGenerator(std::shared_ptr<ContentStatsCalculator> contentStatsCalculator,
                        std::shared_ptr<BaseStatsCalculator> baseStatsCalculator,
                        std::shared_ptr<GearStatsCalculator> gearStatsCalculator);

    StatsData GenerateHeroStats(const HeroInstance& hero) const;

private:
    std::shared_ptr<ContentStatsCalculator> m_contentStatsCalculator;
    std::shared_ptr<BaseStatsCalculator> m_baseStatsCalculator;
    std::shared_ptr<GearStatsCalculator> m_gearStatsCalculator;
};

// What the enemy generators of every kind of loop share.
class LoopEnemiesGenerator {
public:
    virtual ~LoopEnemiesGenerator() = default;

    // The loop kind's enemy stream.
    RandomMD5& randomizer() const { return *m_randomizer; }
    // May be null.
    const std::shared_ptr<TutorialStatsCalculator>& tutorialStatsCalculator() const {
        return m_tutorialStatsCalculator;
    }

    // `startingValue` plus one increment for each whole `intervalsToIncrement` in `targetInterval`.
    // Intervals of 0 give no growth.
    static int GetIncrementedValueInAInterval(int targetInterval, int intervalsToIncrement, int incrementPerInterval,
                                              int startingValue);

protected:
    LoopEnemiesGenerator(const content::IHeroTable* heroTable, const content::IRankTable* rankTable,
                         std::shared_ptr<ContentStatsCalculator> contentStatsCalculator,
                         std::shared_ptr<BaseStatsCalculator> baseStatsCalculator,
                         std::shared_ptr<TutorialStatsCalculator> tutorialStatsCalculator,
                         std::shared_ptr<RandomMD5> randomizer);

    // The rank at which the hero is found.
    int GetInitialRank(std::string_view heroSku) const;
    // An enemy at full health, with its content stats grown for the level and rank.
    LoopHeroRawBattleData MakeEnemyRawData(const std::string& heroSku, int level, int rank) const;
    StatsData ApplyTutorialModifier(const StatsData& stats, int loopContentId) const;

    const content::IHeroTable* m_heroTable;
    const content::IRankTable* m_rankTable;
    std::shared_ptr<RandomMD5> m_randomizer;
    std::shared_ptr<ContentStatsCalculator> m_contentStatsCalculator;
    std::shared_ptr<BaseStatsCalculator> m_baseStatsCalculator;
    std::shared_ptr<TutorialStatsCalculator> m_tutorialStatsCalculator;
};

}  // namespace kinfolds::battle
