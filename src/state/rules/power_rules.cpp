/*
 * Rates heroes, gear and enemy waves on one scale: each query first obtains a StatsData, then
 * hands it to GetStatsPower with the content's multiplier table and an exponent of 1. The
 * calculators are built once with the object and reused by the queries, while the multiplier table
 * is fetched from the catalog on each call.
 */
#include "state/rules/power_rules.h"

#include "base/numbers.h"
#include "battle/secondary_loops/campaign_loop_content.h"
#include "battle/stats/stats_calculators.h"
#include "content/catalog/kinfolds_content_catalog.h"
#include "content/tables/hero.h"
#include "content/tables/power_multiplier.h"
#include "content/tables/rank.h"

namespace kinfolds::state {

using foundation::StatsSource;

// The catalog is kept as a plain pointer, so it must outlive this object. The calculators are
// shared pointers because the enemies generator is handed the same instances.
PowerRules::PowerRules(const content::IKinfoldsContentCatalog& catalog)
    : m_catalog(&catalog),
      m_contentStats(std::make_shared<battle::ContentStatsCalculator>(catalog)),
      m_baseStats(std::make_shared<battle::BaseStatsCalculator>(catalog)),
      m_gearStats(std::make_shared<battle::GearStatsCalculator>(catalog)),
      m_campaign(std::make_shared<battle::CampaignLoopManagedContent>(catalog)) {}

PowerRules::~PowerRules() = default;

int PowerRules::GetStatsPower(StatsSource source, const foundation::StatsData& stats,
                              const content::IPowerMultiplierTable& table, float exponent) {
    // The source affects nothing but the group whose weights are looked up; the stats themselves
    // are used as given.
    const char* group = source == StatsSource::Hero ? "hero" : source == StatsSource::Gear ? "gear" : "";
    const auto weight = [&](const char* statSku) { return table.GetStatPowerMultiplier(group, statSku); };
    // The weights go by position, so their order here has to match the parameters of GetPower.
    return stats.GetPower(weight("hp"), weight("attack"), weight("def"), weight("critChance"), weight("magicRes"),
                          weight("physicRes"), exponent);
}

int PowerRules::GetHeroPower(int heroContentId, int level, int rank) const {
    const auto stats =
        m_baseStats->ModifyStats(m_contentStats->GetHeroContentStats(heroContentId), heroContentId, level, rank);
    return GetStatsPower(StatsSource::Hero, stats, *m_catalog->GetTable<content::IPowerMultiplierTable>(), 1);
}

int PowerRules::GetGearPower(const foundation::GearInstance& gear) const {
    return GetStatsPower(StatsSource::Gear, m_gearStats->GetGearStats(gear),
                         *m_catalog->GetTable<content::IPowerMultiplierTable>(), 1);
}

int PowerRules::GetCampaignEnemiesPower(int campaignId, int chapter, int stage, int wave) const {
    // A new generator is made for each call, so no generator is carried over from one query to the
    // next.
    battle::CampaignLoopEnemiesGenerator generator(
        campaignId, m_contentStats, m_baseStats, std::make_shared<battle::TutorialStatsCalculator>(*m_catalog),
        m_catalog->GetTable<content::IHeroTable>(), m_catalog->GetTable<content::IRankTable>(), m_campaign, nullptr);
    int power = 0;
    for (const auto& enemy : generator.GetEnemiesDataForWave(wave, chapter, stage)) {
        // The sum stops at the largest int instead of overflowing: 2,000,000,000 plus 500,000,000
        // gives 2,147,483,647. A wave without enemies rates 0.
        power = SaturatingAdd(power, GetStatsPower(StatsSource::Hero, enemy.heroBattleDTO.battleStatus.stats,
                                                   *m_catalog->GetTable<content::IPowerMultiplierTable>(), 1));
    }
    return power;
}

}  // namespace kinfolds::state
