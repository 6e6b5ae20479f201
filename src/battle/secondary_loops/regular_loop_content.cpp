/*
 * Runs a regular loop from its content: the rules of a loop at a level, the enemies of a wave and
 * the rewards paid. A loop id and level lead to one rank row, whose skus and ids lead on to the
 * enemy, ally, scaling and starting difficulty rows. The enemies generator reads those rules once
 * when built, then draws a layout per wave and scales its heroes by wave number. The reward
 * provider picks a wave's reward by milestone and the end reward from the rank row. Both use the
 * randomizer they are given, so the order of calls affects the results.
 */
#include "battle/secondary_loops/regular_loop_content.h"

#include "base/text.h"
#include "battle/content_rows.h"
#include "battle/rewards/rewards_parser.h"
#include "battle/secondary_loops/enemy_spawning_layout.h"
#include "battle/stats/stats_calculators.h"
#include "content/catalog/kinfolds_content_catalog.h"
#include "content/tables/all.h"
#include "foundation/kernel/standalone_log.h"

namespace kinfolds::battle {
namespace {

using namespace content;
using EnemyRule = RegularLoopManagedContent::EnemyRule;

// For every rule but a fixed-pool one.
constexpr std::string_view DefaultHeroPoolSku = "hero_pool_1";
// The upper bound when a rank has no ally rule; a float because Range holds floats.
constexpr float FullTeam = 5;

// Nothing means that the row is null or of another type, so the caller can try the next type.
// Whether the pool is fixed comes from the type asked for, not from a column of the row.
template <class Definition>
std::optional<EnemyRule> ReadEnemyRule(const IConsumerDefinition* row) {
    const auto* rule = dynamic_cast<const Definition*>(row);
    if (!rule) return std::nullopt;
    return EnemyRule{rule->EnemyCompSize(), rule->EnemyCopies(), SplitList(rule->HeroPoolSkus()),
                     std::is_same_v<Definition, ISlEnemyRuleFixedPoolDefinition>};
}

}  // namespace

// The indexes over ranks and enemy rules are not built here but by the first query that needs
// them, so a duplicate in the content throws from that query and not from construction.
RegularLoopManagedContent::RegularLoopManagedContent(const IKinfoldsContentCatalog& catalog)
    : heroTable(catalog.GetTable<IHeroTable>()),
      sloopsRankTable(catalog.GetTable<ISlRankUpsTable>()),
      startingRuleDiffcultyTable(catalog.GetTable<ISlStartingDifficultyTable>()),
      rankTable(catalog.GetTable<IRankTable>()),
      secondaryLoopsTable(catalog.GetTable<ISecondaryLoopsTable>()),
      enemyRuleFixedPoolTable(catalog.GetTable<ISlEnemyRuleFixedPoolTable>()),
      enemyRuleVariableAttemptTable(catalog.GetTable<ISlEnemyRuleVariableAttemptTable>()),
      enemyRuleVariableTimeTable(catalog.GetTable<ISlEnemyRuleVariableTimeTable>()),
      allyRulesFixedTable(catalog.GetTable<ISlAllyRulesFixedTable>()),
      allyRulesMinMaxTable(catalog.GetTable<ISlAllyRulesMinMaxTable>()),
      heroPoolsTable(catalog.GetTable<ISlHeroPoolTable>()),
      scalingRulesTable(catalog.GetTable<ISlScalingRuleTable>()),
      rewardMilestonesTable(catalog.GetTable<ISlRewardMilestonesTable>()),
      waveBasedRewardsPerRankTable(catalog.GetTable<ISlWaveBasedRewardsPerRankTable>()) {}

// Never gives null: an unknown loop and an unknown level of a known loop end in the same
// exception, which is why the getters below use the result without a test. The index holds row
// ids, so the row itself is fetched from the table at the end.
const ISlRankUpsDefinition* RegularLoopManagedContent::GetDefinitionByLoopLevel(int loopContentId, int level) const {
    const auto* levels = FindValue(GetSloopRanks(), loopContentId);
    const int* id = levels ? FindValue(*levels, level) : nullptr;
    if (!id)
        throw content::MissingContentException(
            Format("The content has no rank {0} of loop {1}.", level, loopContentId));
    return &RequiredRow(sloopsRankTable, *id);
}

const RegularLoopManagedContent::RankIndex& RegularLoopManagedContent::GetSloopRanks() const {
    // If building throws, nothing is kept, and the next call builds again and throws again.
    if (!m_sloopRanksDictionary) m_sloopRanksDictionary = CalculateSloopRanksDictionary();
    return *m_sloopRanksDictionary;
}

// The rank row names a rule but not its table, so the index finds the table first and the table
// finds the row. A sku that no table has gives null, which GetEnemyRule turns into a default rule.
const IConsumerDefinition* RegularLoopManagedContent::GetSlEnemiesRuleDefinition(int loopContentId, int level) const {
    if (!m_enemyRulesTablesBySku) m_enemyRulesTablesBySku = SetUpEnemiesRulesDictionary();
    const std::string& sku = GetDefinitionByLoopLevel(loopContentId, level)->EnemyRuleSku();
    const IConsumerTable* table = ValueOr(*m_enemyRulesTablesBySku, sku);
    return table ? table->GetConsumerDefinition(table->GetIdFromSku(sku)) : nullptr;
}

const IConsumerDefinition* RegularLoopManagedContent::GetSlAllyRulesDefinition(int loopContentId, int level) const {
    const std::string& sku = GetDefinitionByLoopLevel(loopContentId, level)->AllyRulesSku();
    if (sku.empty()) return nullptr;
    // The fixed table goes first, so it wins if both tables have the sku.
    if (const auto* fixed = allyRulesFixedTable->GetDefinitionBySku(sku)) return fixed;
    return allyRulesMinMaxTable->GetDefinitionBySku(sku);
}

// The three row types share no common reader, so each is tried in turn; a null row fails them all.
EnemyRule RegularLoopManagedContent::GetEnemyRule(int loopContentId, int level) const {
    const IConsumerDefinition* row = GetSlEnemiesRuleDefinition(loopContentId, level);
    if (auto rule = ReadEnemyRule<ISlEnemyRuleFixedPoolDefinition>(row)) return *rule;
    if (auto rule = ReadEnemyRule<ISlEnemyRuleVariableAttemptDefinition>(row)) return *rule;
    return ReadEnemyRule<ISlEnemyRuleVariableTimeDefinition>(row).value_or(EnemyRule());
}

const ISlScalingRuleDefinition* RegularLoopManagedContent::GetScalingRuleDefinition(int loopContentId,
                                                                                    int level) const {
    return &RequiredRow(scalingRulesTable, GetDefinitionByLoopLevel(loopContentId, level)->ScalingRuleSkusId());
}

int RegularLoopManagedContent::GetEnemiesStartingLevel(int loopContentId, int level) const {
    return GetStartingDifficulty(loopContentId, level).Level();
}

int RegularLoopManagedContent::GetEnemiesStartingRank(int loopContentId, int level) const {
    // The difficulty row names its rank by sku, unlike its level, so the number has to come from
    // the rank table.
    return RequiredRow(rankTable, GetStartingDifficulty(loopContentId, level).RankSku()).NumericValue();
}

// A fixed rule of 3 gives 3 to 3, and a rule with bounds 2 and 4 gives 2 to 4. Without a rule, or
// with a sku that neither ally table knows, the range is 1 to 5.
Range RegularLoopManagedContent::GetHeroAmountRequirements(int loopContentId, int level) const {
    const IConsumerDefinition* rule = GetSlAllyRulesDefinition(loopContentId, level);
    if (const auto* fixed = dynamic_cast<const ISlAllyRulesFixedDefinition*>(rule)) {
        return {static_cast<float>(fixed->TargetTable()), static_cast<float>(fixed->TargetTable())};
    }
    if (const auto* between = dynamic_cast<const ISlAllyRulesMinMaxDefinition*>(rule)) {
        return {static_cast<float>(between->Min()), static_cast<float>(between->Max())};
    }
    return {1, FullTeam};
}

std::string RegularLoopManagedContent::GetEndReward(int loopContentId, int level) const {
    return GetDefinitionByLoopLevel(loopContentId, level)->EndRewards();
}

int RegularLoopManagedContent::GetEndTimeCondition(int loopContentId, int level) const {
    return GetDefinitionByLoopLevel(loopContentId, level)->EndTime();
}

int RegularLoopManagedContent::GetEndWaveCondition(int loopContentId, int level) const {
    return GetDefinitionByLoopLevel(loopContentId, level)->EndWave();
}

int RegularLoopManagedContent::GetInitialWave(int loopContentId, int level) const {
    return GetDefinitionByLoopLevel(loopContentId, level)->InitialWave();
}

float RegularLoopManagedContent::GetWaveBaseRewardMultiplier(int loopContentId, int level) const {
    return GetDefinitionByLoopLevel(loopContentId, level)->WaveBaseRewardMultiplier();
}

std::vector<int> RegularLoopManagedContent::GetAllPossibleEnemies(int loopContentId, int level) const {
    // A set, because a hero may stand in both lines of a pool or in several pools of the rule.
    OrderedSet<int> ids;
    for (const std::string& poolSku : GetEnemyRule(loopContentId, level).heroPoolSkus) {
        const auto& pool = RequiredRow(heroPoolsTable, poolSku);
        for (const std::string& line : {pool.HeroesFrontlineSkus(), pool.HeroesBacklineSkus()}) {
            for (const std::string& sku : SplitList(line)) {
                ids.insert(heroTable->GetIdFromSku(sku));
            }
        }
    }
    return {ids.begin(), ids.end()};
}

// The level plays no part, so the rewards of all ranks are listed together. Two rewards r1 and r2
// give "A[r1;r2]". A loop without milestones gives an empty string, but one whose milestones have
// no rewards gives "A[]", so an empty result is not the sole sign of no rewards.
std::string RegularLoopManagedContent::GetPotentialRewards(int loopContentId, int /*level*/) const {
    const auto milestones =
        rewardMilestonesTable->GetDefinitionsBySecLoopSku(RequiredRow(secondaryLoopsTable, loopContentId).Sku());
    if (!milestones) return {};
    std::vector<std::string> expressions;
    for (const auto* milestone : *milestones) {
        const auto rewards = waveBasedRewardsPerRankTable->GetDefinitionByWaveIntervalSku(milestone->Sku());
        if (!rewards) continue;
        for (const auto* reward : *rewards) {
            expressions.push_back(reward->RewardSku());
        }
    }
    return "A[" + Join(expressions, ";") + "]";
}

RegularLoopManagedContent::RankIndex RegularLoopManagedContent::CalculateSloopRanksDictionary() const {
    RankIndex index;
    for (const auto* row : sloopsRankTable->GetDefinitions()) {
        // The first row of a loop creates its inner map. A second row for the same level is
        // refused by emplace and throws, since otherwise the order of the table would decide which
        // of the two counts.
        if (!index[row->OriginalLoopId()].emplace(row->Level(), row->Id()).second) {
            throw ArgumentException(
                Format("The content has rank {0} of loop {1} twice.", row->Level(), row->OriginalLoopId()));
        }
    }
    return index;
}

// Maps a rule sku to the table that has it. The skus of the three tables share one namespace,
// because a rank row gives the sku alone; a sku in two of them would be ambiguous and throws.
RegularLoopManagedContent::RuleIndex RegularLoopManagedContent::SetUpEnemiesRulesDictionary() const {
    RuleIndex index;
    const IConsumerTable* tables[] = {enemyRuleFixedPoolTable, enemyRuleVariableAttemptTable,
                                      enemyRuleVariableTimeTable};
    for (const IConsumerTable* table : tables) {
        for (const std::string& sku : table->GetDefinitionSkus()) {
            if (!index.emplace(sku, table).second)
                throw ArgumentException(Format("The enemy rule \"{0}\" is in two tables.", sku));
        }
    }
    return index;
}

const ISlStartingDifficultyDefinition& RegularLoopManagedContent::GetStartingDifficulty(int loopContentId,
                                                                                        int level) const {
    return RequiredRow(startingRuleDiffcultyTable,
                       GetDefinitionByLoopLevel(loopContentId, level)->StartingDifficultyId());
}

// The rules are read through m_managedContent because the parameter has been moved from by then,
// so that member must be declared before those that read it. A rank missing from the content
// throws here, before a wave is asked for.
RegularLoopEnemiesGenerator::RegularLoopEnemiesGenerator(
    int loopContentId, int loopLevel, std::shared_ptr<ContentStatsCalculator> contentStatsCalculator,
    std::shared_ptr<BaseStatsCalculator> baseStatsCalculator, const IHeroTable* heroTable, const IRankTable* rankTable,
    std::shared_ptr<RegularLoopManagedContent> managedContent,
    std::shared_ptr<RegularStatsCalculator> regularStatsCalculator,
    std::shared_ptr<TutorialStatsCalculator> tutorialStatsCalculator, std::shared_ptr<RandomMD5> randomizer)
    : LoopEnemiesGenerator(heroTable, rankTable, std::move(contentStatsCalculator), std::move(baseStatsCalculator),
                           std::move(tutorialStatsCalculator), std::move(randomizer)),
      m_managedContent(std::move(managedContent)),
      m_regularStatsCalculator(std::move(regularStatsCalculator)),
      m_loopContentId(loopContentId),
      m_loopLevel(loopLevel),
      m_enemyRule(m_managedContent->GetEnemyRule(loopContentId, loopLevel)),
      m_scalingRulesDefinition(m_managedContent->GetScalingRuleDefinition(loopContentId, loopLevel)),
      m_enemiesStartingLevel(m_managedContent->GetEnemiesStartingLevel(loopContentId, loopLevel)),
      m_enemiesStartingRankValue(m_managedContent->GetEnemiesStartingRank(loopContentId, loopLevel)) {}

// A fixed-pool rule uses the first of its pools, and at(0) throws if it lists none. The extractor
// is new for each wave but the randomizer is not, so a wave's enemies depend on the draws made
// before it: asking twice for a wave, or out of order, changes what follows.
std::vector<LoopMemberRawData> RegularLoopEnemiesGenerator::GetEnemiesDataForWave(int currentWave) {
    const std::string_view poolSku = m_enemyRule.isFixedPool ? m_enemyRule.heroPoolSkus.at(0) : DefaultHeroPoolSku;
    RegularLoopFixedPoolHeroExtractor extractor(RequiredRow(m_managedContent->heroPoolsTable, poolSku), *m_randomizer);
    const auto layout = extractor.GetRandomizeAmountOfEnemies(m_enemyRule.enemyCompSize, m_enemyRule.enemyCopies);

    std::vector<LoopMemberRawData> members;
    for (const auto& [position, sku] : layout.battleMap()) {
        members.push_back({position, GenerateEnemyRawData(sku, currentWave)});
    }
    return members;
}

LoopHeroRawBattleData RegularLoopEnemiesGenerator::GenerateEnemyRawData(const std::string& sku, int currentWave) const {
    // The higher of the two ranks is the base that grows: a hero whose own initial rank is 4
    // starts at 4 in a loop that starts at 2, and at 6 in one that starts at 6. The level has no
    // such floor per hero.
    const int rank = GetEnemyRank(currentWave, std::max(GetInitialRank(sku), m_enemiesStartingRankValue));
    LoopHeroRawBattleData enemy = MakeEnemyRawData(sku, GetEnemyLevel(currentWave), rank);
    StatsData& stats = enemy.battleStatus.stats;
    // The tutorial modifier works on stats already changed for this loop and level, so the order
    // matters. The reference writes the result back into the enemy that is returned.
    stats = ApplyTutorialModifier(m_regularStatsCalculator->ModifyStats(stats, m_loopContentId, m_loopLevel),
                                  m_loopContentId);
    return enemy;
}

int RegularLoopEnemiesGenerator::GetEnemyLevel(int currentWave) const {
    // Counts waves already passed: wave 1 gives 0, so it stays at the starting level, and wave 6
    // gives 5.
    return GetIncrementedValueInAInterval(currentWave - 1, m_scalingRulesDefinition->LevelInterval(),
                                          m_scalingRulesDefinition->LevelIncrement(), m_enemiesStartingLevel);
}

int RegularLoopEnemiesGenerator::GetEnemyRank(int currentWave, int minimumRank) const {
    // The same count as for the level, but with an interval and increment of its own, so rank and
    // level can rise on different waves.
    return GetIncrementedValueInAInterval(currentWave - 1, m_scalingRulesDefinition->RankInterval(),
                                          m_scalingRulesDefinition->RankIncrement(), minimumRank);
}

RegularLoopRewardProvider::RegularLoopRewardProvider(int loopContentId, int loopLevel,
                                                     std::shared_ptr<RegularLoopManagedContent> managedContent,
                                                     const IKinfoldsContentCatalog& catalog,
                                                     std::shared_ptr<RandomMD5> randomizer)
    : m_loopContentId(loopContentId),
      m_loopLevel(loopLevel),
      m_managedContent(std::move(managedContent)),
      m_kinfoldsContentCatalog(catalog),
      m_randomizer(std::move(randomizer)),
      m_loopsRewardsMilestones(m_managedContent->rewardMilestonesTable->GetDefinitions()) {
    // Filtered once here, so FindWaveReward need not check the loop.
    std::erase_if(m_loopsRewardsMilestones, [&](const auto* row) { return row->SecondaryLoopsId() != loopContentId; });
}

RewardPackResult RegularLoopRewardProvider::CalculateEndLoopReward() {
    const std::string expression = m_managedContent->GetEndReward(m_loopContentId, m_loopLevel);
    // An empty expression is a rank without an end reward: it is not logged, and the parser and
    // the randomizer are left alone.
    return expression.empty() ? RewardPackResult::Empty : Draw(expression);
}

RewardPackResult RegularLoopRewardProvider::CalculateWaveReward(int completedWave) {
    const auto* reward = FindWaveReward(completedWave);
    if (!reward) {
        foundation::StandaloneLog::LogError(
            Format("Did not find a reward for completed wave number {0}, in loop {1} with rank {2}. All completed "
                   "waves should have a reward",
                   completedWave, m_loopContentId, m_loopLevel));
        // The battle goes on with an empty pack, and nothing is drawn for this wave.
        return {};
    }
    // The multiplier applies to the pack already drawn, so it does not affect the draw. The end
    // reward does not get it.
    return Draw(reward->RewardSku())
        .Multiply(m_managedContent->GetWaveBaseRewardMultiplier(m_loopContentId, m_loopLevel), true);
}

// The largest milestone that divides the wave and has a reward for this rank wins. With milestones
// 1, 5 and 10, wave 7 takes 1, wave 15 takes 5 and wave 10 takes 10. If 10 has no reward for the
// rank, wave 10 falls back to 5, because bestMilestone rises just when a reward is found. Null
// means that no milestone fits.
const ISlWaveBasedRewardsPerRankDefinition* RegularLoopRewardProvider::FindWaveReward(int completedWave) const {
    const ISlWaveBasedRewardsPerRankDefinition* best = nullptr;
    int bestMilestone = 0;
    for (const auto* milestone : m_loopsRewardsMilestones) {
        const int waves = milestone->WaveMilestone();
        // The comparison must come first: bestMilestone is at least 0, so a milestone of 0 is
        // skipped before it could be a divisor.
        if (waves <= bestMilestone || completedWave % waves != 0) continue;
        const auto* rewards = m_managedContent->waveBasedRewardsPerRankTable;
        if (const auto* reward = rewards->GetDefinitionByWaveIntervalSkuAndRank(milestone->Sku(), m_loopLevel)) {
            best = reward;
            bestMilestone = waves;
        }
    }
    return best;
}

// Consolidate takes the provider's own randomizer, so a second call with the same expression may
// give a different pack; draw once for each payment and keep the result.
RewardPackResult RegularLoopRewardProvider::Draw(std::string_view expression) {
    return RewardsParser::ParseRewardPack(expression, &m_kinfoldsContentCatalog, true)->Consolidate(*m_randomizer);
}

}  // namespace kinfolds::battle
