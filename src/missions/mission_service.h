#pragma once

#include <memory>
#include <optional>
#include <string>

#include "foundation/messaging/messenger_service.h"
#include "missions/managed_content.h"
#include "missions/records/mission_records.h"
#include "missions/reward_collector.h"

namespace kinfolds::missions {

// The state of every mission. Completion is decided on the device from recorded progress; only the
// collection of a reward goes to the server. A context offers the missions of the level at which it
// started, so they stay the same while it runs.
class IMissionService : public virtual foundation::IService {
public:
    // Sends only for a claimable mission that is not being collected already; otherwise it answers
    // false and runs no callback. A request that was sent ends in one of the last two.
    virtual bool ClaimMissionReward(int missionContentId, Action onRequestSent, RewardCallback onResponseReceived,
                                    Action onFailure = {}) = 0;
    // The same for a reward that is already rolled, left to go with the next packet.
    virtual bool SendMissionCollectRequest(int missionContentId, const battle::RewardPackResult& rewardPackResult,
                                           Action onRequestSent, RewardCallback onResponseReceived,
                                           Action onFailure = {}) = 0;
    // Checks every mission of the active contexts for completion. Nothing is sent.
    virtual void SendGetAllMissionsRequest() = 0;
    virtual void ResetMissionsInContext(int contextId) = 0;
    // Throws for any state but CanClaimReward.
    virtual void CHEAT_SetMissionState(int missionId, MissionState state) = 0;

    virtual MissionList GetClaimedMissions(int contextId, int startingPlayerLevel) const = 0;
    virtual MissionState GetMissionState(int missionId) const = 0;
    // All of them for a day number below 1.
    virtual MissionList GetCurrentMissionsForContext(int contextId, int dayNumber) const = 0;
    virtual MissionList GetMissionsPendingToClaim(int contextId) const = 0;
    virtual int GetTargetValueOfAMission(const content::IMissionDefinition& mission) const = 0;
    virtual int GetProgressOfAMission(const content::IMissionDefinition& mission) const = 0;
};

// Finds the context service in the locator.
class MissionService : public IMissionService, public foundation::IMessageListener {
public:
    MissionService(std::shared_ptr<PersistenceDataMissions> persistenceData, const MissionDependencies& dependencies);

    void Dispose() override;
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

    bool ClaimMissionReward(int missionContentId, Action onRequestSent, RewardCallback onResponseReceived,
                            Action onFailure = {}) override;
    bool SendMissionCollectRequest(int missionContentId, const battle::RewardPackResult& rewardPackResult,
                                   Action onRequestSent, RewardCallback onResponseReceived,
                                   Action onFailure = {}) override;
    void SendGetAllMissionsRequest() override;
    void ResetMissionsInContext(int contextId) override;
    void CHEAT_SetMissionState(int missionId, MissionState state) override;
    MissionList GetClaimedMissions(int contextId, int startingPlayerLevel) const override;
    MissionState GetMissionState(int missionId) const override;
    MissionList GetCurrentMissionsForContext(int contextId, int dayNumber) const override;
    MissionList GetMissionsPendingToClaim(int contextId) const override;
    int GetTargetValueOfAMission(const content::IMissionDefinition& mission) const override;
    int GetProgressOfAMission(const content::IMissionDefinition& mission) const override;

    bool IsThisMissionDone(const content::IMissionDefinition& mission) const;

private:
    bool CanCollect(int missionId) const;
    MissionList KeepInState(MissionList missions, MissionState state) const;
    // For one objective, or for all.
    void CheckForMissionCompletion(const std::optional<std::string>& objectiveSku);
    void SetMissionAsClaimable(const content::IMissionDefinition& mission);
    void OnRewardCredited(int missionId, const state::CurrenciesCollection& obtained);

    std::shared_ptr<PersistenceDataMissions> m_persistenceData;
    MissionDependencies m_services;
    MissionsManagedContent m_managedContent;
    RewardCollector m_collector;
};

}  // namespace kinfolds::missions
