/*
 * Answers keyed queries on the content tables, mostly from indexes built at first use. A
 * constructor merely registers an index with its builder, the attributes whose patch makes it
 * stale and, in some tables, a demand for immediate rebuilding. The rows are read later, when a
 * lookup dereferences the index; the lookup then searches the finished map and returns a row, a
 * shared list or a default. Where NestRows or IndexUniquely finds a repeated key, the lookup that
 * caused the build throws, and later ones use the completed index. The clicker damage and player
 * profile queries read their tables directly.
 */
#include "content/lookups/lookups.h"

namespace kinfolds::content {
namespace {

// The first row of a key wins; a repeat throws once the index is complete.
template <class Key, class Row, class KeyOf>
void IndexUniquely(IndexMap<Key, const Row*>& index, const std::vector<const Row*>& rows, KeyOf keyOf) {
    // Repeats are collected instead of thrown inside the loop, because EnsureBuilt marks the index
    // as built after a DuplicateKeyException and so relies on it being complete. For rows with
    // keys A, B, A the index holds the first A and B, and then the exception reports A. The index
    // is expected to arrive empty, which Index::Build sees to.
    DuplicateKeyReport duplicates;
    for (const Row* row : rows) {
        if (!index.emplace(std::invoke(keyOf, row), row).second) duplicates.Note(ToText(std::invoke(keyOf, row)));
    }
    duplicates.ThrowIfAny();
}

template <class Maps, class Key, class InnerKey>
auto FindNested(const Maps& maps, const Key& key, const InnerKey& innerKey) {
    // Uses find, so asking for an unknown key adds no entry. A missing outer key and a missing
    // inner key both give null, and the caller cannot tell them apart.
    const auto map = maps.find(key);
    return map == maps.end() ? nullptr : ValueOr(*map->second, innerKey);
}

template <class Pointer>
Pointer Required(Pointer found, std::string_view key) {
    // Serves raw row pointers and shared lists alike, turning the null of a failed search into an
    // exception that names the key.
    if (!found) throw KeyNotFoundException(Format("The given key '{0}' was not present in the dictionary.", key));
    return found;
}

auto EnabledRows(const ICampaignNarrativeTable& table) {
    // This is a local copy, so erasing from it leaves the table's own rows alone. The remaining
    // rows keep their table order, which decides who wins on a repeated key.
    auto rows = table.GetDefinitions();
    std::erase_if(rows, [](const auto* row) { return !row->Enabled(); });
    return rows;
}

}  // namespace

// The builder captures this but runs at the first lookup, not here. By then the whole table object
// exists, so its virtual GetDefinitions can be called; during this constructor it could not reach
// a derived class.
AbilityParameterLookups::AbilityParameterLookups()
    : m_definitionsByAbilityEffectSku(
          *this, [this](auto& index) { HeroAbilityContentUtils::CalculateDefsByAbilityEffectSku(index, *this); },
          {RowType::AttAbilityEffectSku}) {}

bool AbilityParameterLookups::GetAbilityParameterDefsByAbilityEffectSku(
    std::string_view abilityEffectSku, RowList<IAbilityParameterDefinition>& parameterDefs) const {
    // The output is overwritten on failure too: an unknown sku returns false and leaves null in
    // place of any list the caller had there.
    parameterDefs = ValueOr(*m_definitionsByAbilityEffectSku, abilityEffectSku);
    return parameterDefs != nullptr;
}

PassiveParameterLookups::PassiveParameterLookups()
    : m_definitionsByPassiveEffectSku(
          *this, [this](auto& index) { HeroPassiveContentUtils::CalculateDefsByPassiveEffectSku(index, *this); },
          {RowType::AttAbilityEffectSku}) {}

bool PassiveParameterLookups::GetPassiveParameterDefsByAbilityEffectSku(
    std::string_view passiveEffectSku, RowList<IPassiveParameterDefinition>& parameterDefs) const {
    // The passive effect's sku is matched against the AbilityEffectSku attribute, which is the one
    // the builder groups by.
    parameterDefs = ValueOr(*m_definitionsByPassiveEffectSku, passiveEffectSku);
    return parameterDefs != nullptr;
}

// With AtOnce, a patch of a role sku rebuilds the index inside ResetIndexes under any load
// strategy. A repeated role sku then throws during the patch rather than at the next lookup.
ArchetypeSpecialIncreaseLookups::ArchetypeSpecialIncreaseLookups()
    : m_definitionsByRoleSku(
          *this, [this](auto& index) { IndexUniquely(index, GetDefinitions(), &RowType::RoleSku); },
          {RowType::AttRoleSku}, Rebuild::AtOnce) {}

const IArchetypeSpecialIncreaseDefinition* ArchetypeSpecialIncreaseLookups::GetDefinitionFromRoleSku(
    std::string_view roleSku) const {
    return ValueOr(*m_definitionsByRoleSku, roleSku);
}

// A patch of the group or of the stat can move a row to another place in the index, so both reset
// it. The multiplier itself is not part of the index: it is read from the row at each query.
PowerMultiplierLookups::PowerMultiplierLookups()
    : m_definitionsByGroupAndStat(
          *this, [this](auto& index) { PowerMultiplierContentUtils::CalculateDefsByGroupAndStat(index, *this); },
          {RowType::AttGroup, RowType::AttStatSku}) {}

const IPowerMultiplierDefinition* PowerMultiplierLookups::GetDefinitionByGroupAndStat(std::string_view group,
                                                                                      std::string_view statSku) const {
    // The outer map compares with std::less<> and accepts a string_view as it is, while the inner
    // map is keyed by std::string, hence the conversion.
    return FindNested(*m_definitionsByGroupAndStat, group, std::string(statSku));
}

float PowerMultiplierLookups::GetStatPowerMultiplier(std::string_view group, std::string_view statSku) const {
    // The helper calls back into GetDefinitionByGroupAndStat of this same table and turns a
    // missing row into 0.
    return PowerMultiplierContentUtils::GetStatPowerMultiplier(group, statSku, *this);
}

// The stored value is one object made from the whole table, not a map of rows. It copies ids and
// numbers, so a patch of either must rebuild it; skus are fetched from the row at lookup time and
// need no reset.
RankLookups::RankLookups()
    : m_ranksByNumericValue(*this, [this](auto& index) { index.emplace(*this); },
                            {Definition::AttId, RowType::AttNumericValue}) {}

std::string RankLookups::GetSkuByNumericValue(int rank) const {
    // The star builds the index if needed, and the arrow then reaches the ranks object inside its
    // holder.
    return (*m_ranksByNumericValue)->GetSkuByNumericValue(rank);
}

int RankLookups::GetIdByNumericValue(int rank) const {
    return (*m_ranksByNumericValue)->GetIdByNumericValue(rank);
}

RankUpRequirementsLookups::RankUpRequirementsLookups()
    : m_defsByBaseRank(*this, [this](auto& index) { CalculateDefsByBaseRank(index); }, {RowType::AttBaseRankSku}) {}

const IRankUpRequirementsDefinition* RankUpRequirementsLookups::GetRankUpRequirementsByBaseRank(
    std::string_view baseRankSku) const {
    return ValueOr(*m_defsByBaseRank, baseRankSku);
}

void RankUpRequirementsLookups::CalculateDefsByBaseRank(IndexMap<std::string, const RowType*>& index) const {
    for (const RowType* row : GetDefinitions()) {
        // Plain assignment lets a later row replace an earlier one with the same base rank, and no
        // exception is raised, unlike in IndexUniquely.
        index[row->BaseRankSku()] = row;
    }
}

GearSubstatsPerTypeLookups::GearSubstatsPerTypeLookups()
    : m_defsByType(*this, [this](auto& index) { GroupRows(index, GetDefinitions(), &RowType::GearTypeSku); }) {}

RowList<IGearSubstatsPerTypeDefinition> GearSubstatsPerTypeLookups::GetGearSubstatsByType(
    std::string_view typeSku) const {
    return ValueOr(*m_defsByType, typeSku);
}

GearSubstatsValueLookups::GearSubstatsValueLookups()
    : m_defsByGearSubstatsPerTypeAndLevel(
          *this,
          [this](auto& index) { NestRows(index, GetDefinitions(), &RowType::GearSubstatPerTypeSku, &RowType::Level); },
          {RowType::AttGearSubstatPerTypeSku, RowType::AttLevel}),
      m_maxLevelBySubstatType(*this, [this](auto& index) { CalculateMaxLevelBySubstatType(index); }) {}

const IGearSubstatsValueDefinition* GearSubstatsValueLookups::GetDefinitionByGearSubstatsPerTypeSkuAndLevel(
    std::string_view sku, int level) const {
    return FindNested(*m_defsByGearSubstatsPerTypeAndLevel, sku, level);
}

int GearSubstatsValueLookups::GetMaxLevelBySubstatType(std::string_view substatTypeSku) const {
    return ValueOr(*m_maxLevelBySubstatType, substatTypeSku, -1);
}

void GearSubstatsValueLookups::CalculateMaxLevelBySubstatType(IndexMap<std::string, int>& index) const {
    for (const RowType* row : GetDefinitions()) {
        // The first row of a substat seeds the entry with its own level, and for later rows
        // emplace returns the existing entry. Levels 3, 5, 4 thus leave 3, then 5, then 5.
        int& level = index.emplace(row->GearSubstatPerTypeSku(), row->Level()).first->second;
        level = std::max(level, row->Level());
    }
}

const IMainLoopClickerDamageDefinition* MainLoopClickerDamageLookups::GetDefinitionByPowerRange(float power) const {
    // Where ranges overlap or touch, table order decides. The range is taken from the row on each
    // call, so there is no index to reset, at the cost of a scan per query; a power outside the
    // ranges ends in null.
    for (const RowType* row : GetDefinitions()) {
        if (row->PowerRangeAsRange().Contains(power)) return row;
    }
    return nullptr;
}

// Both indexes depend on the region index but treat repeats differently: the sorted list keeps the
// rows that share one, while the map keeps the first and throws when built. They are built
// separately, so asking for the sorted list does not raise that exception.
MainLoopRegionLookups::MainLoopRegionLookups()
    : m_sortedRegionDefs(*this, [this](auto& index) { CalculateSortedRegionDefs(index); }, {RowType::AttRegionIndex}),
      m_regionDefinitionByRegionIndex(
          *this, [this](auto& index) { IndexUniquely(index, GetDefinitions(), &RowType::RegionIndex); },
          {RowType::AttRegionIndex}) {}

RowList<IMainLoopRegionDefinition> MainLoopRegionLookups::GetSortedRegionDefinitions() const {
    // An empty table gives an empty list, since the builder creates the vector regardless of the
    // number of rows.
    return *m_sortedRegionDefs;
}

const IMainLoopRegionDefinition* MainLoopRegionLookups::GetRegionDefinitionsByRegionIndex(int regionIndex) const {
    return ValueOr(*m_regionDefinitionByRegionIndex, regionIndex);
}

void MainLoopRegionLookups::CalculateSortedRegionDefs(RowList<RowType>& index) const {
    auto rows = GetDefinitions();
    // Sorts a copy of the row list. Being stable, the sort leaves rows with equal region indexes
    // in table order: 2, 1, 2 becomes 1, the first 2, the second 2.
    std::ranges::stable_sort(rows, {}, &RowType::RegionIndex);
    // A new vector is made for each build, so a list that a caller still holds is not changed by a
    // rebuild.
    index = std::make_shared<std::vector<const RowType*>>(std::move(rows));
}

MainLoopRegionPositionLookups::MainLoopRegionPositionLookups()
    : m_defsByRegionAndSlot(
          *this, [this](auto& index) { NestRows(index, GetDefinitions(), &RowType::RegionSku, &RowType::Slot); },
          {RowType::AttRegionSku, RowType::AttSlot}) {}

const IMainLoopRegionPositionDefinition* MainLoopRegionPositionLookups::GetRegionPositionDefinitionByRegionSkuAndSlot(
    std::string_view regionSku, int slot) const {
    // A slot number is unique only within its region, so both parts of the key are needed to find
    // a row.
    return FindNested(*m_defsByRegionAndSlot, regionSku, slot);
}

SlRankUpsLookups::SlRankUpsLookups()
    : m_defsByLoopSkuAndLevel(
          *this, [this](auto& index) { NestRows(index, GetDefinitions(), &RowType::OriginalLoopSku, &RowType::Level); },
          {RowType::AttOriginalLoopSku, RowType::AttLevel}) {}

const ISlRankUpsDefinition* SlRankUpsLookups::GetDefinitionByLoopSkuAndLevel(std::string_view loopSku,
                                                                             int loopLevel) const {
    return FindNested(*m_defsByLoopSkuAndLevel, loopSku, loopLevel);
}

RowMap<ISlRankUpsDefinition> SlRankUpsLookups::GetDefinitionsByLoopSku(std::string_view loopSku) const {
    // Hands out the inner map itself, shared with the index. It enumerates in table order, which
    // need not be the order of the levels.
    return ValueOr(*m_defsByLoopSkuAndLevel, loopSku);
}

int SlRankUpsLookups::GetMaxRank(std::string_view loopSku) const {
    const auto levels = GetDefinitionsByLoopSku(loopSku);
    // Counts rows without looking at their levels: five rows for levels 0 to 4 give 4. That equals
    // the highest level if the levels start at 0 and have no gaps. A loop without rows gives -1.
    return levels ? Count(*levels) - 1 : -1;
}

int SlRankUpsLookups::GetRequiredWaveForLoopLevel(std::string_view loopSku, int loopLevel) const {
    const auto levels = GetDefinitionsByLoopSku(loopSku);
    if (!levels) return 0;
    int wave = 0;
    for (const auto& [level, row] : *levels) {
        // Stops at the first higher level instead of skipping it, so the result depends on table
        // order. With levels 1, 3, 2 and a loop level of 2, the row for level 2 is not reached.
        if (level > loopLevel) break;
        // Takes the maximum and not the last value: waves 10, 30, 20 for levels 1 to 3 require 30
        // at level 3.
        wave = std::max(wave, row->WaveReachedRequirement());
    }
    return wave;
}

SlRewardMilestonesLookups::SlRewardMilestonesLookups()
    : m_definitionsBySecLoopSku(
          *this, [this](auto& index) { GroupRows(index, GetDefinitions(), &RowType::SecondaryLoopsSku); }) {}

RowList<ISlRewardMilestonesDefinition> SlRewardMilestonesLookups::GetDefinitionsBySecLoopSku(
    std::string_view sku) const {
    // The returned list holds the milestones of the loop in table order; a sku without rows gives
    // null, not an empty list.
    return ValueOr(*m_definitionsBySecLoopSku, sku);
}

SlWaveBasedRewardsPerRankLookups::SlWaveBasedRewardsPerRankLookups()
    : m_definitionsBySlRankUpSku(
          *this, [this](auto& index) { GroupRows(index, GetDefinitions(), &RowType::WaveIntervalPerLoopSku); },
          {RowType::AttWaveIntervalPerLoopSku, RowType::AttRankStart, RowType::AttRankEnd}),
      m_definitionsByWaveIntervalSku(
          *this, [this](auto& index) { GroupRows(index, GetDefinitions(), &RowType::WaveIntervalPerLoopSku); }) {}

const ISlWaveBasedRewardsPerRankDefinition* SlWaveBasedRewardsPerRankLookups::GetDefinitionByWaveIntervalSkuAndRank(
    std::string_view waveIntervalPerLoopSku, int rank) const {
    const auto rows = ValueOr(*m_definitionsBySlRankUpSku, waveIntervalPerLoopSku);
    if (!rows) return nullptr;
    for (const RowType* row : *rows) {
        // Both ends belong to the range, and the first match in table order wins. With ranges 1 to
        // 5 and 5 to 9, rank 5 gives the first row and rank 10 gives null.
        if (row->RankStart() <= rank && rank <= row->RankEnd()) return row;
    }
    return nullptr;
}

RowList<ISlWaveBasedRewardsPerRankDefinition> SlWaveBasedRewardsPerRankLookups::GetDefinitionByWaveIntervalSku(
    std::string_view waveIntervalPerLoopSku) const {
    return ValueOr(*m_definitionsByWaveIntervalSku, waveIntervalPerLoopSku);
}

CampaignLoopChapterLookups::CampaignLoopChapterLookups()
    : m_definitionsByCampaignAndChapterOrder(*this, [this](auto& index) {
          CampaignLoopsContentUtils::CalculateChapterDefsByCampaignAndChapterOrder(index, *this);
      }) {}

const ICampaignLoopChapterDefinition* CampaignLoopChapterLookups::GetDefinitionByCampaignAndChapterOrder(
    int campaignId, int chapterOrder) const {
    // The chapter order is compared with the Index attribute of the chapter, which the builder
    // uses as the inner key.
    return FindNested(*m_definitionsByCampaignAndChapterOrder, campaignId, chapterOrder);
}

RowMap<ICampaignLoopChapterDefinition> CampaignLoopChapterLookups::GetDefinitionsByCampaignId(int campaignId) const {
    // Reads the same nested index as the single-chapter query, so whichever runs first builds it
    // and meets the exception for a repeated chapter.
    return ValueOr(*m_definitionsByCampaignAndChapterOrder, campaignId);
}

CampaignLoopStageLookups::CampaignLoopStageLookups()
    : m_definitionsByChapterAndStageOrder(
          *this,
          [this](auto& index) { CampaignLoopsContentUtils::CalculateStageDefByChapterAndStageOrder(index, *this); },
          {RowType::AttCampaignLoopChapterSku, RowType::AttOrder}) {}

const ICampaignLoopStageDefinition* CampaignLoopStageLookups::GetDefinitionByChapterAndStageOrder(
    int chapterId, int stageOrder) const {
    return FindNested(*m_definitionsByChapterAndStageOrder, chapterId, stageOrder);
}

RowMap<ICampaignLoopStageDefinition> CampaignLoopStageLookups::GetDefinitionsByChapterId(int chapterId) const {
    // Returns the whole inner map of the chapter, keyed by stage order, or null if the chapter has
    // no stages.
    return ValueOr(*m_definitionsByChapterAndStageOrder, chapterId);
}

// The same rows are indexed twice because the two queries treat repeats differently. With two rows
// for stage 7, wave 2, the first query by wave throws and later ones find the first row, while the
// list for the stage holds both.
CampaignLoopWaveLookups::CampaignLoopWaveLookups()
    : m_definitionsByStageIdAndWave(
          *this, [this](auto& index) { CampaignLoopsContentUtils::CalculateWaveDefsByStageIdAndWave(index, *this); },
          {RowType::AttCampaignLoopStageId, RowType::AttWaveNumber}),
      m_definitionsByStageId(
          *this, [this](auto& index) { CampaignLoopsContentUtils::CalculateWaveDefsByStageId(index, *this); }) {}

const ICampaignLoopWaveDefinition* CampaignLoopWaveLookups::GetDefinitionByStageIdAndWave(int stageContentId,
                                                                                          int wave) const {
    return FindNested(*m_definitionsByStageIdAndWave, stageContentId, wave);
}

RowList<ICampaignLoopWaveDefinition> CampaignLoopWaveLookups::GetDefinitionsByStageId(int stageContentId) const {
    return ValueOr(*m_definitionsByStageId, stageContentId);
}

// Disabled rows are removed before the indexes are built, so a disabled narrative neither hides an
// enabled one with the same stage and trigger nor counts as a repeat. As the filter runs at build
// time, a patch of Enabled has to reset both indexes.
CampaignNarrativeLookups::CampaignNarrativeLookups()
    : m_narrativesByStageIdTypeThenByTrigger(*this,
                                             [this](auto& index) {
                                                 NestRows(index, EnabledRows(*this), &RowType::CampaignLoopStageId,
                                                          &RowType::Trigger);
                                             },
                                             {RowType::AttCampaignLoopStageSku, RowType::AttEnabled}),
      m_narrativesBySequenceSku(*this,
                                [this](auto& index) { GroupRows(index, EnabledRows(*this), &RowType::NarrativeSku); },
                                {RowType::AttNarrativeSku, RowType::AttEnabled}) {}

const ICampaignNarrativeDefinition* CampaignNarrativeLookups::GetNarrativeForStage(int stageContentId,
                                                                                   TriggerType triggerType) const {
    return FindNested(*m_narrativesByStageIdTypeThenByTrigger, stageContentId, triggerType);
}

bool CampaignNarrativeLookups::StageHasNarrative(int stageContentId,
                                                 const std::vector<TriggerType>& triggerTypes) const {
    const auto narratives = ValueOr(*m_narrativesByStageIdTypeThenByTrigger, stageContentId);
    if (!narratives) return false;
    // NestRows creates an inner map when it has a row to put in it, so a stage found here has at
    // least one narrative, and an empty trigger list can give true without looking further.
    return triggerTypes.empty() ||
           std::ranges::any_of(triggerTypes, [&](auto type) { return narratives->contains(type); });
}

RowList<ICampaignNarrativeDefinition> CampaignNarrativeLookups::GetNarrativesForSequence(
    std::string_view tutorialSequenceSku) const {
    // One empty list is created at the first call and shared by later misses, so callers can loop
    // over the result without a null check.
    static const auto s_emptyList = std::make_shared<std::vector<const RowType*>>();
    return ValueOr(*m_narrativesBySequenceSku, tutorialSequenceSku, s_emptyList);
}

NormalShopItemsProbabilityLookups::NormalShopItemsProbabilityLookups()
    : m_defsBySkuLevel(
          *this,
          [this](auto& index) { NestRows(index, GetDefinitions(), &RowType::NormalShopItemsSku, &RowType::Level); },
          {RowType::AttProbability}, Rebuild::AtOnce) {}

const INormalShopItemsProbabilityDefinition*
NormalShopItemsProbabilityLookups::GetNormalShopItemProbabilityBySkuAndLevel(std::string_view normalShopItemSku,
                                                                             int level) const {
    // An unknown item and an unknown level fail alike, and the message carries both parts of the
    // key, such as "sku, 3".
    return Required(FindNested(*m_defsBySkuLevel, normalShopItemSku, level),
                    Format("{0}, {1}", normalShopItemSku, level));
}

RandomShopItemsProbabilityLookups::RandomShopItemsProbabilityLookups()
    : m_defsBySkuLevel(
          *this,
          [this](auto& index) { NestRows(index, GetDefinitions(), &RowType::RandomShopItemsSku, &RowType::Level); },
          {RowType::AttProbability}, Rebuild::AtOnce) {}

const IRandomShopItemsProbabilityDefinition*
RandomShopItemsProbabilityLookups::GetRandomShopItemProbabilityBySkuAndLevel(std::string_view randomShopItemSku,
                                                                             int level) const {
    // A caller that is unsure whether the level exists must expect KeyNotFoundException here, not
    // null.
    return Required(FindNested(*m_defsBySkuLevel, randomShopItemSku, level),
                    Format("{0}, {1}", randomShopItemSku, level));
}

ShopLevelProgressionLookups::ShopLevelProgressionLookups()
    : m_definitionsByShopSku(
          *this, [this](auto& index) { PopulateCache(index); }, {RowType::AttXpNeeded}, Rebuild::AtOnce) {}

RowList<IShopLevelProgressionDefinition> ShopLevelProgressionLookups::GetSortedProgressionByShopSku(
    std::string_view shopSku) const {
    // An unknown shop throws instead of giving null or an empty list, so a returned list has at
    // least one row.
    return Required(ValueOr(*m_definitionsByShopSku, shopSku), shopSku);
}

void ShopLevelProgressionLookups::PopulateCache(RowLists<std::string, RowType>& index) const {
    // Of rows with the same level, the later one comes first.
    auto rows = GetDefinitions();
    // Reversing before a stable sort is what puts the later row first among equals. Rows A (level
    // 2), B (level 1), C (level 2) become C, B, A and then B, C, A.
    std::ranges::reverse(rows);
    std::ranges::stable_sort(rows, {}, &RowType::Level);
    // Grouping has to follow the sort: GroupRows keeps the order it receives, so each shop's list
    // comes out sorted by level.
    GroupRows(index, rows, &RowType::ShopSku);
}

const IPlayerProfileDefinition* PlayerProfileLookups::initialProfile() const {
    // The emptiness check is needed because front() on an empty container is undefined; a table
    // without rows gives null.
    return GetDefinitionIds().empty() ? nullptr : GetDefinition(GetDefinitionIds().front());
}

}  // namespace kinfolds::content
