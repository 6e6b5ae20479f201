#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/collections.h"
#include "foundation/services/service_locator.h"
#include "state/rules/price.h"
#include "ui/view_models/gear_dtos.h"

namespace kinfolds::analytics {
class IAnalyticsService;
}
namespace kinfolds::state {
class GearService;
class IContentService;
class ICurrencyService;
class IHeroesService;
class IPlayerProfileService;
class StatsService;
}  // namespace kinfolds::state

namespace kinfolds::ui {

using UIGearDetailedDTOPtr = std::shared_ptr<UIGearDetailedDTO>;

// How the gear screens read and change the player's gear. Every query reads the records afresh; every change waits for
// the server and touches the records only when the server has agreed.
class IGearScreenController {
public:
    // What stands between a piece and one more substat. At most one flag is set.
    struct AddSubstatData {
        // Empty unless the piece may still take a substat.
        state::Price addSubstatPrice;
        bool substatsNotAllowed = false;
        bool notEnoughCurrency = false;
        bool maxSusbtatsReached = false;
    };
    using Callback = std::function<void(bool success)>;
    using GearIds = std::vector<std::string>;

    virtual ~IGearScreenController() = default;

    // Null when the player does not own the hero.
    virtual UIHeroDTOPtr GetHero(const std::string& heroId) const = 0;
    // In the order the hero put them on; empty for a hero the player does not own.
    virtual std::vector<UIGearDTOPtr> GetEquippedGear(const std::string& heroId) const = 0;
    // Without the worn pieces, or without the pieces of `excludedOwnerId`, the others carrying who wears them.
    virtual std::vector<UIGearDetailedDTOPtr> GetOwnedGear(bool excludeEquipped,
                                                           const std::string& excludedOwnerId) const = 0;
    virtual std::shared_ptr<UIStatsDTO> GetGearStats(const std::string& gearId) const = 0;
    // By the text id of each stat that is not zero.
    virtual OrderedMap<std::string, float> GetGearsStats(const std::string& gearId) const = 0;
    virtual std::shared_ptr<UIStatsDTO> GetGearStatsPreview(const std::string& gearId, int level) const = 0;
    virtual void SetEquippedGear(const std::string& heroId, const GearIds& gearIds, Callback callback) = 0;
    virtual void EquipGear(const std::string& heroId, const std::string& gearId, Callback callback) = 0;
    virtual void UnequipGear(const std::string& heroId, const std::string& gearId, Callback callback) = 0;
    virtual UIGearDTOPtr GetLevelUpPreview(const std::string& gearId, const GearIds& gearToDestroyIds) const = 0;
    // The ids are taken as they stand when the request leaves; a success empties the list.
    virtual void LevelUp(const std::string& gearId, const std::shared_ptr<GearIds>& gearToDestroyIds, Callback callback,
                         const std::string& currencySelectionMethod) = 0;
    virtual bool CanBeLeveledUp(const std::string& gearId) const = 0;
    virtual bool CanBeLeveledUp(int gearContentId, int currentLevel) const = 0;
    // Empty when no rank has that name.
    virtual std::string GetRankSku(const std::string& rarityTid) const = 0;
    virtual bool HasEnoughCurrencies(const state::Price& price) const = 0;
    virtual state::Price GetRequiredCurrenciesToReinforce(const std::string& gearId, int currentXp,
                                                          int targetLevel) const = 0;
    // Answers false at once when the wallet cannot pay.
    virtual void AddSubstat(const std::string& gearId, Callback callback) = 0;
    virtual AddSubstatData CanAddSubstat(const std::string& gearId) const = 0;
    // Enough of the candidates, in their order, to lift the preview one level, never the piece itself.
    virtual std::vector<UIGearDTOPtr> GetGearToAutoSelect(const UIGearDTO& previewItemToUpgrade,
                                                          const std::vector<UIGearDetailedDTOPtr>& candidates,
                                                          const std::string& instanceId) const = 0;
};

class GearScreenController : public IGearScreenController, public std::enable_shared_from_this<GearScreenController> {
public:
    GearScreenController();

    UIHeroDTOPtr GetHero(const std::string& heroId) const override;
    std::vector<UIGearDTOPtr> GetEquippedGear(const std::string& heroId) const override;
    std::vector<UIGearDetailedDTOPtr> GetOwnedGear(bool excludeEquipped,
                                                   const std::string& excludedOwnerId) const override;
    std::shared_ptr<UIStatsDTO> GetGearStats(const std::string& gearId) const override;
    OrderedMap<std::string, float> GetGearsStats(const std::string& gearId) const override;
    std::shared_ptr<UIStatsDTO> GetGearStatsPreview(const std::string& gearId, int level) const override;
    void SetEquippedGear(const std::string& heroId, const GearIds& gearIds, Callback callback) override;
    void EquipGear(const std::string& heroId, const std::string& gearId, Callback callback) override;
    void UnequipGear(const std::string& heroId, const std::string& gearId, Callback callback) override;
    UIGearDTOPtr GetLevelUpPreview(const std::string& gearId, const GearIds& gearToDestroyIds) const override;
    void LevelUp(const std::string& gearId, const std::shared_ptr<GearIds>& gearToDestroyIds, Callback callback,
                 const std::string& currencySelectionMethod) override;
    bool CanBeLeveledUp(const std::string& gearId) const override;
    bool CanBeLeveledUp(int gearContentId, int currentLevel) const override;
    std::string GetRankSku(const std::string& rarityTid) const override;
    bool HasEnoughCurrencies(const state::Price& price) const override;
    state::Price GetRequiredCurrenciesToReinforce(const std::string& gearId, int currentXp,
                                                  int targetLevel) const override;
    void AddSubstat(const std::string& gearId, Callback callback) override;
    AddSubstatData CanAddSubstat(const std::string& gearId) const override;
    std::vector<UIGearDTOPtr> GetGearToAutoSelect(const UIGearDTO& previewItemToUpgrade,
                                                  const std::vector<UIGearDetailedDTOPtr>& candidates,
                                                  const std::string& instanceId) const override;

    // Visible and selectable; null for an id the gear record does not hold.
    UIGearDetailedDTOPtr GetGear(const std::string& gearId) const;
    void TrackGearLevelUp(const foundation::GearInstance& gear, const std::string& destroyedSkus, int previousLevel,
                          int newLevel, const std::string& currencySelectionMethod) const;

private:
    // Null once the player-state services have gone, as during a restart.
    static std::shared_ptr<GearScreenController> ForReply();
    std::shared_ptr<foundation::GearInstance> RequireGear(const std::string& gearId) const;
    void AddSubstats(UIStatsDTO& stats, const foundation::GearInstance& gear) const;
    // The accumulated XP of its level, its XP inside that level and the XP of the pieces destroyed.
    int TotalXpAfterDestroying(const foundation::GearInstance& gear, const GearIds& gearToDestroyIds) const;
    state::Price SubstatPrice(const foundation::GearInstance& gear) const;
    void ApplyLevelUp(const std::string& gearId, const GearIds& destroyed, const std::string& currencySelectionMethod);

    std::shared_ptr<state::IContentService> m_contentService;
    std::shared_ptr<state::IHeroesService> m_heroesService;
    std::shared_ptr<state::ICurrencyService> m_currencyService;
    std::shared_ptr<state::IPlayerProfileService> m_playerProfileService;
    std::shared_ptr<state::GearService> m_gearService;
    std::shared_ptr<state::StatsService> m_statsService;
    std::shared_ptr<analytics::IAnalyticsService> m_analyticsService;
};

}  // namespace kinfolds::ui
