#pragma once

#include "content/catalog/consumer_table.h"
#include "foundation/kernel/stats_data.h"
#include "foundation/kernel/value_types.h"

// The members of row interfaces that are derived from attributes instead of being one.
namespace kinfolds::content {

// Ties a stat row to the field of StatsData that its sku names.
class IStatMembers : public IConsumerDefinition {
public:
    using Field = float foundation::StatsData::*;

    // Null when the sku names no field. Such a row reads 0 and writes nothing, and says so once in the log.
    Field statsDataMatchingField() const;
    float GetValue(const foundation::StatsData& stats) const;
    void SetValue(float value, foundation::StatsData& stats) const;

private:
    mutable Field m_statsDataMatchingField = nullptr;
    mutable bool m_reportedUnknownSku = false;
};

class IMainLoopClickerDamageMembers : public IConsumerDefinition {
public:
    virtual foundation::Range PowerRangeAsRange() const = 0;
};

class ICampaignNarrativeMembers : public IConsumerDefinition {
public:
    enum class TriggerType { Start = 0, Victory = 1, Defeat = 2 };

    virtual TriggerType Trigger() const = 0;
};

}  // namespace kinfolds::content
