#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/messaging/messenger_service.h"
#include "missions/contexts/milestone_module.h"
#include "missions/contexts/time_management_module.h"

namespace kinfolds::missions {

// The runs of missions, each with its own clock: the onboarding event, the achievements, the daily
// and the weekly missions. They are kept on the device alone. Dates are UTC, and counts are whole seconds.
class IMissionContextService : public virtual foundation::IService {
public:
    virtual MissionContextState GetContextState(int contextId) const = 0;
    virtual void StartANewContext(int contextId) = 0;
    // Starts the contexts that the record lacks and sets the clocks going. Nothing is sent.
    virtual void SendGetMissionContextsRequest() = 0;
    // Whatever was claimable and not collected is lost.
    virtual void ResetContextAndStartItAgain(int contextId) = 0;
    virtual int GetStartingPlayerLevel(int contextId) const = 0;
    // Those that have not ended and that the content still knows.
    virtual std::vector<int> GetAllActiveContextsIds() const = 0;
    virtual int GetCurrentEventBasedContextId() const = 0;

    // From the lowest threshold to the highest.
    virtual std::vector<ContextMilestoneData> GetMilestonesForContext(int contextId) const = 0;
    virtual std::vector<ContextMilestoneData> GetMilestonesPendingToClaim(int contextId) const = 0;
    // Sends only for a claimable milestone that is not being collected already; otherwise it answers
    // false and runs no callback. A request that was sent ends in one of the last two.
    virtual bool ClaimMilestoneReward(int contextId, int milestoneId, Action onRequestSent,
                                      RewardCallback onResponseReceived, Action onFailure = {}) = 0;
    virtual int GetCurrentMilestonePoints(int contextId) const = 0;
    // 0 for a context without milestones.
    virtual int GetHighestNeededMilestonePoints(int contextId) const = 0;
    // The reward expression, for UIUtils::GetPotentialRewards.
    virtual std::string GetRewardsForMilestone(int contextId, int milestoneId) const = 0;

    virtual DateTime GetCurrentDateTimeUTC() const = 0;
    virtual DateTime GetContextStartTime(int contextId) const = 0;
    virtual void SetContextLastLogin(int contextId, DateTime dateTime) = 0;
    virtual void SetContextStartTimestamp(int contextId, DateTime dateTime) = 0;
    // Day 1 is the first 24 hours of the run.
    virtual int GetDayNumberTimestampFallsIn(int contextId, DateTime dateTime) const = 0;
    virtual int GetDayNumberTheContextIsIn(int contextId) const = 0;
    virtual int GetSecondsLeftOfProgressState(int contextId, DateTime now) const = 0;
    virtual int GetSecondsLeftOfCollectExtraTimeState(int contextId, DateTime now) const = 0;
    virtual int GetSecondsSinceStartedAtTimestamp(int contextId, DateTime now) const = 0;
    virtual void CHEAT_SetContextStartTime(int contextId, DateTime dateTime) = 0;

    virtual void TrackMissionRedirected(const content::IMissionDefinition& mission,
                                        const std::string& destinationScreen) = 0;
};

// Finds the mission service in the locator.
class MissionContextService : public IMissionContextService, public foundation::IMessageListener {
public:
    static constexpr float ContextUpdateFrequencyInSeconds = 1.0f;
    // The names of the day tabs in analytics.
    static constexpr const char* TrackingDayStr = "Day";
    static constexpr const char* TrackingUnassignedStr = "unassigned";

    MissionContextService(std::shared_ptr<PersistenceDataMissionContexts> persistenceData,
                          foundation::IEngineEventsService& engineEventsService,
                          const MissionDependencies& dependencies);

    void Dispose() override;
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

    MissionContextState GetContextState(int contextId) const override;
    void StartANewContext(int contextId) override;
    void SendGetMissionContextsRequest() override;
    void ResetContextAndStartItAgain(int contextId) override;
    int GetStartingPlayerLevel(int contextId) const override;
    std::vector<int> GetAllActiveContextsIds() const override;
    int GetCurrentEventBasedContextId() const override;
    std::vector<ContextMilestoneData> GetMilestonesForContext(int contextId) const override;
    std::vector<ContextMilestoneData> GetMilestonesPendingToClaim(int contextId) const override;
    bool ClaimMilestoneReward(int contextId, int milestoneId, Action onRequestSent, RewardCallback onResponseReceived,
                              Action onFailure = {}) override;
    int GetCurrentMilestonePoints(int contextId) const override;
    int GetHighestNeededMilestonePoints(int contextId) const override;
    std::string GetRewardsForMilestone(int contextId, int milestoneId) const override;
    DateTime GetCurrentDateTimeUTC() const override;
    DateTime GetContextStartTime(int contextId) const override;
    void SetContextLastLogin(int contextId, DateTime dateTime) override;
    void SetContextStartTimestamp(int contextId, DateTime dateTime) override;
    int GetDayNumberTimestampFallsIn(int contextId, DateTime dateTime) const override;
    int GetDayNumberTheContextIsIn(int contextId) const override;
    int GetSecondsLeftOfProgressState(int contextId, DateTime now) const override;
    int GetSecondsLeftOfCollectExtraTimeState(int contextId, DateTime now) const override;
    int GetSecondsSinceStartedAtTimestamp(int contextId, DateTime now) const override;
    void CHEAT_SetContextStartTime(int contextId, DateTime dateTime) override;
    void TrackMissionRedirected(const content::IMissionDefinition& mission,
                                const std::string& destinationScreen) override;

    void SetContextStartingPlayerLevel(int contextId, int level);
    void CheckForMilestoneCompletion();

private:
    void LoadContext(const content::IMissionContextDefinition& context, DateTime now);
    bool HasContentRow(int contextId) const;
    void Update();
    void UpdateContextStates();

    std::shared_ptr<PersistenceDataMissionContexts> m_persistenceData;
    MissionDependencies m_services;
    MissionContextMilestoneModule m_milestones;
    MissionContextTimeManagementModule m_time;
    bool m_contextsLoaded = false;
    float m_secondsUntilUpdate = ContextUpdateFrequencyInSeconds;
    mutable std::set<int> m_reportedWithoutRow;
};

}  // namespace kinfolds::missions
