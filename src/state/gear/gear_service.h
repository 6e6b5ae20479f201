#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/services/service_locator.h"
#include "state/records/persistence_data_gear.h"
#include "state/rules/gear_rules.h"
#include "state/state_fwd.h"

namespace kinfolds::state {

// The player's gear: its rules, the best pieces for a hero, and the gear actions. The server
// confirms each action; the caller applies the local change once its callback reports success.
class GearService : public virtual foundation::IService {
public:
    using GearPtr = std::shared_ptr<foundation::GearInstance>;
    using ResultCallback = std::function<void(bool success)>;
    // The substat id is -1 on failure.
    using SubstatCallback = std::function<void(bool success, int substatId)>;

    GearService(std::shared_ptr<IContentService> contentService,
                std::shared_ptr<PersistenceDataGear> gearPersistenceData, std::shared_ptr<RandomService> randomService,
                std::shared_ptr<IPlayerProfileService> playerProfileService,
                std::shared_ptr<analytics::IAnalyticsService> analyticsService,
                std::shared_ptr<IProgressRecorderService> progressRecorder,
                std::shared_ptr<foundation::IMessengerService> messengerService,
                std::shared_ptr<network::INetworkService> networkService);

    // Both are built on this service, so they come later.
    void InjectDependencies(const std::shared_ptr<StatsService>& statsService,
                            const std::shared_ptr<IHeroesService>& heroesService);
    void Dispose() override { EndLifetime(); }

    const std::shared_ptr<PersistenceDataGear>& gearPersistenceData() const { return m_gear; }

    // The formulas are those of GearRules.
    bool CanBeLeveledUp(int gearContentId, int currentLevel) const {
        return m_rules.CanBeLeveledUp(gearContentId, currentLevel);
    }
    bool CanBeLeveledUp(const std::string& gearInstanceId) const;
    int GetMaxLevel(int gearRarityId) const { return m_rules.GetMaxLevel(gearRarityId); }
    int GetXpRequiredReachLevel(int gearRarityId, int levelToReach) const {
        return m_rules.GetXpRequiredReachLevel(gearRarityId, levelToReach);
    }
    int GetXpGivenByGear(const std::string& gearInstanceId) const;
    int GetXpSumGivenByGear(const std::vector<std::string>& gearIds) const;
    int GetAccumulatedXp(int gearRarityId, int level) const { return m_rules.GetAccumulatedXp(gearRarityId, level); }
    int GetLevelAtXp(int rarityId, int xp, int& remainingXp) const {
        return m_rules.GetLevelAtXp(rarityId, xp, remainingXp);
    }
    Price RequiredCurrenciesToReinforce(int gearContentId, int currentLevel, int currentXp, int targetLevel) const {
        return m_rules.RequiredCurrenciesToReinforce(gearContentId, currentLevel, currentXp, targetLevel);
    }
    // Draws from the "GEAR" stream.
    Substats GenerateRandomSubstats(int contentId);

    int GetGearCountByContentId(int contentId) const;
    foundation::GearList GetAllEquippedGear() const;
    foundation::GearList GetAllNotEquippedGear() const;
    // None for a hero that the player does not own.
    std::optional<std::vector<std::string>> GetEquippedGear(const std::string& heroId) const;
    // For each gear type, the free piece that beats what the hero wears. Empty when there is nothing better.
    std::vector<std::string> GetOptimalGearToEquip(const std::string& heroId) const;
    // By rarity, then by power, then by sharing the hero's faction.
    bool IsBetterGear(const foundation::GearInstance& gearA, const foundation::GearInstance& gearB,
                      const std::string& heroFaction) const;

    void PerformEquipGearClient(std::string heroId, std::string gearId);
    void PerformUnequipGearClient(std::string heroId, std::string gearId);
    void RecordGearHasLevelUp(const foundation::GearInstance& gearInstance);

    void SendEquipGearRequest(const std::string& heroId, const std::string& gearId, bool autoEquip,
                              ResultCallback callback, bool flushActions = true);
    void SendUnequipGearRequest(const std::string& heroId, const std::string& gearId, ResultCallback callback,
                                bool flushActions = true);
    void SendSetGearRequest(const std::string& heroId, const std::vector<std::string>& gearIds,
                            ResultCallback callback);
    void SendLevelUpGearRequest(const std::string& gearId, const std::vector<std::string>& gearToDestroy,
                                ResultCallback callback);
    // Sends nothing, and never calls back, when the wallet cannot pay. The caller pays on success.
    void AddSubstat(const std::string& gearId, const Price& price, SubstatCallback callback);
    void SendAddSubstatRequest(const std::string& gearId, SubstatCallback callback);
    void SendGetAllGearRequest();

    bool allGearReceivedFromServer = false;

private:
    enum class GearChange { EquippedManually, EquippedAutomatically, Unequipped };

    std::shared_ptr<IHeroesService> Heroes() const;
    std::shared_ptr<StatsService> Stats() const;
    void TrackingEquipGear(const std::string& gearInstanceId, const std::string& heroInstanceId, bool autoEquip) const;
    void TrackingUnequipGear(const std::string& gearInstanceId, const std::string& heroInstanceId) const;
    void Track(GearChange change, const std::string& gearInstanceId, const std::string& heroInstanceId) const;
    void Announce(const char* eventName, const GearPtr& gear,
                  const std::shared_ptr<foundation::HeroInstance>& hero) const;

    std::shared_ptr<IContentService> m_contentService;
    GearRules m_rules;
    std::shared_ptr<PersistenceDataGear> m_gear;
    std::shared_ptr<RandomService> m_randomService;
    std::shared_ptr<network::INetworkService> m_networkService;
    std::shared_ptr<IPlayerProfileService> m_playerProfileService;
    std::shared_ptr<analytics::IAnalyticsService> m_analyticsService;
    std::shared_ptr<IProgressRecorderService> m_progressRecorder;
    std::shared_ptr<foundation::IMessengerService> m_messengerService;
    std::weak_ptr<StatsService> m_statsService;
    std::weak_ptr<IHeroesService> m_heroesService;
};

}  // namespace kinfolds::state
