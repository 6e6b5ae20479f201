/*
 * Finds the rows of a campaign loop in the content catalog and makes from them the enemies of a
 * wave and the reward of a stage. CampaignLoopManagedContent goes from loop and chapter number to
 * the chapter row, from its id to the stage row and from that to the wave row; the enemies
 * generator and the reward provider hold it as a shared pointer and make their look-ups through
 * it. For enemies, a wave row is split into parallel lists that are read index by index. For
 * rewards, the stage's expression is parsed anew and drawn with the provider's randomizer. A stage
 * or wave that is not found is logged there and gives an empty result, while a reward text that
 * cannot be read throws.
 */
#include "battle/secondary_loops/campaign_loop_content.h"

#include "battle/content_rows.h"
#include "battle/rewards/rewards_parser.h"
#include "battle/stats/stats_calculators.h"
#include "content/catalog/kinfolds_content_catalog.h"
#include "content/framework/content_exceptions.h"
#include "content/tables/all.h"
#include "foundation/kernel/standalone_log.h"

namespace kinfolds::battle {
namespace {

using namespace content;
using foundation::StandaloneLog;

// Logs a missing stage once for all callers, which then need only test for null and give back
// their own empty result.
const ICampaignLoopStageDefinition* FindStageOrLog(const CampaignLoopManagedContent& campaigns, int loopContentId,
                                                   int chapter, int stage) {
    const auto* row = campaigns.GetStageDefinitionByCampaignChapterAndStage(loopContentId, chapter, stage);
    if (!row)
        StandaloneLog::LogError(
            Format("Could not find stage {0} of chapter {1}. Loop: {2}", stage, chapter, loopContentId));
    return row;
}

// A stage's rewards, parsed; an expression that cannot be read is content that the game cannot use, told with its row.
std::unique_ptr<RewardPack> ParseStageRewards(const ICampaignLoopStageDefinition& stage,
                                              const IKinfoldsContentCatalog& catalog) {
    try {
        // Validation is on, so table references are expanded and a currency sku without a row
        // counts as unreadable too.
        return RewardsParser::ParseRewardPack(stage.Rewards(), &catalog, true);
    } catch (const Exception& failure) {
        throw UnusableCellException("campaignLoopStage", stage.Sku(), "rewards", failure.what());
    }
}

void LogGeneratorError(const std::string& problem) {
    StandaloneLog::LogError("[CampaignLoopEnemiesGenerator] " + problem);
}

}  // namespace

// The tables are fetched once and kept. The look-ups below call the chapter, stage, wave and hero
// tables without a null check, so the catalog has to provide them.
CampaignLoopManagedContent::CampaignLoopManagedContent(const IKinfoldsContentCatalog& catalog)
    : kinfoldsContentCatalog(catalog),
      campaignLoopTable(catalog.GetTable<ICampaignLoopTable>()),
      campaignLoopChapterTable(catalog.GetTable<ICampaignLoopChapterTable>()),
      campaignLoopStageTable(catalog.GetTable<ICampaignLoopStageTable>()),
      campaignLoopWaveTable(catalog.GetTable<ICampaignLoopWaveTable>()),
      campaignLoopRulesTable(catalog.GetTable<ICampaignLoopRuleTable>()),
      allyRulesMinMaxTable(catalog.GetTable<ISlAllyRulesMinMaxTable>()),
      mainLoopStatModifierTable(catalog.GetTable<IMainLoopStatModifierTable>()),
      heroTable(catalog.GetTable<IHeroTable>()),
      sloopsRankTable(catalog.GetTable<ISlRankUpsTable>()),
      secondaryLoopsTable(catalog.GetTable<ISecondaryLoopsTable>()),
      enemyRuleFixedPoolTable(catalog.GetTable<ISlEnemyRuleFixedPoolTable>()),
      enemyRuleVariableAttemptTable(catalog.GetTable<ISlEnemyRuleVariableAttemptTable>()),
      enemyRuleVariableTimeTable(catalog.GetTable<ISlEnemyRuleVariableTimeTable>()),
      heroPoolsTable(catalog.GetTable<ISlHeroPoolTable>()) {}

const ICampaignLoopChapterDefinition* CampaignLoopManagedContent::GetChapterDefinitionByCampaignChapter(
    int loopContentId, int chapter) const {
    return campaignLoopChapterTable->GetDefinitionByCampaignAndChapterOrder(loopContentId, chapter);
}

// The chapter and stage are places in an order, not row ids. For loop 3, chapter 2, stage 5 it
// finds the chapter row of (3, 2), then the row with order 5 among the stages of that row's id. A
// missing chapter and a missing stage both give null, and nothing is logged here.
const ICampaignLoopStageDefinition* CampaignLoopManagedContent::GetStageDefinitionByCampaignChapterAndStage(
    int loopContentId, int chapter, int stage) const {
    const auto* row = GetChapterDefinitionByCampaignChapter(loopContentId, chapter);
    return row ? campaignLoopStageTable->GetDefinitionByChapterAndStageOrder(row->Id(), stage) : nullptr;
}

const ICampaignLoopWaveDefinition* CampaignLoopManagedContent::GetWavesDefinitionByCampaignChapterStageAndWave(
    int loopContentId, int chapter, int stage, int wave) const {
    const auto* row = GetStageDefinitionByCampaignChapterAndStage(loopContentId, chapter, stage);
    // Null if the chapter, the stage or the wave is missing; GetEnemiesOfAVictory relies on this
    // to find the last wave.
    return row ? campaignLoopWaveTable->GetDefinitionByStageIdAndWave(row->Id(), wave) : nullptr;
}

int CampaignLoopManagedContent::GetEndTimeCondition(int campaignId) const {
    return GetRule(campaignId).EndTime();
}

// A result of 0 sets no limit on the waves, which is how GetEnemiesOfAVictory reads it.
int CampaignLoopManagedContent::GetNumberOfCompletedWavesToWin(int campaignId) const {
    return GetRule(campaignId).CompletedWavesToWin();
}

int CampaignLoopManagedContent::GetAmountOfChapters(int campaignId) const {
    const auto chapters = campaignLoopChapterTable->GetDefinitionsByCampaignId(campaignId);
    // A campaign without a list of chapters counts as having none, so callers get 0 and no error.
    return chapters ? Count(*chapters) : 0;
}

// Gives the number of the chapter's stage rows, which is also the highest stage number as long as
// stages are numbered from 1 without gaps. An unknown chapter gives 0.
int CampaignLoopManagedContent::GetMaxStageOfChapter(int campaignId, int chapter) const {
    const auto* row = GetChapterDefinitionByCampaignChapter(campaignId, chapter);
    const auto stages = row ? campaignLoopStageTable->GetDefinitionsByChapterId(row->Id()) : nullptr;
    return stages ? Count(*stages) : 0;
}

Range CampaignLoopManagedContent::GetHeroAmountRequirements(int campaignId) const {
    // Takes two steps: the campaign's rule row names an ally rules row, and that one holds the
    // limits.
    const auto& allies = RequiredRow(allyRulesMinMaxTable, GetRule(campaignId).AllyRulesId());
    return {static_cast<float>(allies.Min()), static_cast<float>(allies.Max())};
}

// Gathers the enemies of all of the stage's waves, including those after the wave that wins. The
// set keeps one entry for a hero that several waves share. A missing stage is logged and gives an
// empty list.
std::vector<int> CampaignLoopManagedContent::GetAllPossibleEnemies(int loopContentId, int chapter, int stage) const {
    const auto* row = FindStageOrLog(*this, loopContentId, chapter, stage);
    const auto waves = row ? campaignLoopWaveTable->GetDefinitionsByStageId(row->Id()) : nullptr;
    if (!waves) return {};
    OrderedSet<int> ids;
    for (const auto* wave : *waves) {
        for (const std::string& sku : SplitList(wave->EnemiesSkus())) {
            ids.insert(heroTable->GetIdFromSku(sku));
        }
    }
    return {ids.begin(), ids.end()};
}

// Counts only the waves that have to be beaten, so it may give fewer heroes than
// GetAllPossibleEnemies. A missing stage is not logged here: the first wave is not found and the
// list stays empty.
std::vector<int> CampaignLoopManagedContent::GetEnemiesOfAVictory(int loopContentId, int chapter, int stage) const {
    const int wavesToWin = GetNumberOfCompletedWavesToWin(loopContentId);
    OrderedSet<int> ids;
    // Waves count from 1. With 3 waves to win and 5 rows, waves 1 to 3 are read; with 0, the loop
    // goes on until a wave number has no row, here after 5. The break is thus what ends the loop
    // in the 0 case.
    for (int wave = 1; wavesToWin == 0 || wave <= wavesToWin; ++wave) {
        const auto* row = GetWavesDefinitionByCampaignChapterStageAndWave(loopContentId, chapter, stage, wave);
        if (!row) break;
        for (const std::string& sku : SplitList(row->EnemiesSkus())) {
            ids.insert(heroTable->GetIdFromSku(sku));
        }
    }
    return {ids.begin(), ids.end()};
}

// Gives the expression as it stands in the content, not a drawn reward. A missing stage is logged
// and gives an empty string, while an unreadable expression throws.
std::string CampaignLoopManagedContent::GetPotentialRewards(int loopContentId, int chapter, int stage) const {
    const auto* row = FindStageOrLog(*this, loopContentId, chapter, stage);
    if (!row) return "";
    // Those who show the rewards parse them again; a stage whose rewards cannot be read is refused here, with its row.
    ParseStageRewards(*row, kinfoldsContentCatalog);
    return row->Rewards();
}

// The loop row names its rule row by id. The result is a reference, so callers such as
// GetEndTimeCondition have no missing case to handle, unlike with the pointer look-ups above.
const ICampaignLoopRuleDefinition& CampaignLoopManagedContent::GetRule(int campaignId) const {
    return RequiredRow(campaignLoopRulesTable, RequiredRow(campaignLoopTable, campaignId).CampaignRuleId());
}

// The lists of a wave row, which describe one enemy at each index.
struct CampaignLoopEnemiesGenerator::WaveLists {
    // The lists are split separately and may differ in length; nothing is evened out here. The
    // skus decide how many enemies there are, and each read from another list has to check its
    // index first.
    WaveLists(const ICampaignLoopWaveDefinition& row, std::string where)
        : skus(SplitList(row.EnemiesSkus())),
          modifierSkus(SplitList(row.EnemiesModifierSkus())),
          levels(ContentDataConversionUtils::StringToIntArray(row.EnemiesLevel())),
          ranks(ContentDataConversionUtils::StringToIntArray(row.EnemiesRank())),
          slots(ContentDataConversionUtils::StringToIntArray(row.EnemiesSlot())),
          bossNumbers(ContentDataConversionUtils::StringToIntArray(row.BossIndexes())),
          where(std::move(where)) {}

    int LevelOf(int index) const {
        // A list that is too short does not stop the wave: with three skus and the levels 10 and
        // 12, the third enemy is made at level 1 and an error is logged. RankOf does the same for
        // ranks.
        if (HasIndex(levels, index)) return levels[index];
        LogGeneratorError(Format("No level to generate enemy for {0}. Level will be one.", where));
        return 1;
    }

    int RankOf(int index) const {
        if (HasIndex(ranks, index)) return ranks[index];
        LogGeneratorError(Format("No rank to generate enemy for {0}. Rank will be one.", where));
        return 1;
    }

    std::vector<std::string> skus;
    std::vector<std::string> modifierSkus;
    std::vector<int> levels;
    std::vector<int> ranks;
    std::vector<int> slots;
    // These count from 1.
    std::vector<int> bossNumbers;
    // Names the wave in messages.
    std::string where;
};

// The loop is fixed for the generator's life, while wave, chapter and stage come with each call.
// Only the loop id and the managed content are kept here; the rest goes to the base class.
CampaignLoopEnemiesGenerator::CampaignLoopEnemiesGenerator(
    int loopContentId, std::shared_ptr<ContentStatsCalculator> contentStatsCalculator,
    std::shared_ptr<BaseStatsCalculator> baseStatsCalculator,
    std::shared_ptr<TutorialStatsCalculator> tutorialStatsCalculator, const IHeroTable* heroTable,
    const IRankTable* rankTable, std::shared_ptr<CampaignLoopManagedContent> managedContent,
    std::shared_ptr<RandomMD5> randomizer)
    : LoopEnemiesGenerator(heroTable, rankTable, std::move(contentStatsCalculator), std::move(baseStatsCalculator),
                           std::move(tutorialStatsCalculator), std::move(randomizer)),
      m_loopContentId(loopContentId),
      m_loopContentManager(std::move(managedContent)) {}

std::vector<LoopMemberRawData> CampaignLoopEnemiesGenerator::GetEnemiesDataForWave(int currentWave, int chapterNumber,
                                                                                   int stageNumber) {
    // Built before the look-up because both the error for a missing row and the later messages of
    // WaveLists use it.
    const std::string where = Format("loop {0}, stage {1} and wave {2}", m_loopContentId, stageNumber, currentWave);
    const auto* row = m_loopContentManager->GetWavesDefinitionByCampaignChapterStageAndWave(
        m_loopContentId, chapterNumber, stageNumber, currentWave);
    if (!row) {
        LogGeneratorError(Format("Could not find wave definition for {0}.", where));
        return {};
    }

    const WaveLists wave(*row, where);
    std::vector<LoopMemberRawData> members;
    for (int index = 0; index < Count(wave.skus); ++index) {
        // An enemy needs a slot, for which there is no default as there is for level and rank.
        // With three skus and two slots, the first two enemies are made and the third is left out
        // with an error.
        if (HasIndex(wave.slots, index)) {
            members.push_back({wave.slots[index], GenerateEnemy(wave, index)});
        } else {
            LogGeneratorError("There are more enemy skus than enemies slots in content");
        }
    }
    return members;
}

LoopHeroRawBattleData CampaignLoopEnemiesGenerator::GenerateEnemy(const WaveLists& wave, int index) const {
    const int level = wave.LevelOf(index);
    LoopHeroRawBattleData enemy = MakeEnemyRawData(wave.skus[index], level, wave.RankOf(index));
    BattleStatusData& status = enemy.battleStatus;
    // Boss numbers count from 1 and the index from 0, so the number 3 marks the enemy at index 2.
    status.isBoss = Contains(wave.bossNumbers, index + 1);
    // The order matters: the wave's modifier works on the stats that MakeEnemyRawData gave, and
    // the tutorial modifier on the result of that. The modified stats then replace the first ones.
    status.stats = ApplyTutorialModifier(ApplyWaveModifier(status.stats, wave, index), m_loopContentId);
    return enemy;
}

StatsData CampaignLoopEnemiesGenerator::ApplyWaveModifier(const StatsData& stats, const WaveLists& wave,
                                                          int index) const {
    // An empty list is a normal wave without modifiers and is not logged. A list that has entries
    // but none at this index is logged as an error, and the stats come back unchanged.
    if (wave.modifierSkus.empty()) return stats;
    if (!HasIndex(wave.modifierSkus, index)) {
        LogGeneratorError(
            Format("No enemy modifier sku to generate enemy for {0}. No modifiers will be applied.", wave.where));
        return stats;
    }
    const std::string& sku = wave.modifierSkus[index];
    const auto* modifier = m_loopContentManager->mainLoopStatModifierTable->GetDefinitionBySku(sku);
    // An unknown sku is logged but does not return early: the null goes on to ApplyStatModifier,
    // so that function has to accept one.
    if (!modifier)
        LogGeneratorError("The enemy modifier sku " + sku + " is not correct. No modifiers will be applied.");
    return RegionStatsCalculator::ApplyStatModifier(stats, modifier);
}

// Gives one fixed enemy in slot 1 whatever the wave or chapter. The stage number is passed on, but
// GenerateEnemyRawData ignores it and uses level 1 and rank 1.
std::vector<LoopMemberRawData> MockCampaignLoopEnemiesGenerator::GetEnemiesDataForWave(int, int, int stageNumber) {
    return {{1, GenerateEnemyRawData("hero_theBoss", stageNumber)}};
}

LoopHeroRawBattleData MockCampaignLoopEnemiesGenerator::GenerateEnemyRawData(const std::string& sku,
                                                                             int /*currentStage*/) const {
    return MakeEnemyRawData(sku, 1, 1);
}

// The loop, chapter and stage kept here serve CalculateEndLoopReward; GetStageReward works with
// its own arguments, which may name another stage.
CampaignLoopStageRewardProvider::CampaignLoopStageRewardProvider(
    int loopContentId, int chapterNumber, int stageNumber, std::shared_ptr<RandomMD5> randomizer,
    std::shared_ptr<CampaignLoopManagedContent> managedContent)
    : m_loopContentId(loopContentId),
      m_loopChapter(chapterNumber),
      m_loopStage(stageNumber),
      m_randomizer(std::move(randomizer)),
      m_loopManagedContent(std::move(managedContent)) {}

// The drawn reward passes through ProcessRewardModifiers before it is given out, even when the
// stage is missing and the bag is empty.
RewardPackResult CampaignLoopStageRewardProvider::GetStageReward(int loopContentId, int chapterNumber,
                                                                 int stageNumber) {
    return ProcessRewardModifiers(DrawStageReward(loopContentId, chapterNumber, stageNumber));
}

RewardPackResult CampaignLoopStageRewardProvider::CalculateEndLoopReward() {
    // Gives the draw as it is, without the modifiers that GetStageReward applies, so the two can
    // differ for the same stage.
    return DrawStageReward(m_loopContentId, m_loopChapter, m_loopStage);
}

RewardPackResult CampaignLoopStageRewardProvider::DrawStageReward(int loopContentId, int chapterNumber,
                                                                  int stageNumber) {
    const auto* stage = FindStageOrLog(*m_loopManagedContent, loopContentId, chapterNumber, stageNumber);
    // The missing stage has been logged by now, and the caller gets an empty bag and no exception.
    if (!stage) return {};
    // The parsed pack is a temporary that lives until this statement ends, which is long enough
    // because the result is returned by value. Each call parses the expression again, so no pack
    // is shared between draws.
    return ParseStageRewards(*stage, m_loopManagedContent->kinfoldsContentCatalog)->Consolidate(*m_randomizer);
}

}  // namespace kinfolds::battle
