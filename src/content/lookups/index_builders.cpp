/*
 * Turns table rows into the maps that the lookup classes search. The Calculate functions hand the
 * rows and key accessors to GroupRows or NestRows, which clear the output before filling it.
 * Grouping keeps rows that share a key, while nesting keeps the first row of a key pair and throws
 * once the map is complete. RanksByNumericValue works differently: it reads the rank table once in
 * its constructor and answers from that snapshot, so it has to be built anew when rank numbers or
 * ids change.
 */
#include "content/lookups/index_builders.h"

#include "content/tables/all.h"

namespace kinfolds::content {

void CampaignLoopsContentUtils::CalculateChapterDefsByCampaignAndChapterOrder(
    RowMaps<int, ICampaignLoopChapterDefinition>& output, const ICampaignLoopChapterTable& table) {
    // The chapter's Index is the inner key: two rows for campaign 7 with Index 1 leave the first
    // in the map and report "7, 1".
    NestRows(output, table.GetDefinitions(), &ICampaignLoopChapterDefinition::CampaignId,
             &ICampaignLoopChapterDefinition::Index);
}

void CampaignLoopsContentUtils::CalculateStageDefByChapterAndStageOrder(
    RowMaps<int, ICampaignLoopStageDefinition>& output, const ICampaignLoopStageTable& table) {
    NestRows(output, table.GetDefinitions(), &ICampaignLoopStageDefinition::CampaignLoopChapterId,
             &ICampaignLoopStageDefinition::Order);
}

void CampaignLoopsContentUtils::CalculateWaveDefsByStageIdAndWave(RowMaps<int, ICampaignLoopWaveDefinition>& output,
                                                                  const ICampaignLoopWaveTable& table) {
    NestRows(output, table.GetDefinitions(), &ICampaignLoopWaveDefinition::CampaignLoopStageId,
             &ICampaignLoopWaveDefinition::WaveNumber);
}

void CampaignLoopsContentUtils::CalculateWaveDefsByStageId(RowLists<int, ICampaignLoopWaveDefinition>& output,
                                                           const ICampaignLoopWaveTable& table) {
    // Rows that repeat a wave number within a stage are both kept here, without an exception.
    GroupRows(output, table.GetDefinitions(), &ICampaignLoopWaveDefinition::CampaignLoopStageId);
}

ICampaignNarrativeMembers::TriggerType CampaignLoopsContentUtils::StringToTriggerType(const std::string& str) {
    // In the order of the enumeration.
    const std::vector<std::string> names = {"start", "victory", "defeat"};
    // The check comes before the cast because the position becomes the enumeration value:
    // "victory" is at position 1, so it yields the enumerator with value 1.
    if (!Contains(names, str)) throw UnexpectedValueException(str, names);
    return static_cast<ICampaignNarrativeMembers::TriggerType>(IndexOf(names, str));
}

void HeroAbilityContentUtils::CalculateDefsByAbilityEffectSku(
    RowLists<std::string, IAbilityParameterDefinition>& output, const IAbilityParameterTable& table) {
    GroupRows(output, table.GetDefinitions(), &IAbilityParameterDefinition::AbilityEffectSku);
}

void HeroPassiveContentUtils::CalculateDefsByPassiveEffectSku(
    RowLists<std::string, IPassiveParameterDefinition>& output, const IPassiveParameterTable& table) {
    GroupRows(output, table.GetDefinitions(), &IPassiveParameterDefinition::AbilityEffectSku);
}

void PowerMultiplierContentUtils::CalculateDefsByGroupAndStat(
    RowMaps<std::string, IPowerMultiplierDefinition, std::string>& output, const IPowerMultiplierTable& table) {
    NestRows(output, table.GetDefinitions(), &IPowerMultiplierDefinition::Group, &IPowerMultiplierDefinition::StatSku);
}

float PowerMultiplierContentUtils::GetStatPowerMultiplier(std::string_view group, std::string_view statSku,
                                                          const IPowerMultiplierTable& table) {
    const auto* row = table.GetDefinitionByGroupAndStat(group, statSku);
    return row ? row->Value() : 0;
}

RanksByNumericValue::RanksByNumericValue(const IRankTable& rankTable) : m_rankTable(&rankTable) {
    for (const IRankDefinition* rank : rankTable.GetDefinitions()) {
        m_idsByNumericValue[rank->NumericValue()] = rank->Id();
        // The maximum starts at -1, so an empty table leaves both fields at -1 and any number then
        // looks up as -1.
        if (rank->NumericValue() > m_maxNumericValue) {
            m_maxNumericValue = rank->NumericValue();
            m_maxNumericValueId = rank->Id();
        }
    }
}

int RanksByNumericValue::GetIdByNumericValue(int rank) const {
    // With ranks numbered 1, 2 and 4, number 3 is below the maximum and gives -1, while 9 gives
    // the id stored for 4.
    return ValueOr(m_idsByNumericValue, rank, rank < m_maxNumericValue ? -1 : m_maxNumericValueId);
}

std::string RanksByNumericValue::GetSkuByNumericValue(int rank) const {
    // Going through the id applies the same clamping to skus.
    const auto* row = m_rankTable->GetDefinition(GetIdByNumericValue(rank));
    return row ? row->Sku() : "";
}

}  // namespace kinfolds::content
