/*
 * Runs the life cycle of the mission contexts and answers questions about them. Loading starts the
 * enabled contexts that have no record; from then on a pass about once a second lets the time
 * module bring the states up to date, and a MissionsUpdated message sets off a check of the
 * milestones. Both passes cover only running contexts that still have a content row. The
 * persistence data is shared with the time and milestone modules, so all three work on the same
 * record, and the getters near the end simply forward to one of them.
 */
#include "missions/contexts/mission_context_service.h"

#include "analytics/analytics_service.h"
#include "analytics/reporters/game_analytics_reporter.h"
#include "base/exceptions.h"
#include "base/frame_time.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/definitions/extended_definitions.h"
#include "content/tables/mission.h"
#include "content/tables/mission_context.h"
#include "foundation/application/engine_events_service.h"
#include "foundation/kernel/logging/log_channels.h"
#include "missions/mission_service.h"
#include "state/content/content_service.h"
#include "state/player/player_profile_service.h"
#include "state/ports/progress_recorder_service.h"

namespace kinfolds::missions {

using foundation::LogChannels;
namespace Events = foundation::MessengerEvents;

// The modules are built from the members, since the persistenceData parameter is already moved
// from, so both members must stay declared ahead of them. The time module receives *this while the
// members declared after it are still uninitialised.
MissionContextService::MissionContextService(std::shared_ptr<PersistenceDataMissionContexts> persistenceData,
                                             foundation::IEngineEventsService& engineEventsService,
                                             const MissionDependencies& dependencies)
    : m_persistenceData(NotNull(std::move(persistenceData), "persistenceData")),
      m_services(dependencies.Checked()),
      m_milestones(m_persistenceData, m_services),
      m_time(m_persistenceData, m_services, *this) {
    engineEventsService.ApplicationUpdate.Add(this, &MissionContextService::Update);
    m_services.messenger->AddListener(Events::MissionsUpdated, this);
}

// Ends the lifetime of the service and of the milestone collector, then takes back the listener
// that the constructor added.
void MissionContextService::Dispose() {
    EndLifetime();
    m_milestones.Dispose();
    m_services.messenger->RemoveListener(Events::MissionsUpdated, this);
}

void MissionContextService::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData&) {
    // Milestone points are summed from claimed missions, so a change in the missions can carry a
    // context over a threshold.
    if (eventName == Events::MissionsUpdated) CheckForMilestoneCompletion();
}

// Works in a fixed order: fill in missing contexts, silence the recorder for those no longer
// ongoing, open the gate for Update, then refresh the states. Milestones come last, so that a
// context found to have ended in the refresh is no longer checked.
void MissionContextService::SendGetMissionContextsRequest() {
    LogChannels::ToDo().LogInformation(
        "[Mission Context] Creating context from content instead of getting them from server");
    const DateTime now = m_time.Now();
    for (const auto* context : m_services.content->catalog()->MissionContextTable()->GetDefinitions()) {
        // A disabled context is neither started nor given a new login time, but a record it
        // already has stays and is still updated while it runs.
        if (context->Enabled()) LoadContext(*context, now);
    }
    // The recorder does not remember across launches which contexts had stopped counting.
    for (const int contextId : m_persistenceData->GetAllContextsIds()) {
        // Covers every state but Ongoing, so a context that has not ended but has stopped counting
        // is unsubscribed as well.
        if (GetContextState(contextId) != MissionContextState::Ongoing)
            m_services.progressRecorder->UsubscribeToProgressContext(contextId);
    }
    m_contextsLoaded = true;
    UpdateContextStates();
    CheckForMilestoneCompletion();
}

void MissionContextService::LoadContext(const content::IMissionContextDefinition& context, DateTime now) {
    // There are three cases: no record starts a run, an ended run is left as it is, and any other
    // run only gets a new login time. An ended context is thus not restarted by loading.
    if (!m_persistenceData->IsContextInPersistence(context.Id())) {
        StartANewContext(context.Id());
    } else if (GetContextState(context.Id()) == MissionContextState::Ended) {
        LogChannels::MissionContext().LogInformationFormat("Context {0} already finished", context.Sku());
    } else {
        SetContextLastLogin(context.Id(), now);
    }
}

void MissionContextService::StartANewContext(int contextId) {
    const DateTime now = m_time.Now();
    // The record must exist before the setters below fill it in.
    m_persistenceData->AddNewContext(contextId);
    SetContextStartTimestamp(contextId, now);
    // Frozen for the whole run: it goes into the query for claimed missions and picks the
    // milestone rewards. A player who starts at level 5 and reaches 8 still gets the rewards for
    // 5.
    SetContextStartingPlayerLevel(contextId, m_services.playerProfile->GetPlayerLevel());
    SetContextLastLogin(contextId, now);
    m_persistenceData->SetContextState(contextId, MissionContextState::Ongoing);
    m_services.progressRecorder->CreateNewProgressContext(contextId);
    LogChannels::MissionContext().LogInformationFormat("Context started: {0}",
                                                       GetContextSku(*m_services.content->catalog(), contextId));
}

// Everything kept for the old run is cleared before the new one starts. Missions left claimed
// would bring their points into the new run, and the recorder's old context has to go before
// StartANewContext creates another under the same id.
void MissionContextService::ResetContextAndStartItAgain(int contextId) {
    m_milestones.ResetMilestones(contextId);
    m_persistenceData->RemoveContext(contextId);
    m_services.progressRecorder->DeleteProgressContext(contextId);
    foundation::ServiceWrapper<IMissionService>()->ResetMissionsInContext(contextId);
    StartANewContext(contextId);
}

void MissionContextService::Update() {
    // Before loading there may be no records yet, so the countdown does not even begin.
    if (!m_contextsLoaded) return;
    m_secondsUntilUpdate -= Time::DeltaTime();
    if (m_secondsUntilUpdate > 0) return;
    // Set back to the full interval without carrying over the overshoot. With 0.01 s left, a frame
    // of 0.05 s gives -0.04 and the next wait is again 1 s; a frame of 5 s likewise causes one
    // pass, not five.
    m_secondsUntilUpdate = ContextUpdateFrequencyInSeconds;
    UpdateContextStates();
}

void MissionContextService::UpdateContextStates() {
    // The ids come as a separate vector, so a state that changes during the pass does not disturb
    // the loop.
    for (const int contextId : GetAllActiveContextsIds()) {
        m_time.UpdateContextState(contextId);
    }
}

void MissionContextService::CheckForMilestoneCompletion() {
    for (const int contextId : GetAllActiveContextsIds()) {
        m_milestones.CheckForMilestoneCompletion(contextId);
    }
}

std::vector<int> MissionContextService::GetAllActiveContextsIds() const {
    std::vector<int> ids = m_persistenceData->GetAllRunningContextsIds();
    // Filters the returned list only; the stored context itself is kept.
    std::erase_if(ids, [this](int contextId) { return !HasContentRow(contextId); });
    return ids;
}

bool MissionContextService::HasContentRow(int contextId) const {
    if (m_services.content->catalog()->MissionContextTable()->GetDefinition(contextId)) return true;
    // The insert succeeds only the first time an id is seen, so the warning appears once per
    // context in the life of the service and not on every pass. The set is mutable because this
    // lookup is const.
    if (m_reportedWithoutRow.insert(contextId).second) {
        LogChannels::MissionContext().LogWarningFormat(
            "The stored context {0} is no longer in the content. Ignoring it.", contextId);
    }
    return false;
}

void MissionContextService::TrackMissionRedirected(const content::IMissionDefinition& mission,
                                                   const std::string& destinationScreen) {
    // Redirects go untracked when there is no reporter.
    if (auto* reporter = m_services.analytics->reporter()) {
        reporter->SendGameMissionRedirected(mission.Sku(), mission.MissionContextSku(), GetDayTabName(mission.Day()),
                                            destinationScreen, ToText(m_services.playerProfile->GetPlayerLevel()));
    }
}

bool MissionContextService::ClaimMilestoneReward(int contextId, int milestoneId, Action onRequestSent,
                                                 RewardCallback onResponseReceived, Action onFailure) {
    // The callbacks fill the struct by position, so their order here must match its fields: sent,
    // received, failed.
    return m_milestones.SendClaimMilestoneRewardRequest(
        contextId, milestoneId, {std::move(onRequestSent), std::move(onResponseReceived), std::move(onFailure)});
}

int MissionContextService::GetCurrentEventBasedContextId() const {
    // A fixed id from the content, given whether or not that context has started or is still
    // running.
    return content::MissionContextDefinition::OnBoardingContextId;
}

DateTime MissionContextService::GetCurrentDateTimeUTC() const {
    // The same clock that stamps the start and login times, so results can be compared with them.
    return m_time.Now();
}

MissionContextState MissionContextService::GetContextState(int contextId) const {
    return m_persistenceData->GetContextState(contextId);
}

int MissionContextService::GetStartingPlayerLevel(int contextId) const {
    return m_persistenceData->GetStartingLevel(contextId);
}

DateTime MissionContextService::GetContextStartTime(int contextId) const {
    return m_persistenceData->GetStartedAtTimestamp(contextId);
}

// Overwrites the level that selects rewards and counted missions, so a call in mid-run changes
// both.
void MissionContextService::SetContextStartingPlayerLevel(int contextId, int level) {
    m_persistenceData->SetStartingPlayerLevel(contextId, level);
}

void MissionContextService::SetContextLastLogin(int contextId, DateTime dateTime) {
    m_persistenceData->SetContextLastLogin(contextId, dateTime);
}

void MissionContextService::SetContextStartTimestamp(int contextId, DateTime dateTime) {
    m_persistenceData->SetStartedTimestamp(contextId, dateTime);
}

void MissionContextService::CHEAT_SetContextStartTime(int contextId, DateTime dateTime) {
    // Moves the stored start alone; state, starting level and last login stay as they were.
    SetContextStartTimestamp(contextId, dateTime);
}

std::vector<ContextMilestoneData> MissionContextService::GetMilestonesForContext(int contextId) const {
    return m_milestones.GetMilestonesForContext(contextId);
}

std::vector<ContextMilestoneData> MissionContextService::GetMilestonesPendingToClaim(int contextId) const {
    return m_milestones.GetMilestonesPendingToClaim(contextId);
}

int MissionContextService::GetCurrentMilestonePoints(int contextId) const {
    return m_milestones.GetCurrentMilestonePoints(contextId);
}

int MissionContextService::GetHighestNeededMilestonePoints(int contextId) const {
    return m_milestones.GetHighestNeededMilestonePoints(contextId);
}

std::string MissionContextService::GetRewardsForMilestone(int contextId, int milestoneId) const {
    return m_milestones.GetRewardsForMilestone(contextId, milestoneId);
}

// Days run from the start of the context, not from midnight. For a run begun on Monday at 18:00,
// Tuesday 09:00 is still day 1 and Tuesday 20:00 is day 2.
int MissionContextService::GetDayNumberTimestampFallsIn(int contextId, DateTime dateTime) const {
    return m_time.GetDayNumberTimestampFallsIn(contextId, dateTime);
}

int MissionContextService::GetDayNumberTheContextIsIn(int contextId) const {
    return m_time.GetDayNumberTheContextIsIn(contextId);
}

// The caller supplies the time, so several counts can be taken against one and the same moment.
int MissionContextService::GetSecondsLeftOfProgressState(int contextId, DateTime now) const {
    return m_time.GetSecondsLeftOfProgressState(contextId, now);
}

int MissionContextService::GetSecondsLeftOfCollectExtraTimeState(int contextId, DateTime now) const {
    return m_time.GetSecondsLeftOfCollectExtraTimeState(contextId, now);
}

int MissionContextService::GetSecondsSinceStartedAtTimestamp(int contextId, DateTime now) const {
    return m_time.GetSecondsSinceStartedAtTimestamp(contextId, now);
}

}  // namespace kinfolds::missions
