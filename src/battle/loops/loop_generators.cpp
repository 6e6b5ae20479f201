/*
 * Turns content ids, levels and ranks into battle stats for both sides of a loop. Heroes and
 * enemies start from the same content stats and pass through the same base calculator; gear is
 * then added for heroes only, while enemies have an optional tutorial step that is called
 * separately.
 */
#include "battle/loops/loop_generators.h"

#include "base/numbers.h"
#include "battle/content_rows.h"
#include "battle/stats/stats_calculators.h"
#include "content/tables/hero.h"
#include "content/tables/rank.h"
#include "foundation/kernel/item_instances.h"

namespace kinfolds::battle {

LoopAlliesGenerator::LoopAlliesGenerator(std::shared_ptr<ContentStatsCalculator> contentStatsCalculator,
                                         std::shared_ptr<BaseStatsCalculator> baseStatsCalculator,
                                         std::shared_ptr<GearStatsCalculator> gearStatsCalculator)
    : m_contentStatsCalculator(std::move(contentStatsCalculator)),
      m_baseStatsCalculator(std::move(baseStatsCalculator)),
      m_gearStatsCalculator(std::move(gearStatsCalculator)) {}

// Each step takes the result of the one before: content stats, then level and rank, then gear.
// Gear therefore works on stats already scaled by level and rank, and moving it earlier could
// change the totals.
StatsData LoopAlliesGenerator::GenerateHeroStats(const HeroInstance& hero) const {
    StatsData stats = m_contentStatsCalculator->GetHeroContentStats(hero.contentId);
    stats = m_baseStatsCalculator->ModifyStats(stats, hero.contentId, hero.level, hero.rank);
    return m_gearStatsCalculator->ApplyGearStats(stats, hero.equippedGear());
}

LoopEnemiesGenerator::LoopEnemiesGenerator(const content::IHeroTable* heroTable, const content::IRankTable* rankTable,
                                           std::shared_ptr<ContentStatsCalculator> contentStatsCalculator,
                                           std::shared_ptr<BaseStatsCalculator> baseStatsCalculator,
                                           std::shared_ptr<TutorialStatsCalculator> tutorialStatsCalculator,
                                           std::shared_ptr<RandomMD5> randomizer)
    : m_heroTable(heroTable),
      m_rankTable(rankTable),
      m_randomizer(std::move(randomizer)),
      m_contentStatsCalculator(std::move(contentStatsCalculator)),
      m_baseStatsCalculator(std::move(baseStatsCalculator)),
      m_tutorialStatsCalculator(std::move(tutorialStatsCalculator)) {}

// Steps a value up once per full interval. With target 25, interval 10, increment 3 and start 5,
// 2.5 floors to 2 steps and the result is 5 + 3 * 2 = 11.
int LoopEnemiesGenerator::GetIncrementedValueInAInterval(int targetInterval, int intervalsToIncrement,
                                                         int incrementPerInterval, int startingValue) {
    // An interval of zero means no growth; dividing by it below would give infinity or NaN, which
    // has no integer value.
    if (intervalsToIncrement == 0) return startingValue;
    const auto steps = FloorToInt<std::int64_t>(static_cast<double>(targetInterval) / intervalsToIncrement);
    // steps is 64-bit, so the product and sum are too, and can pass the int range before being
    // narrowed.
    return Saturate<int>(startingValue + incrementPerInterval * steps);
}

// Goes through two tables: the hero row names its starting rank by sku, and that rank's row holds
// the number.
int LoopEnemiesGenerator::GetInitialRank(std::string_view heroSku) const {
    return RequiredRow(m_rankTable, RequiredRow(m_heroTable, heroSku).InitialRankSku()).NumericValue();
}

// Level and rank are used twice, in the hero model and in the stats, and the two must agree. The
// tutorial modifier isn't applied here.
LoopHeroRawBattleData LoopEnemiesGenerator::MakeEnemyRawData(const std::string& heroSku, int level, int rank) const {
    const int contentId = RequiredRow(m_heroTable, heroSku).Id();
    const StatsData contentStats = m_contentStatsCalculator->GetHeroContentStats(contentId);
    return {
        .heroModel = {.contentId = contentId, .sku = heroSku, .level = level, .rank = rank},
        .battleStatus = {.heroType = BattleStatusData::HeroTypeEnemy,
                         .stats = m_baseStatsCalculator->ModifyStats(contentStats, contentId, level, rank)},
    };
}

// The calculator is optional: with a null one the stats come back unchanged.
StatsData LoopEnemiesGenerator::ApplyTutorialModifier(const StatsData& stats, int loopContentId) const {
    return m_tutorialStatsCalculator ? m_tutorialStatsCalculator->ModifyStats(stats, loopContentId) : stats;
}

}  // namespace kinfolds::battle
