/*
 * Gives each content table a class that finds its rows by a sku, a number or a pair of keys. A
 * class that derives from IndexedTable holds its rows in Index members, and the type inside the
 * Index gives the shape of the answer: a plain map leads to one entry per key, RowLists to several
 * rows per key, and RowMaps to a row by two keys in turn. The queries are const, and so are the
 * helpers that fill an index, which write into the container they are handed.
 * MainLoopClickerDamageLookups and PlayerProfileLookups derive from their table interface alone
 * and declare no index.
 */
#pragma once

#include "content/lookups/index_builders.h"
#include "content/tables/ability_parameter.h"
#include "content/tables/archetype_special_increase.h"
#include "content/tables/campaign_loop_chapter.h"
#include "content/tables/campaign_loop_stage.h"
#include "content/tables/campaign_loop_wave.h"
#include "content/tables/campaign_narrative.h"
#include "content/tables/gear_substats_per_type.h"
#include "content/tables/gear_substats_value.h"
#include "content/tables/main_loop_clicker_damage.h"
#include "content/tables/main_loop_region.h"
#include "content/tables/main_loop_region_position.h"
#include "content/tables/normal_shop_items_probability.h"
#include "content/tables/passive_parameter.h"
#include "content/tables/player_profile.h"
#include "content/tables/power_multiplier.h"
#include "content/tables/random_shop_items_probability.h"
#include "content/tables/rank.h"
#include "content/tables/rank_up_requirements.h"
#include "content/tables/shop_level_progression.h"
#include "content/tables/sl_rank_ups.h"
#include "content/tables/sl_reward_milestones.h"
#include "content/tables/sl_wave_based_rewards_per_rank.h"

// Answers the queries of lookup_interfaces.h from a table's rows, for both backends. Each constructor says how its
// indexes are built and which attributes reset them when patched; an index without any is never reset.
namespace kinfolds::content {

class AbilityParameterLookups : public IAbilityParameterTable, public IndexedTable {
public:
    AbilityParameterLookups();

    // Here and in PassiveParameterLookups the rows come back through the reference argument, as
    // the return value is a bool; the other list queries return their RowList.
    bool GetAbilityParameterDefsByAbilityEffectSku(std::string_view abilityEffectSku,
                                                   RowList<RowType>& parameterDefs) const override;

private:
    // A list per key, so one effect can have several parameter rows.
    Index<RowLists<std::string, RowType>> m_definitionsByAbilityEffectSku;
};

class PassiveParameterLookups : public IPassiveParameterTable, public IndexedTable {
public:
    PassiveParameterLookups();

    // The method's name speaks of an ability effect, but the argument and the index behind it are
    // of passive effect skus.
    bool GetPassiveParameterDefsByAbilityEffectSku(std::string_view passiveEffectSku,
                                                   RowList<RowType>& parameterDefs) const override;

private:
    Index<RowLists<std::string, RowType>> m_definitionsByPassiveEffectSku;
};

class ArchetypeSpecialIncreaseLookups : public IArchetypeSpecialIncreaseTable, public IndexedTable {
public:
    ArchetypeSpecialIncreaseLookups();

    const RowType* GetDefinitionFromRoleSku(std::string_view roleSku) const override;

private:
    // One pointer per key: a role leads to a single row at most, unlike the list indexes above.
    // The map points at rows and does not hold them.
    Index<IndexMap<std::string, const RowType*>> m_definitionsByRoleSku;
};

class PowerMultiplierLookups : public IPowerMultiplierTable, public IndexedTable {
public:
    PowerMultiplierLookups();

    const RowType* GetDefinitionByGroupAndStat(std::string_view group, std::string_view statSku) const override;
    // Gives a plain number, so unlike the pointer of GetDefinitionByGroupAndStat it has no null to
    // tell a caller that the pair has no row.
    float GetStatPowerMultiplier(std::string_view group, std::string_view statSku) const override;

private:
    // The third argument is the type of the inner key. It is spelled out because a stat is named
    // by text; the indexes whose second key is a number leave it out.
    Index<RowMaps<std::string, RowType, std::string>> m_definitionsByGroupAndStat;
};

class RankLookups : public IRankTable, public IndexedTable {
public:
    RankLookups();

    std::string GetSkuByNumericValue(int rank) const override;
    int GetIdByNumericValue(int rank) const override;

private:
    // Both queries start from the same number, so one index is enough for the sku and the id. The
    // optional gives it an empty state apart from a built RanksByNumericValue.
    Index<std::optional<RanksByNumericValue>> m_ranksByNumericValue;
};

class RankUpRequirementsLookups : public IRankUpRequirementsTable, public IndexedTable {
public:
    RankUpRequirementsLookups();

    const RowType* GetRankUpRequirementsByBaseRank(std::string_view baseRankSku) const override;

private:
    // Takes the very type that m_defsByBaseRank wraps. Being const, it puts its result in the
    // argument and leaves the member alone.
    void CalculateDefsByBaseRank(IndexMap<std::string, const RowType*>& index) const;

    Index<IndexMap<std::string, const RowType*>> m_defsByBaseRank;
};

class GearSubstatsPerTypeLookups : public IGearSubstatsPerTypeTable, public IndexedTable {
public:
    GearSubstatsPerTypeLookups();

    RowList<RowType> GetGearSubstatsByType(std::string_view typeSku) const override;

private:
    // Grouped by type alone, so all substats of a gear type are found with one key.
    Index<RowLists<std::string, RowType>> m_defsByType;
};

class GearSubstatsValueLookups : public IGearSubstatsValueTable, public IndexedTable {
public:
    GearSubstatsValueLookups();

    const RowType* GetDefinitionByGearSubstatsPerTypeSkuAndLevel(std::string_view sku, int level) const override;
    int GetMaxLevelBySubstatType(std::string_view substatTypeSku) const override;

private:
    // Fills the map it is given, as CalculateDefsByBaseRank does, but with a number worked out
    // from the rows instead of pointers to them.
    void CalculateMaxLevelBySubstatType(IndexMap<std::string, int>& index) const;

    // The sku is the outer key and the level the inner one, so the levels of one substat lie
    // together.
    Index<RowMaps<std::string, RowType>> m_defsByGearSubstatsPerTypeAndLevel;
    // Holds results and not rows: a level stored here stays as it was when the rows change, until
    // the index is built again.
    Index<IndexMap<std::string, int>> m_maxLevelBySubstatType;
};

// A range of power cannot be found by an exact key, which is what the maps of the other classes
// offer, so there is no index here and no constructor to set one up.
class MainLoopClickerDamageLookups : public IMainLoopClickerDamageTable {
public:
    const RowType* GetDefinitionByPowerRange(float power) const override;
};

class MainLoopRegionLookups : public IMainLoopRegionTable, public IndexedTable {
public:
    MainLoopRegionLookups();

    RowList<RowType> GetSortedRegionDefinitions() const override;
    // Gives one row, in spite of the plural in its name.
    const RowType* GetRegionDefinitionsByRegionIndex(int regionIndex) const override;

private:
    void CalculateSortedRegionDefs(RowList<RowType>& index) const;

    // A single list for the whole table, without a key, so that the sorting need not be repeated
    // for each query.
    Index<RowList<RowType>> m_sortedRegionDefs;
    // A map and not a list, so the region indexes may have gaps and need not start at 0.
    Index<IndexMap<int, const RowType*>> m_regionDefinitionByRegionIndex;
};

class MainLoopRegionPositionLookups : public IMainLoopRegionPositionTable, public IndexedTable {
public:
    MainLoopRegionPositionLookups();

    const RowType* GetRegionPositionDefinitionByRegionSkuAndSlot(std::string_view regionSku, int slot) const override;

private:
    // A slot number means something only within its region, hence the region as the outer key.
    Index<RowMaps<std::string, RowType>> m_defsByRegionAndSlot;
};

class SlRankUpsLookups : public ISlRankUpsTable, public IndexedTable {
public:
    SlRankUpsLookups();

    const RowType* GetDefinitionByLoopSkuAndLevel(std::string_view loopSku, int loopLevel) const override;
    // A whole loop is one outer entry of the index, and its rows stay keyed by level in the
    // RowMap.
    RowMap<RowType> GetDefinitionsByLoopSku(std::string_view loopSku) const override;
    int GetMaxRank(std::string_view loopSku) const override;
    int GetRequiredWaveForLoopLevel(std::string_view loopSku, int loopLevel) const override;

private:
    // All four queries begin with the loop's sku, so this one index, by loop and then by level,
    // can serve them all.
    Index<RowMaps<std::string, RowType>> m_defsByLoopSkuAndLevel;
};

class SlRewardMilestonesLookups : public ISlRewardMilestonesTable, public IndexedTable {
public:
    SlRewardMilestonesLookups();

    RowList<RowType> GetDefinitionsBySecLoopSku(std::string_view sku) const override;

private:
    Index<RowLists<std::string, RowType>> m_definitionsBySecLoopSku;
};

class SlWaveBasedRewardsPerRankLookups : public ISlWaveBasedRewardsPerRankTable, public IndexedTable {
public:
    SlWaveBasedRewardsPerRankLookups();

    const RowType* GetDefinitionByWaveIntervalSkuAndRank(std::string_view waveIntervalPerLoopSku,
                                                         int rank) const override;
    RowList<RowType> GetDefinitionByWaveIntervalSku(std::string_view waveIntervalPerLoopSku) const override;

private:
    // The same rows are grouped twice, here by the sku of a rank-up and below by that of a wave
    // interval.
    Index<RowLists<std::string, RowType>> m_definitionsBySlRankUpSku;
    Index<RowLists<std::string, RowType>> m_definitionsByWaveIntervalSku;
};

class CampaignLoopChapterLookups : public ICampaignLoopChapterTable, public IndexedTable {
public:
    CampaignLoopChapterLookups();

    const RowType* GetDefinitionByCampaignAndChapterOrder(int campaignId, int chapterOrder) const override;
    RowMap<RowType> GetDefinitionsByCampaignId(int campaignId) const override;

private:
    // The campaign comes first, so one outer entry holds all the chapters that
    // GetDefinitionsByCampaignId asks for.
    Index<RowMaps<int, RowType>> m_definitionsByCampaignAndChapterOrder;
};

class CampaignLoopStageLookups : public ICampaignLoopStageTable, public IndexedTable {
public:
    CampaignLoopStageLookups();

    const RowType* GetDefinitionByChapterAndStageOrder(int chapterId, int stageOrder) const override;
    RowMap<RowType> GetDefinitionsByChapterId(int chapterId) const override;

private:
    // The outer key is the id of a chapter and not its order, so no campaign is needed to tell two
    // chapters apart.
    Index<RowMaps<int, RowType>> m_definitionsByChapterAndStageOrder;
};

class CampaignLoopWaveLookups : public ICampaignLoopWaveTable, public IndexedTable {
public:
    CampaignLoopWaveLookups();

    const RowType* GetDefinitionByStageIdAndWave(int stageContentId, int wave) const override;
    RowList<RowType> GetDefinitionsByStageId(int stageContentId) const override;

private:
    Index<RowMaps<int, RowType>> m_definitionsByStageIdAndWave;
    // Kept beside the nested map because it has another shape: the map has room for one row per
    // wave of a stage, while a list has no such limit.
    Index<RowLists<int, RowType>> m_definitionsByStageId;
};

class CampaignNarrativeLookups : public ICampaignNarrativeTable, public IndexedTable {
public:
    CampaignNarrativeLookups();

    const RowType* GetNarrativeForStage(int stageContentId, TriggerType triggerType) const override;
    bool StageHasNarrative(int stageContentId, const std::vector<TriggerType>& triggerTypes) const override;
    RowList<RowType> GetNarrativesForSequence(std::string_view tutorialSequenceSku) const override;

private:
    // With the trigger as the inner key, a stage has at most one narrative for each trigger.
    Index<RowMaps<int, RowType, TriggerType>> m_narrativesByStageIdTypeThenByTrigger;
    Index<RowLists<std::string, RowType>> m_narrativesBySequenceSku;
};

class NormalShopItemsProbabilityLookups : public INormalShopItemsProbabilityTable, public IndexedTable {
public:
    NormalShopItemsProbabilityLookups();

    const RowType* GetNormalShopItemProbabilityBySkuAndLevel(std::string_view normalShopItemSku,
                                                             int level) const override;

private:
    Index<RowMaps<std::string, RowType>> m_defsBySkuLevel;
};

class RandomShopItemsProbabilityLookups : public IRandomShopItemsProbabilityTable, public IndexedTable {
public:
    RandomShopItemsProbabilityLookups();

    const RowType* GetRandomShopItemProbabilityBySkuAndLevel(std::string_view randomShopItemSku,
                                                             int level) const override;

private:
    // Shaped like the index of NormalShopItemsProbabilityLookups but built over another table, so
    // a sku of one shop is not looked up in the other.
    Index<RowMaps<std::string, RowType>> m_defsBySkuLevel;
};

class ShopLevelProgressionLookups : public IShopLevelProgressionTable, public IndexedTable {
public:
    ShopLevelProgressionLookups();

    RowList<RowType> GetSortedProgressionByShopSku(std::string_view shopSku) const override;

private:
    // Covers all shops in one call, since its argument is the whole map and not the list of one
    // shop.
    void PopulateCache(RowLists<std::string, RowType>& index) const;

    Index<RowLists<std::string, RowType>> m_definitionsByShopSku;
};

// The query takes no key, so there is nothing to index.
class PlayerProfileLookups : public IPlayerProfileTable {
public:
    const RowType* initialProfile() const override;
};

}  // namespace kinfolds::content
