/*
 * Turns recorded progress into mission states and claimed rewards. A progress broadcast names an
 * objective; missions of the active contexts with that objective are measured against their
 * targets, and those that reach them become claimable. A claim rolls the rewards, passes them to
 * the collector and, once they are credited, marks the mission as claimed. That step is broadcast
 * as progress in its turn, because some missions count other missions. The states live in the
 * shared persistence record, while the context service says which contexts are active and for
 * which player level their missions are selected.
 */
#include "missions/mission_service.h"

#include "analytics/analytics_service.h"
#include "analytics/reporters/game_analytics_reporter.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/mission.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/messaging/message_data.h"
#include "missions/contexts/mission_context_service.h"
#include "network/network_service.h"
#include "state/content/content_service.h"
#include "state/player/player_profile_service.h"
#include "state/ports/progress_recorder_service.h"
#include "state/rules/content_rows.h"

namespace kinfolds::missions {
namespace {

using content::IMissionDefinition;
using foundation::LogChannels;
using state::ObjectiveSkus;
using Contexts = foundation::ServiceWrapper<IMissionContextService>;
namespace Events = foundation::MessengerEvents;

// This objective has no counter: it counts the day's other missions.
bool IsFinishAllMission(const IMissionDefinition& mission) {
    return mission.ObjectiveSku() == ObjectiveSkus::GeneralFinishAllMissionsFromDay;
}

foundation::MissionMessageData MessageOf(const IMissionDefinition& mission) {
    foundation::MissionMessageData message;
    message.SetValuesFromMission(mission);
    return message;
}

}  // namespace

// m_services has to stay declared ahead of m_managedContent and m_collector: members are
// initialised in the order of their declaration, and both are built from it.
MissionService::MissionService(std::shared_ptr<PersistenceDataMissions> persistenceData,
                               const MissionDependencies& dependencies)
    : m_persistenceData(NotNull(std::move(persistenceData), "persistenceData")),
      m_services(dependencies.Checked()),
      m_managedContent(*m_services.content->catalog()),
      m_collector(m_services, state::CurrencyServiceTracker::Source::MissionCollect, "Mission") {
    // Comes last, when the members that the listener works with are built. The messenger is given
    // a plain this, so Dispose has to take the registration back.
    m_services.messenger->AddListener(Events::NewProgressRecorded, this);
}

void MissionService::Dispose() {
    EndLifetime();
    m_collector.EndLifetime();
    m_services.messenger->RemoveListener(Events::NewProgressRecorded, this);
}

void MissionService::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    if (eventName != Events::NewProgressRecorded) return;
    const auto* objectiveSku = data.TryAs<std::string>();
    // A payload that is not text and an empty text both end here. Neither may turn into a check of
    // all missions, which CheckForMissionCompletion makes only for nullopt.
    if (!objectiveSku || objectiveSku->empty()) {
        LogChannels::Missions().LogInformation("Can not check for mission completion with a null objective");
        return;
    }
    CheckForMissionCompletion(*objectiveSku);
}

bool MissionService::ClaimMissionReward(int missionContentId, Action onRequestSent, RewardCallback onResponseReceived,
                                        Action onFailure) {
    const auto* mission = m_services.content->catalog()->MissionTable()->GetDefinition(missionContentId);
    if (!mission) {
        LogChannels::Missions().LogInformationFormat("Did not find mission with id {0}", missionContentId);
        return false;
    }
    // Tested ahead of the roll, so a refused claim rolls nothing. SendMissionCollectRequest
    // repeats the test because it can also be called directly.
    if (!CanCollect(missionContentId)) return false;
    SendMissionCollectRequest(missionContentId, m_collector.Roll(mission->Rewards()), std::move(onRequestSent),
                              std::move(onResponseReceived), std::move(onFailure));
    // Sends the claim off now; a direct call of SendMissionCollectRequest leaves it waiting for
    // the next packet.
    m_services.network->FlushGameActions();
    return true;
}

bool MissionService::SendMissionCollectRequest(int missionContentId, const battle::RewardPackResult& rewardPackResult,
                                               Action onRequestSent, RewardCallback onResponseReceived,
                                               Action onFailure) {
    if (!CanCollect(missionContentId)) return false;
    // The id is captured by value, since the credit callback can run after this call has returned.
    m_collector.Send(missionContentId, rewardPackResult,
                     {std::move(onRequestSent), std::move(onResponseReceived), std::move(onFailure)},
                     Bind(this, [this, missionContentId](const state::CurrenciesCollection& obtained) {
                         OnRewardCredited(missionContentId, obtained);
                     }));
    return true;
}

// While a request is out the stored state is still CanClaimReward, because only OnRewardCredited
// changes it. The collector's knowledge of the ids under way is what refuses a second claim in
// that time.
bool MissionService::CanCollect(int missionId) const {
    return GetMissionState(missionId) == MissionState::CanClaimReward && !m_collector.IsCollecting(missionId);
}

void MissionService::OnRewardCredited(int missionId, const state::CurrenciesCollection& obtained) {
    // When the context turned over while the request was out, the new run's mission is still to be earned.
    if (GetMissionState(missionId) == MissionState::CanClaimReward)
        m_persistenceData->SetMissionState(missionId, MissionState::RewardAlreadyClaimed);
    // Runs even if the state above was left alone: the rewards were obtained either way and count
    // for the objectives about getting things.
    m_services.progressRecorder->RecordGetProgress(obtained, EnumName(state::CurrencySourceType::missions));
    // No counter is recorded for this objective, so its event is broadcast by hand. It has to
    // follow the state change above, or the count of claimed missions would lack this one.
    m_services.messenger->Broadcast(Events::NewProgressRecorded, ObjectiveSkus::GeneralFinishAllMissionsFromDay);
    m_services.messenger->Broadcast(Events::MissionsUpdated);
}

void MissionService::SendGetAllMissionsRequest() {
    LogChannels::ToDo().LogInformation("[Missions] Get missions from server");
    CheckForMissionCompletion(std::nullopt);
}

void MissionService::CheckForMissionCompletion(const std::optional<std::string>& objectiveSku) {
    for (const int contextId : Contexts()->GetAllActiveContextsIds()) {
        // Day 0 asks for the missions of all days.
        for (const IMissionDefinition* mission : GetCurrentMissionsForContext(contextId, 0)) {
            if (objectiveSku && mission->ObjectiveSku() != *objectiveSku) continue;
            // Only a mission in progress moves on, so repeated events neither report nor announce
            // a completion twice. Once claimable, a mission stays so even if its counter falls
            // later, as an Override counter can.
            if (GetMissionState(mission->Id()) == MissionState::InProgress && IsThisMissionDone(*mission))
                SetMissionAsClaimable(*mission);
        }
    }
}

void MissionService::SetMissionAsClaimable(const IMissionDefinition& mission) {
    // There may be no reporter; the mission becomes claimable all the same.
    if (auto* reporter = m_services.analytics->reporter()) {
        reporter->SendCustomGameplayMissionCompleted(mission.Sku(), mission.MissionContextSku(),
                                                     GetDayTabName(mission.Day()),
                                                     ToText(m_services.playerProfile->GetPlayerLevel()));
    }
    LogChannels::Missions().LogInformationFormat("Mission {0} completed. Setting it as claimable", mission.Id());
    // Stored before the broadcasts, so that a listener asking for the state already gets
    // CanClaimReward.
    m_persistenceData->SetMissionState(mission.Id(), MissionState::CanClaimReward);
    m_services.messenger->Broadcast(Events::MissionsUpdated);
    m_services.messenger->Broadcast(Events::MissionSetAsClaimable, MessageOf(mission));
}

void MissionService::ResetMissionsInContext(int contextId) {
    // Walks the whole table and not the selection for one player level, so missions that the
    // context offers at other levels are reset too. Only states change here: if a counter still
    // meets its target, the next check makes the mission claimable again.
    for (const IMissionDefinition* mission : m_services.content->catalog()->MissionTable()->GetDefinitions()) {
        if (mission->MissionContextId() != contextId) continue;
        m_persistenceData->SetMissionState(mission->Id(), MissionState::InProgress);
        m_services.messenger->Broadcast(Events::MissionHasBeenReseted, MessageOf(*mission));
    }
}

void MissionService::CHEAT_SetMissionState(int missionId, MissionState state) {
    if (state != MissionState::CanClaimReward)
        throw InvalidOperationException("Cheat for setting mission to a state other than claimable not implemented");
    // Takes the same step as a real completion, analytics included, without looking at progress or
    // at the present state. A mission already claimed becomes claimable again.
    SetMissionAsClaimable(state::RequireRow(m_services.content->catalog()->MissionTable(), missionId));
}

// The level comes from the caller and not from the context service, so the answer can be for
// another level than the one at which the context started.
MissionList MissionService::GetClaimedMissions(int contextId, int startingPlayerLevel) const {
    return KeepInState(m_managedContent.GetSelectedMissionsFromContext(contextId, startingPlayerLevel),
                       MissionState::RewardAlreadyClaimed);
}

MissionState MissionService::GetMissionState(int missionId) const {
    return m_persistenceData->GetMissionState(missionId);
}

MissionList MissionService::GetCurrentMissionsForContext(int contextId, int dayNumber) const {
    MissionList missions =
        m_managedContent.GetSelectedMissionsFromContext(contextId, Contexts()->GetStartingPlayerLevel(contextId));
    std::erase_if(missions, [dayNumber](const IMissionDefinition* mission) {
        return dayNumber >= 1 && mission->Day() != dayNumber;
    });
    return missions;
}

MissionList MissionService::GetMissionsPendingToClaim(int contextId) const {
    return KeepInState(GetCurrentMissionsForContext(contextId, 0), MissionState::CanClaimReward);
}

MissionList MissionService::KeepInState(MissionList missions, MissionState state) const {
    std::erase_if(missions, [&](const IMissionDefinition* mission) { return GetMissionState(mission->Id()) != state; });
    return missions;
}

int MissionService::GetTargetValueOfAMission(const IMissionDefinition& mission) const {
    if (!IsFinishAllMission(mission)) return mission.TargetValue();
    // The mission is in its own day's list and must not wait for itself: with 5 missions on the
    // day the target is 4. The table's TargetValue is not used for it.
    return Count(GetCurrentMissionsForContext(mission.MissionContextId(), mission.Day())) - 1;
}

int MissionService::GetProgressOfAMission(const IMissionDefinition& mission) const {
    if (!IsFinishAllMission(mission))
        return m_services.progressRecorder->GetProgress(mission.MissionContextId(), mission);
    // Counts claimed missions, not completed ones. With 5 on the day, 3 claimed and 1 claimable,
    // progress is 3 against a target of 4, and claiming the fourth completes it.
    return Count(KeepInState(GetCurrentMissionsForContext(mission.MissionContextId(), mission.Day()),
                             MissionState::RewardAlreadyClaimed));
}

bool MissionService::IsThisMissionDone(const IMissionDefinition& mission) const {
    return GetProgressOfAMission(mission) >= GetTargetValueOfAMission(mission);
}

}  // namespace kinfolds::missions
