#pragma once

#include <memory>

#include "base/date_time.h"
#include "content/fwd.h"
#include "missions/mission_dependencies.h"
#include "missions/records/mission_records.h"

namespace kinfolds::missions {

class IMissionContextService;

// The clocks of the contexts. A daily context restarts at local midnight and a weekly one on Monday
// and on 1 January. A manual one runs for its hours, then allows collecting for some more, then
// ends. Dates are UTC, and counts are whole seconds.
class MissionContextTimeManagementModule {
public:
    // The service owns this module.
    MissionContextTimeManagementModule(std::shared_ptr<PersistenceDataMissionContexts> persistenceData,
                                       MissionDependencies dependencies, IMissionContextService& contextService);

    DateTime Now() const;
    void UpdateContextState(int contextId);

    int GetSecondsSinceStartedAtTimestamp(int contextId, DateTime now) const;
    int GetSecondsLeftOfProgressState(int contextId, DateTime now) const;
    int GetSecondsLeftOfCollectExtraTimeState(int contextId, DateTime now) const;
    // Day 1 is the first 24 hours of the run.
    int GetDayNumberTimestampFallsIn(int contextId, DateTime timestamp) const;
    int GetDayNumberTheContextIsIn(int contextId) const;

private:
    const content::IMissionContextDefinition& Definition(int contextId) const;
    int GetSecondsLeftOfHours(int contextId, int64_t hours, DateTime now) const;
    void UpdateManualContext(int contextId, DateTime now);
    void StopRecording(int contextId, MissionContextState newState, const char* logFormat);
    void Restart(int contextId, const char* logFormat);
    void CheckDayLogin(int contextId);

    std::shared_ptr<PersistenceDataMissionContexts> m_persistenceData;
    MissionDependencies m_services;
    IMissionContextService& m_contextService;
};

}  // namespace kinfolds::missions
