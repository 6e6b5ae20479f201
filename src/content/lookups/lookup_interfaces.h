#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/collections.h"
#include "content/catalog/consumer_table.h"
#include "content/definitions/row_members.h"
#include "content/tables/fwd.h"

// The queries that some tables answer besides rows by id. Each I...Lookups is the base of the table interface of the
// same stem. Unless a comment says otherwise, a key without rows gives null. The first query builds an index; if two
// rows then share a key that must be unique, the first row wins and that one query throws.
namespace kinfolds::content {

// Lists and maps are shared with the index, so they stay valid when a content patch rebuilds it.
template <class Row>
using RowList = std::shared_ptr<const std::vector<const Row*>>;

// Rows by a number, enumerated in table order.
template <class Row>
using RowMap = std::shared_ptr<const OrderedMap<int, const Row*>>;

// Heroes and gear.

class IAbilityParameterLookups : public IConsumerTable {
public:
    virtual bool GetAbilityParameterDefsByAbilityEffectSku(
        std::string_view abilityEffectSku, RowList<IAbilityParameterDefinition>& parameterDefs) const = 0;
};

class IPassiveParameterLookups : public IConsumerTable {
public:
    virtual bool GetPassiveParameterDefsByAbilityEffectSku(
        std::string_view passiveEffectSku, RowList<IPassiveParameterDefinition>& parameterDefs) const = 0;
};

class IArchetypeSpecialIncreaseLookups : public IConsumerTable {
public:
    virtual const IArchetypeSpecialIncreaseDefinition* GetDefinitionFromRoleSku(std::string_view roleSku) const = 0;
};

class IPowerMultiplierLookups : public IConsumerTable {
public:
    virtual const IPowerMultiplierDefinition* GetDefinitionByGroupAndStat(std::string_view group,
                                                                          std::string_view statSku) const = 0;
    // 0 for a stat without a row.
    virtual float GetStatPowerMultiplier(std::string_view group, std::string_view statSku) const = 0;
};

// A value above the highest rank gives the highest rank; any other value without a row gives "" or -1.
class IRankLookups : public IConsumerTable {
public:
    virtual std::string GetSkuByNumericValue(int rank) const = 0;
    virtual int GetIdByNumericValue(int rank) const = 0;
};

class IRankUpRequirementsLookups : public IConsumerTable {
public:
    virtual const IRankUpRequirementsDefinition* GetRankUpRequirementsByBaseRank(
        std::string_view baseRankSku) const = 0;
};

class IGearSubstatsPerTypeLookups : public IConsumerTable {
public:
    virtual RowList<IGearSubstatsPerTypeDefinition> GetGearSubstatsByType(std::string_view typeSku) const = 0;
};

class IGearSubstatsValueLookups : public IConsumerTable {
public:
    virtual const IGearSubstatsValueDefinition* GetDefinitionByGearSubstatsPerTypeSkuAndLevel(std::string_view sku,
                                                                                              int level) const = 0;
    // -1 for a substat without rows.
    virtual int GetMaxLevelBySubstatType(std::string_view substatTypeSku) const = 0;
};

// The main loop and the regular loops.

class IMainLoopClickerDamageLookups : public IConsumerTable {
public:
    // The first row whose range holds the power, both ends included.
    virtual const IMainLoopClickerDamageDefinition* GetDefinitionByPowerRange(float power) const = 0;
};

class IMainLoopRegionLookups : public IConsumerTable {
public:
    // By region index; never null.
    virtual RowList<IMainLoopRegionDefinition> GetSortedRegionDefinitions() const = 0;
    virtual const IMainLoopRegionDefinition* GetRegionDefinitionsByRegionIndex(int regionIndex) const = 0;
};

class IMainLoopRegionPositionLookups : public IConsumerTable {
public:
    virtual const IMainLoopRegionPositionDefinition* GetRegionPositionDefinitionByRegionSkuAndSlot(
        std::string_view regionSku, int slot) const = 0;
};

class ISlRankUpsLookups : public IConsumerTable {
public:
    virtual const ISlRankUpsDefinition* GetDefinitionByLoopSkuAndLevel(std::string_view loopSku,
                                                                       int loopLevel) const = 0;
    virtual RowMap<ISlRankUpsDefinition> GetDefinitionsByLoopSku(std::string_view loopSku) const = 0;
    // The number of the loop's rows minus one.
    virtual int GetMaxRank(std::string_view loopSku) const = 0;
    // The highest wave requirement of the rows that precede the first row of a higher level; 0 without any.
    virtual int GetRequiredWaveForLoopLevel(std::string_view loopSku, int loopLevel) const = 0;
};

class ISlRewardMilestonesLookups : public IConsumerTable {
public:
    virtual RowList<ISlRewardMilestonesDefinition> GetDefinitionsBySecLoopSku(std::string_view sku) const = 0;
};

// A wave-interval sku is the sku of a reward milestone.
class ISlWaveBasedRewardsPerRankLookups : public IConsumerTable {
public:
    virtual const ISlWaveBasedRewardsPerRankDefinition* GetDefinitionByWaveIntervalSkuAndRank(
        std::string_view waveIntervalPerLoopSku, int rank) const = 0;
    virtual RowList<ISlWaveBasedRewardsPerRankDefinition> GetDefinitionByWaveIntervalSku(
        std::string_view waveIntervalPerLoopSku) const = 0;
};

// Campaigns.

class ICampaignLoopChapterLookups : public IConsumerTable {
public:
    virtual const ICampaignLoopChapterDefinition* GetDefinitionByCampaignAndChapterOrder(int campaignId,
                                                                                         int chapterOrder) const = 0;
    virtual RowMap<ICampaignLoopChapterDefinition> GetDefinitionsByCampaignId(int campaignId) const = 0;
};

class ICampaignLoopStageLookups : public IConsumerTable {
public:
    virtual const ICampaignLoopStageDefinition* GetDefinitionByChapterAndStageOrder(int chapterId,
                                                                                    int stageOrder) const = 0;
    virtual RowMap<ICampaignLoopStageDefinition> GetDefinitionsByChapterId(int chapterId) const = 0;
};

class ICampaignLoopWaveLookups : public IConsumerTable {
public:
    virtual const ICampaignLoopWaveDefinition* GetDefinitionByStageIdAndWave(int stageContentId, int wave) const = 0;
    virtual RowList<ICampaignLoopWaveDefinition> GetDefinitionsByStageId(int stageContentId) const = 0;
};

// Disabled narratives are left out of all three.
class ICampaignNarrativeLookups : public IConsumerTable {
public:
    using TriggerType = ICampaignNarrativeMembers::TriggerType;

    virtual const ICampaignNarrativeDefinition* GetNarrativeForStage(int stageContentId,
                                                                     TriggerType triggerType) const = 0;
    // With no trigger types, any narrative of the stage counts.
    virtual bool StageHasNarrative(int stageContentId, const std::vector<TriggerType>& triggerTypes = {}) const = 0;
    // Never null.
    virtual RowList<ICampaignNarrativeDefinition> GetNarrativesForSequence(
        std::string_view tutorialSequenceSku) const = 0;
};

// Shops and the player. The three shop lookups throw for a key without rows.

class INormalShopItemsProbabilityLookups : public IConsumerTable {
public:
    virtual const INormalShopItemsProbabilityDefinition* GetNormalShopItemProbabilityBySkuAndLevel(
        std::string_view normalShopItemSku, int level) const = 0;
};

class IRandomShopItemsProbabilityLookups : public IConsumerTable {
public:
    virtual const IRandomShopItemsProbabilityDefinition* GetRandomShopItemProbabilityBySkuAndLevel(
        std::string_view randomShopItemSku, int level) const = 0;
};

class IShopLevelProgressionLookups : public IConsumerTable {
public:
    virtual RowList<IShopLevelProgressionDefinition> GetSortedProgressionByShopSku(std::string_view shopSku) const = 0;
};

class IPlayerProfileLookups : public IConsumerTable {
public:
    // The first row.
    virtual const IPlayerProfileDefinition* initialProfile() const = 0;
};

}  // namespace kinfolds::content
