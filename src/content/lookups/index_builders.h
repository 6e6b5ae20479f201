/*
 * Declares the helpers that the lookup classes call when an index is built or queried. The static
 * functions keep no state between calls: the Calculate ones replace what the output held, and the
 * others return a value. RanksByNumericValue is the exception, an object that the rank index
 * stores and questions later.
 */
#pragma once

#include "content/lookups/index.h"

// Builds the indexes of the campaign, parameter, power and rank tables.
namespace kinfolds::content {

class CampaignLoopsContentUtils {
public:
    static void CalculateChapterDefsByCampaignAndChapterOrder(RowMaps<int, ICampaignLoopChapterDefinition>& output,
                                                              const ICampaignLoopChapterTable& table);
    static void CalculateStageDefByChapterAndStageOrder(RowMaps<int, ICampaignLoopStageDefinition>& output,
                                                        const ICampaignLoopStageTable& table);
    // The pair of stage id and wave number must be unique; a repeat throws after the output is
    // complete.
    static void CalculateWaveDefsByStageIdAndWave(RowMaps<int, ICampaignLoopWaveDefinition>& output,
                                                  const ICampaignLoopWaveTable& table);
    static void CalculateWaveDefsByStageId(RowLists<int, ICampaignLoopWaveDefinition>& output,
                                           const ICampaignLoopWaveTable& table);
    // Throws UnexpectedValueException for a name outside the known list.
    static ICampaignNarrativeMembers::TriggerType StringToTriggerType(const std::string& str);
};

class HeroAbilityContentUtils {
public:
    static void CalculateDefsByAbilityEffectSku(RowLists<std::string, IAbilityParameterDefinition>& output,
                                                const IAbilityParameterTable& table);
};

class HeroPassiveContentUtils {
public:
    static void CalculateDefsByPassiveEffectSku(RowLists<std::string, IPassiveParameterDefinition>& output,
                                                const IPassiveParameterTable& table);
};

class PowerMultiplierContentUtils {
public:
    static void CalculateDefsByGroupAndStat(RowMaps<std::string, IPowerMultiplierDefinition, std::string>& output,
                                            const IPowerMultiplierTable& table);
    // Asks the table for the row, so it can trigger the build of the table's index and pass on its
    // exception.
    static float GetStatPowerMultiplier(std::string_view group, std::string_view statSku,
                                        const IPowerMultiplierTable& table);
};

// Finds a rank by its number. Numbers above the top rank are clamped to it; gaps below it have no rank.
class RanksByNumericValue {
public:
    // Reads the rows at once and keeps a pointer to the table, which must outlive this object.
    explicit RanksByNumericValue(const IRankTable& rankTable);

    int GetIdByNumericValue(int rank) const;
    std::string GetSkuByNumericValue(int rank) const;

private:
    const IRankTable* m_rankTable;
    std::map<int, int> m_idsByNumericValue;
    // Stays -1 until a rank with a number of 0 or more is read.
    int m_maxNumericValue = -1;
    int m_maxNumericValueId = -1;
};

}  // namespace kinfolds::content
