/*
 * Builds stats in layers: the content's values for a kind of hero, then growth by level and rank,
 * then gear. GetGrownStats is the common path for the first two layers, and the gear calculator
 * adds the third. Power is derived from the stats through a multiplier table, separately for the
 * hero and for each piece of gear, and the results are added up. The hero and gear records are
 * shared with their services, so each call sees the current state, while the kinfold and the main
 * loop are held weakly and locked anew when needed.
 */
#include "state/heroes/stats_service.h"

#include <cmath>

#include "base/exceptions.h"
#include "base/numbers.h"
#include "battle/stats/stats_calculators.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/hero.h"
#include "content/tables/power_multiplier.h"
#include "content/tables/stat.h"
#include "foundation/kernel/logging/log_channels.h"
#include "state/content/content_service.h"
#include "state/gear/gear_service.h"
#include "state/heroes/heroes_service.h"
#include "state/ports/game_ports.h"
#include "state/rules/content_rows.h"
#include "state/rules/hero_rules.h"
#include "state/rules/power_rules.h"

namespace kinfolds::state {

using foundation::GearInstance;
using foundation::HeroInstance;
using foundation::StatsData;
using foundation::StatsSource;

// The heroes and gear services are used only to reach their records, which are copied as shared
// pointers; the services themselves are not kept. The two weak pointers are stored without a check
// because their absence is allowed.
StatsService::StatsService(std::shared_ptr<IContentService> contentService, std::weak_ptr<IKinfoldSlots> kinfoldService,
                           std::shared_ptr<IHeroesService> heroesService, std::shared_ptr<GearService> gearService,
                           std::weak_ptr<IMainLoopAllies> mainLoopService,
                           std::shared_ptr<battle::ContentStatsCalculator> contentStatsCalculator,
                           std::shared_ptr<battle::BaseStatsCalculator> baseStatsCalculator,
                           std::shared_ptr<battle::GearStatsCalculator> gearStatsCalculator,
                           std::shared_ptr<battle::RegionStatsCalculator> regionStatsCalculator)
    : m_contentService(NotNull(std::move(contentService), "contentService")),
      m_kinfoldService(std::move(kinfoldService)),
      m_heroes(NotNull(std::move(heroesService), "heroesService")->heroesPersistenceData()),
      m_gear(NotNull(std::move(gearService), "gearService")->gearPersistenceData()),
      m_mainLoopService(std::move(mainLoopService)),
      m_contentStatsCalculator(NotNull(std::move(contentStatsCalculator), "contentStatsCalculator")),
      m_baseStatsCalculator(NotNull(std::move(baseStatsCalculator), "baseStatsCalculator")),
      m_gearStatsCalculator(NotNull(std::move(gearStatsCalculator), "gearStatsCalculator")),
      m_regionStatsCalculator(NotNull(std::move(regionStatsCalculator), "regionStatsCalculator")) {}

StatsData StatsService::GetPlayerHeroStats(const std::string& heroInstanceId) const {
    return GetHeroStats(*m_heroes->RequireHero(heroInstanceId));
}

// Growth comes before gear, so the gear calculator receives stats that already include level and
// rank. In the reverse order, growth would also act on what the gear adds.
StatsData StatsService::GetHeroStats(const HeroInstance& hero) const {
    return m_gearStatsCalculator->ApplyGearStats(GetGrownStats(hero.contentId, hero.level, hero.rank),
                                                 hero.equippedGear());
}

StatsData StatsService::GetHeroStats(int heroContentId) const {
    return m_contentStatsCalculator->GetHeroContentStats(heroContentId);
}

// The first rank depends on the kind. If the rules give rank 3 for this row, the result is the
// growth for level 1 and rank 3.
StatsData StatsService::GetNewHeroStats(int heroContentId) const {
    const auto& catalog = *m_contentService->catalog();
    const int rank = HeroRules(catalog).GetInitialRank(RequireRow(catalog.HeroTable(), heroContentId));
    return GetGrownStats(heroContentId, 1, rank);
}

// Goes from slot to battle position in the kinfold, and from position to hero in the main loop.
// The locked pointers keep both services alive until the call ends.
StatsData StatsService::GetKinfoldHeroStats(int slotIndex) const {
    const auto kinfold = m_kinfoldService.lock();
    const auto mainLoop = m_mainLoopService.lock();
    const auto position = kinfold ? kinfold->FindBattlePosition(slotIndex) : std::nullopt;
    if (const auto hero = position && mainLoop ? mainLoop->FindAllyHero(*position) : nullptr)
        return GetHeroStats(*hero);
    // The message names the step that failed: no kinfold or no position gives the member text,
    // while a known position without a main loop or a hero gives the battle text.
    foundation::LogChannels::Heroes().LogErrorFormat(
        "Can't find {0} for kinfold member at slot {1}, returning default stats.",
        position ? "HeroBattleInstance" : "KinfoldMemberInstance", slotIndex);
    return {};
}

StatsData StatsService::GetPlayerHeroPreviewStats(const std::string& heroInstanceId,
                                                  const std::vector<std::string>& gearInstanceIds) const {
    // GetHero is used here because an unknown hero is an accepted case. It is tested before the
    // gear ids are read, so they don't matter then; for an owned hero, an unknown gear id still
    // throws.
    const auto hero = m_heroes->GetHero(heroInstanceId);
    if (!hero) return {};
    foundation::GearList gear;
    for (const std::string& id : gearInstanceIds) {
        gear.push_back(m_gear->RequireGear(id));
    }
    return m_gearStatsCalculator->ApplyGearStats(GetGrownStats(hero->contentId, hero->level, hero->rank), gear);
}

// The level comes from the caller and not from the record, so a screen can step through levels not
// yet bought. With currentLevel 9 it gives the stats at level 10 minus those at level 9, both at
// the hero's present rank.
StatsData StatsService::GetHeroStatsIncrementAfterLevelUp(const std::string& heroInstanceId, int currentLevel) const {
    const auto hero = m_heroes->RequireHero(heroInstanceId);
    return GetGrownStats(hero->contentId, currentLevel + 1, hero->rank) -
           GetGrownStats(hero->contentId, currentLevel, hero->rank);
}

// Gives the full stats and not a difference, unlike the method above. A hero of rank 2 is computed
// at rank 3, with the caller's level.
StatsData StatsService::GetHeroStatsInNextRankUp(const std::string& heroInstanceId, int currentLevel) const {
    const auto hero = m_heroes->RequireHero(heroInstanceId);
    return GetGrownStats(hero->contentId, currentLevel, hero->rank + 1);
}

StatsData StatsService::GetGearStats(const std::string& gearInstanceId) const {
    return m_gearStatsCalculator->GetGearStats(*m_gear->RequireGear(gearInstanceId));
}

StatsData StatsService::GetGearStatsPreview(const std::string& gearInstanceId, int level) const {
    const auto gear = m_gear->RequireGear(gearInstanceId);
    // Works on a temporary piece, so the owned one keeps its level. Only the level is replaced:
    // experience and sub-stat levels are the present ones, and the preview shows no sub-stat
    // growth.
    return m_gearStatsCalculator->GetGearStats(
        GearInstance(std::string(), gear->contentId, gear->sku, gear->xp, level, gear->subStatsLevel));
}

OrderedMap<std::string, float> StatsService::GetLocalizedStats(const StatsData& stats, bool roundValues) const {
    OrderedMap<std::string, float> values;
    for (const auto* stat : m_contentService->catalog()->StatTable()->GetDefinitions()) {
        const float value = stat->GetValue(stats);
        // With rounding on, 10.4 becomes 10, while 10 and 0.35 stay as they are; a negative value
        // is never above 10 and so stays exact. In the default rounding mode nearbyint takes
        // halves to the even number, so 12.5 becomes 12. Two stats with the same text id would
        // share one entry, the later one winning.
        if (value != 0) values[stat->TidName()] = roundValues && value > 10 ? std::nearbyint(value) : value;
    }
    return values;
}

// Static, so a caller with its own table and exponent needs no service. The overload below
// supplies the catalog's table and an exponent of 1.
int StatsService::GetStatsPower(StatsSource source, const StatsData& stats, const content::IPowerMultiplierTable& table,
                                float exponent) {
    return PowerRules::GetStatsPower(source, stats, table, exponent);
}

int StatsService::GetStatsPower(StatsSource source, const StatsData& stats) const {
    return GetStatsPower(source, stats, *m_contentService->catalog()->PowerMultiplierTable(), 1);
}

int StatsService::GetHeroPower(const HeroInstance& hero) const {
    return GetStatsPower(StatsSource::Hero, GetGrownStats(hero.contentId, hero.level, hero.rank));
}

int StatsService::GetGearPower(const GearInstance& gear) const {
    return GetStatsPower(StatsSource::Gear, m_gearStatsCalculator->GetGearStats(gear));
}

int StatsService::GetHeroWithGearPower(const HeroInstance& given) const {
    // The kinfold keeps copies of the player's heroes, which wear no gear of their own; the owned hero is the one
    // whose level and gear count, so that every screen gives a hero the same power.
    const auto owned = m_heroes->GetHero(given.instanceId);
    // The reference may point into `owned`, which therefore has to live until the end of the
    // method.
    const HeroInstance& hero = owned ? *owned : given;
    int power = GetHeroPower(hero);
    for (const auto& gear : hero.equippedGear()) {
        // A hero of power 300 with pieces of 40 and 25 comes to 365. A plain + would be undefined
        // behaviour if the int overflowed.
        power = SaturatingAdd(power, GetGearPower(*gear));
    }
    return power;
}

int StatsService::GetKinfoldPower() const {
    const auto kinfold = m_kinfoldService.lock();
    if (!kinfold) return 0;
    int power = 0;
    for (const auto& hero : kinfold->GetSlotHeroes()) {
        // An empty slot is a null hero and adds nothing.
        if (hero) power = SaturatingAdd(power, GetHeroWithGearPower(*hero));
    }
    return power;
}

StatsData StatsService::GetGrownStats(int heroContentId, int level, int rank) const {
    // The int argument selects the overload that reads plain content stats, so growth is applied
    // exactly once.
    return m_baseStatsCalculator->ModifyStats(GetHeroStats(heroContentId), heroContentId, level, rank);
}

}  // namespace kinfolds::state
