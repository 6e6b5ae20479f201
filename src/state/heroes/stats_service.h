#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/collections.h"
#include "content/fwd.h"
#include "foundation/kernel/stats_data.h"
#include "foundation/services/service_locator.h"
#include "state/state_fwd.h"

namespace kinfolds::battle {
class BaseStatsCalculator;
class ContentStatsCalculator;
class GearStatsCalculator;
class RegionStatsCalculator;
}  // namespace kinfolds::battle

namespace kinfolds::state {

// The combat stats and the power of the player's heroes, gear and kinfold outside a battle. An id
// that the player does not own throws, unless the operation says otherwise.
class StatsService : public virtual foundation::IService {
public:
    using StatsData = foundation::StatsData;

    // The kinfold and the main loop may be absent; there is then no kinfold.
    StatsService(std::shared_ptr<IContentService> contentService, std::weak_ptr<IKinfoldSlots> kinfoldService,
                 std::shared_ptr<IHeroesService> heroesService, std::shared_ptr<GearService> gearService,
                 std::weak_ptr<IMainLoopAllies> mainLoopService,
                 std::shared_ptr<battle::ContentStatsCalculator> contentStatsCalculator,
                 std::shared_ptr<battle::BaseStatsCalculator> baseStatsCalculator,
                 std::shared_ptr<battle::GearStatsCalculator> gearStatsCalculator,
                 std::shared_ptr<battle::RegionStatsCalculator> regionStatsCalculator);

    void Dispose() override {}

    const std::shared_ptr<battle::ContentStatsCalculator>& contentStatsCalculator() const {
        return m_contentStatsCalculator;
    }
    const std::shared_ptr<battle::BaseStatsCalculator>& baseStatsCalculator() const { return m_baseStatsCalculator; }
    const std::shared_ptr<battle::GearStatsCalculator>& gearStatsCalculator() const { return m_gearStatsCalculator; }
    const std::shared_ptr<battle::RegionStatsCalculator>& regionStatsCalculator() const {
        return m_regionStatsCalculator;
    }

    StatsData GetPlayerHeroStats(const std::string& heroInstanceId) const;
    // Grown by level and rank, with the worn gear.
    StatsData GetHeroStats(const foundation::HeroInstance& hero) const;
    // As the content has them.
    StatsData GetHeroStats(int heroContentId) const;
    // Those of a hero of this kind as the player receives it: at the first level and its kind's first rank, without
    // gear.
    StatsData GetNewHeroStats(int heroContentId) const;
    // All 0, with an error line, when nobody fights for that slot.
    StatsData GetKinfoldHeroStats(int slotIndex) const;
    // With that gear in place of the hero's own; all 0 for a hero that the player does not own.
    StatsData GetPlayerHeroPreviewStats(const std::string& heroInstanceId,
                                        const std::vector<std::string>& gearInstanceIds) const;
    // These two leave gear out.
    StatsData GetHeroStatsIncrementAfterLevelUp(const std::string& heroInstanceId, int currentLevel) const;
    StatsData GetHeroStatsInNextRankUp(const std::string& heroInstanceId, int currentLevel) const;

    StatsData GetGearStats(const std::string& gearInstanceId) const;
    StatsData GetGearStatsPreview(const std::string& gearInstanceId, int level) const;

    // Text id to value for every stat that is not 0. Only values above 10 are rounded.
    OrderedMap<std::string, float> GetLocalizedStats(const StatsData& stats, bool roundValues) const;

    static int GetStatsPower(foundation::StatsSource source, const StatsData& stats,
                             const content::IPowerMultiplierTable& table, float exponent);
    int GetStatsPower(foundation::StatsSource source, const StatsData& stats) const;
    int GetHeroPower(const foundation::HeroInstance& hero) const;
    int GetGearPower(const foundation::GearInstance& gear) const;
    // The sum of the separate powers, which is not the power of the summed stats.
    int GetHeroWithGearPower(const foundation::HeroInstance& hero) const;
    template <class KinfoldSlot>
        requires requires(const KinfoldSlot& slot) { *slot.heroInstance; }
    int GetHeroWithGearPower(const KinfoldSlot& slot) const {
        return GetHeroWithGearPower(*slot.heroInstance);
    }
    int GetKinfoldPower() const;

private:
    StatsData GetGrownStats(int heroContentId, int level, int rank) const;

    std::shared_ptr<IContentService> m_contentService;
    std::weak_ptr<IKinfoldSlots> m_kinfoldService;
    std::shared_ptr<PersistenceDataHeroes> m_heroes;
    std::shared_ptr<PersistenceDataGear> m_gear;
    std::weak_ptr<IMainLoopAllies> m_mainLoopService;
    std::shared_ptr<battle::ContentStatsCalculator> m_contentStatsCalculator;
    std::shared_ptr<battle::BaseStatsCalculator> m_baseStatsCalculator;
    std::shared_ptr<battle::GearStatsCalculator> m_gearStatsCalculator;
    std::shared_ptr<battle::RegionStatsCalculator> m_regionStatsCalculator;
};

}  // namespace kinfolds::state
