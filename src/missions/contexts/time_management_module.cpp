/*
 * Decides when a mission context restarts, stops recording or ends, by comparing server time with
 * the start timestamp kept in the persistence data. UpdateContextState picks a rule by the end
 * type of the context's content row: daily and weekly contexts are restarted through the context
 * service, while a manual one is walked through its states here. The remaining seconds are worked
 * out from the clock on each call, so no countdown is stored. Day and week edges follow the local
 * calendar, but manual durations and day numbers are plain elapsed time.
 */
#include "missions/contexts/time_management_module.h"

#include <algorithm>
#include <limits>

#include "analytics/analytics_service.h"
#include "analytics/reporters/game_analytics_reporter.h"
#include "base/numbers.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/definitions/extended_definitions.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/time/time_utils.h"
#include "missions/contexts/mission_context_service.h"
#include "network/network_service.h"
#include "state/content/content_service.h"
#include "state/player/player_profile_service.h"
#include "state/ports/progress_recorder_service.h"
#include "state/rules/content_rows.h"

namespace kinfolds::missions {

using content::MissionContextEndType;
using content::MissionContextEndTypeDefinition;
using foundation::LogChannels;
using foundation::TimeUtils;
using Module = MissionContextTimeManagementModule;

namespace {

// Never is also what comes back for an id without an enum value, so the id itself is compared to
// tell the two apart. An unknown end type is logged and then treated as a context that doesn't
// end.
MissionContextEndType EndTypeOf(const content::IMissionContextDefinition& context) {
    const MissionContextEndType endType = MissionContextEndTypeDefinition::GetEndTypeAsEnum(context);
    if (endType == MissionContextEndType::Never &&
        context.EndTypeId() != MissionContextEndTypeDefinition::NeverEndTypeId) {
        LogChannels::MissionContext().LogWarningFormat("Could not find enum for context end type {0}", context.Sku());
    }
    return endType;
}

}  // namespace

Module::MissionContextTimeManagementModule(std::shared_ptr<PersistenceDataMissionContexts> persistenceData,
                                           MissionDependencies dependencies, IMissionContextService& contextService)
    : m_persistenceData(std::move(persistenceData)),
      m_services(std::move(dependencies)),
      m_contextService(contextService) {}

DateTime Module::Now() const {
    return m_services.network->ServerTimeUTC();
}

const content::IMissionContextDefinition& Module::Definition(int contextId) const {
    return state::RequireRow(m_services.content->catalog()->MissionContextTable(), contextId);
}

void Module::UpdateContextState(int contextId) {
    // One reading serves both the progress and the collect check of a manual context, so the two
    // can't fall on different sides of a second.
    const DateTime now = Now();
    // Converted before the comparison because the edges are local ones: a daily run started at
    // 23:30 is over at 00:10, after only forty minutes.
    const DateTime localStart = m_persistenceData->GetStartedAtTimestamp(contextId).ToLocalTime();
    switch (EndTypeOf(Definition(contextId))) {
        case MissionContextEndType::Manual: UpdateManualContext(contextId, now); break;
        case MissionContextEndType::NaturalDay:
            // Several days away still give a single restart, not one for each day missed.
            if (TimeUtils::GetAmountNaturalDaysBetweenTimestamps(localStart, now.ToLocalTime()) >= 1) {
                Restart(contextId, "A natural day has passed, resetting {0}");
            }
            break;
        case MissionContextEndType::StartOfTheWeek:
            if (!TimeUtils::AreThisTwoDatesInTheSameWeek(localStart, now.ToLocalTime())) {
                Restart(contextId, "A natural week has passed, resetting {0}");
            }
            break;
        case MissionContextEndType::Never: break;
    }
}

// The player is playing on the new day or week, so its run begins with that login. Only the new run counts it: the
// other contexts count their days of login by their own clocks.
void Module::Restart(int contextId, const char* logFormat) {
    LogChannels::MissionContext().LogInformationFormat(logFormat, Definition(contextId).Sku());
    // The reset must come before the login is recorded. The other way round, the login would go to
    // the run that is being thrown away.
    m_contextService.ResetContextAndStartItAgain(contextId);
    m_services.progressRecorder->RecordProgressInContext(contextId, state::ObjectiveSkus::GeneralLogInDifferentDay,
                                                         state::GeneralLogInDifferentDayProgressData());
}

// With 24 progress hours and 12 extra ones, an update at hour 23 leaves the state alone, one at
// hour 30 moves it to CollectExtraTime and one at hour 36 or later ends it. A player who was away
// for the whole collect period goes from Ongoing straight to Ended.
void Module::UpdateManualContext(int contextId, DateTime now) {
    if (GetSecondsLeftOfProgressState(contextId, now) == 0) {
        if (GetSecondsLeftOfCollectExtraTimeState(contextId, now) == 0) {
            StopRecording(contextId, MissionContextState::Ended, "Context has end: {0}");
        } else if (m_persistenceData->GetContextState(contextId) == MissionContextState::Ongoing) {
            // Only an Ongoing context makes this move, so further updates during the extra hours
            // don't unsubscribe and log again.
            StopRecording(contextId, MissionContextState::CollectExtraTime, "Context entered collect extra time: {0}");
        }
    }
    // Comes after the state change, so a context whose hours have run out is already unsubscribed
    // when the login is recorded.
    CheckDayLogin(contextId);
}

void Module::StopRecording(int contextId, MissionContextState newState, const char* logFormat) {
    m_persistenceData->SetContextState(contextId, newState);
    m_services.progressRecorder->UsubscribeToProgressContext(contextId);
    LogChannels::MissionContext().LogInformationFormat(logFormat, Definition(contextId).Sku());
}

// The stored mark lets the rest run once for each day number. Skipped days are not filled in: a
// player seen on day 2 and next on day 5 gets a mark for day 5 alone.
void Module::CheckDayLogin(int contextId) {
    const int dayNumber = GetDayNumberTheContextIsIn(contextId);
    if (m_persistenceData->HasLoginThisContextDay(contextId, dayNumber)) return;
    // Without a reporter only the analytics event is dropped; the day is still marked, recorded
    // and announced.
    if (auto* reporter = m_services.analytics->reporter()) {
        reporter->SendGameMissionTabUnlocked(MissionContextService::TrackingDayStr + ToText(dayNumber),
                                             ToText(m_services.playerProfile->GetPlayerLevel()));
    }
    // Marked before the progress and the broadcast, so that an update set off by either finds the
    // day already counted.
    m_persistenceData->SetContextDayLogin(contextId, dayNumber);
    m_services.progressRecorder->RecordProgress(state::ObjectiveSkus::GeneralLogInDifferentDay,
                                                state::GeneralLogInDifferentDayProgressData());
    m_services.messenger->Broadcast(foundation::MessengerEvents::MissionContextNewDayAvailable, dayNumber);
}

// A start later than the given time counts as 0 seconds elapsed.
int Module::GetSecondsSinceStartedAtTimestamp(int contextId, DateTime now) const {
    return std::max(0, ToInt((now - m_persistenceData->GetStartedAtTimestamp(contextId)).TotalSeconds()));
}

// Only the manual case depends on when the run started. The daily and weekly cases count from the
// given time to the next local edge.
int Module::GetSecondsLeftOfProgressState(int contextId, DateTime now) const {
    const auto& context = Definition(contextId);
    switch (EndTypeOf(context)) {
        case MissionContextEndType::Manual:
            return GetSecondsLeftOfHours(contextId, context.ProgressHoursDuration(), now);
        case MissionContextEndType::NaturalDay: return TimeUtils::GetSecondsForDayToFinish(now.ToLocalTime());
        case MissionContextEndType::StartOfTheWeek: return TimeUtils::GetSecondsForTheWeekToFinish(now.ToLocalTime());
        case MissionContextEndType::Never: break;
    }
    // Stands for no limit, so a test for 0 seconds left doesn't succeed for such a context.
    return std::numeric_limits<int>::max();
}

// Both durations are counted from the start of the run, not from the end of progress: with 24 and
// 12 hours, a run 30 hours old has 6 hours, or 21600 seconds, left. The end type is not looked at.
int Module::GetSecondsLeftOfCollectExtraTimeState(int contextId, DateTime now) const {
    const auto& context = Definition(contextId);
    return GetSecondsLeftOfHours(contextId,
                                 int64_t{context.ProgressHoursDuration()} + context.CollectExtraHoursDuration(), now);
}

// The hours are 64-bit because from 596,524 hours on the seconds no longer fit an int; such a
// value is capped instead of wrapping. Overdue time becomes exactly 0, which UpdateManualContext
// tests for.
int Module::GetSecondsLeftOfHours(int contextId, int64_t hours, DateTime now) const {
    return std::max(0, Saturate<int>(hours * 3600 - GetSecondsSinceStartedAtTimestamp(contextId, now)));
}

// Counts spans of 24 hours, not calendar dates: 36 hours after the start is one whole day, so day
// 2. A timestamp days before the start gives a number below 1.
int Module::GetDayNumberTimestampFallsIn(int contextId, DateTime timestamp) const {
    return (timestamp - m_persistenceData->GetStartedAtTimestamp(contextId)).Days() + 1;
}

int Module::GetDayNumberTheContextIsIn(int contextId) const {
    return std::max(0, GetDayNumberTimestampFallsIn(contextId, Now()));
}

}  // namespace kinfolds::missions
