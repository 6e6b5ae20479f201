/*
 * Works out values that rows derive from their attributes and keeps each in a mutable cache. A
 * getter fills an empty cache at first read. OnSetAttribute empties the range or trigger cache
 * before it can be filled again, at once for rows loaded Upfront and otherwise at the next read.
 */
#include "content/definitions/extended_definitions.h"

#include "content/framework/log_channels.h"
#include "content/lookups/index_builders.h"

namespace kinfolds::content {

IStatMembers::Field IStatMembers::statsDataMatchingField() const {
    // Only a found field is kept, so an unknown sku is looked up again at each call.
    if (!m_statsDataMatchingField) m_statsDataMatchingField = foundation::StatsData::FindField(Sku());
    // The exchange sets the flag while testing it, and is reached only after a failed lookup.
    if (!m_statsDataMatchingField && !std::exchange(m_reportedUnknownSku, true)) {
        LogChannels::Content().LogErrorFormat("The stat \"{0}\" names no field of StatsData", Sku());
    }
    return m_statsDataMatchingField;
}

float IStatMembers::GetValue(const foundation::StatsData& stats) const {
    const Field field = statsDataMatchingField();
    return field ? stats.*field : 0;
}

void IStatMembers::SetValue(float value, foundation::StatsData& stats) const {
    if (const Field field = statsDataMatchingField()) stats.*field = value;
}

MissionContextEndType MissionContextEndTypeDefinition::GetEndTypeAsEnum(const IMissionContextDefinition& context) {
    // NeverEndTypeId has no case of its own: 1200001 reaches Never through the default, as an
    // unknown 1200009 would.
    switch (context.EndTypeId()) {
        case NaturalDayEndTypeId: return MissionContextEndType::NaturalDay;
        case StartOfTheWeekEndTypeId: return MissionContextEndType::StartOfTheWeek;
        case ManualEndTypeId: return MissionContextEndType::Manual;
        default: return MissionContextEndType::Never;
    }
}

foundation::Range MainLoopClickerDamageDefinition::PowerRangeAsRange() const {
    if (!m_powerRange) ParsePowerRange();
    return *m_powerRange;
}

void MainLoopClickerDamageDefinition::ParsePowerRange() const {
    m_powerRange.emplace(static_cast<float>(PowerMin()), static_cast<float>(PowerMax()));
}

void MainLoopClickerDamageDefinition::UpdatePowerRange() {
    // Needed for lazy rows too, since PowerRangeAsRange parses only when the cache is empty and
    // would go on returning the old range.
    m_powerRange.reset();
    if (LoadStrategy() == ELoadStrategy::Upfront) ParsePowerRange();
}

void MainLoopClickerDamageDefinition::OnSetAttribute(std::string_view attName) {
    if (attName != AttPowerMin && attName != AttPowerMax) return;
    // Comes before UpdatePowerRange, which may read both bounds straight away.
    SetDefault(attName == AttPowerMin ? m_powerMin : m_powerMax);
    UpdatePowerRange();
}

CampaignNarrativeDefinition::TriggerType CampaignNarrativeDefinition::Trigger() const {
    if (!m_triggerType) ParseTriggerType();
    return *m_triggerType;
}

void CampaignNarrativeDefinition::ParseTriggerType() const {
    m_triggerType = CampaignLoopsContentUtils::StringToTriggerType(NarrativeTrigger());
}

void CampaignNarrativeDefinition::OnSetAttribute(std::string_view attName) {
    if (attName != AttNarrativeTrigger) return;
    SetDefault(m_narrativeTrigger);
    // Emptied first, so that a parse that throws leaves no trigger from the old text behind.
    m_triggerType.reset();
    if (LoadStrategy() == ELoadStrategy::Upfront) ParseTriggerType();
}

}  // namespace kinfolds::content
