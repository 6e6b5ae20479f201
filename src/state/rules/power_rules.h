#pragma once

#include <memory>

#include "content/fwd.h"
#include "foundation/kernel/stats_data.h"

namespace kinfolds::battle {
class BaseStatsCalculator;
class CampaignLoopManagedContent;
class ContentStatsCalculator;
class GearStatsCalculator;
}  // namespace kinfolds::battle

namespace kinfolds::foundation {
class GearInstance;
}

namespace kinfolds::state {

// The power rating: one number for a hero, a piece of gear or a line-up of enemies, weighed by the content's
// multipliers. The pre-battle screens compare the player's heroes with a stage's enemies by it, so both sides are
// rated here by the same steps.
class PowerRules {
public:
    explicit PowerRules(const content::IKinfoldsContentCatalog& catalog);
    ~PowerRules();

    static int GetStatsPower(foundation::StatsSource source, const foundation::StatsData& stats,
                             const content::IPowerMultiplierTable& table, float exponent);

    // Grown by level and rank, without gear.
    int GetHeroPower(int heroContentId, int level, int rank) const;
    int GetGearPower(const foundation::GearInstance& gear) const;
    // The enemies of one wave of a campaign stage; chapters, stages and waves count from 1.
    int GetCampaignEnemiesPower(int campaignId, int chapter, int stage, int wave) const;

private:
    const content::IKinfoldsContentCatalog* m_catalog;
    std::shared_ptr<battle::ContentStatsCalculator> m_contentStats;
    std::shared_ptr<battle::BaseStatsCalculator> m_baseStats;
    std::shared_ptr<battle::GearStatsCalculator> m_gearStats;
    std::shared_ptr<battle::CampaignLoopManagedContent> m_campaign;
};

}  // namespace kinfolds::state
