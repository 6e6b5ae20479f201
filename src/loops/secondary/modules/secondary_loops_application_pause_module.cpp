/*
 * Carries loops over a pause of the application. On pausing it schedules a notification for each
 * running loop with a finite time left, adds two general reminders, and then saves the live
 * battle. On resuming it clears that battle's controller and has the service show the loop again.
 * The live loop's id is held by reference, so a change made here is seen by its owner, and a flag
 * set on pausing tells whether there is anything to restore.
 */
#include "loops/secondary/modules/secondary_loops_application_pause_module.h"

#include <cmath>

#include "base/numbers.h"
#include "device/notifications/push_notification_service.h"
#include "foundation/application/engine_events_service.h"
#include "foundation/localization/localization_service.h"
#include "loops/secondary/modules/secondary_loop_snapshots_module.h"
#include "loops/secondary/secondary_loops_service.h"

namespace kinfolds::loops {
namespace {

constexpr std::int64_t kSecondsPerDay = 24 * 3600;

}  // namespace

SecondaryLoopsApplicationPauseModule::SecondaryLoopsApplicationPauseModule(SecondaryLoopsService& service,
                                                                           int& liveLoopContentId)
    : m_secondaryLoopsService(service), m_liveLoopContentId(liveLoopContentId) {
    auto& events = *service.dependencies().engineEvents;
    events.ApplicationPause.Add(this, &SecondaryLoopsApplicationPauseModule::OnApplicationPause);
    events.ApplicationQuit.Add(this, &SecondaryLoopsApplicationPauseModule::OnApplicationQuit);
}

void SecondaryLoopsApplicationPauseModule::OnApplicationPause(bool paused) {
    if (paused) {
        SchedulePushNotificationsOnPause();
        CheckForLiveLoopOnPause();
    } else {
        RestoreLiveLoopOnResume();
    }
}

void SecondaryLoopsApplicationPauseModule::SchedulePushNotificationsOnPause() const {
    for (const SecondaryLoopDataPtr& data : m_secondaryLoopsService.GetAllSecondaryLoops()) {
        if (data->state != SecondaryLoopState::Running) continue;
        // A loop with no time limit never finishes by itself, so nothing is announced for it.
        const double left = m_secondaryLoopsService.GetSecondsLeftToReachEndTimeCondition(data->loopContentId);
        // This has to come before the rounding, as infinity has no integer value.
        if (!std::isfinite(left)) continue;
        const auto seconds = RoundToInt<std::int64_t>(left);
        // Judged after rounding: 0.4 seconds becomes 0 and is skipped, while 0.6 becomes 1 and is
        // scheduled, raised to the minimum delay if that is longer.
        if (seconds < 1) continue;
        Schedule(
            TID_PUSH_LOCAL_LOOP_FINISHED_TITLE, TID_PUSH_LOCAL_LOOP_FINISHED_MESSAGE,
            std::max<std::int64_t>(seconds, PUSH_NOTIF_MIN_SECONDS_LEFT),
            std::string(NOTIF_PAYLOAD_SECONDARY_LOOP) + ":" + m_secondaryLoopsService.GetLoopSku(data->loopContentId));
    }
    // This reminder and the next are scheduled on every pause, whatever state the loops are in,
    // and count from the pause: 172800 and 604800 seconds.
    Schedule(TID_PUSH_LOCAL_ALL_LOOPS_READY_TITLE, TID_PUSH_LOCAL_ALL_LOOPS_READY_MESSAGE, 2 * kSecondsPerDay,
             NOTIF_PAYLOAD_ALL_LOOPS_READY);
    Schedule(TID_PUSH_LOCAL_KINFOLD_REWARD_FULL_TITLE, TID_PUSH_LOCAL_KINFOLD_REWARD_FULL_MESSAGE, 7 * kSecondsPerDay,
             NOTIF_PAYLOAD_KINFOLD_REWARDS_FULL);
}

void SecondaryLoopsApplicationPauseModule::Schedule(const char* titleTid, const char* messageTid, std::int64_t seconds,
                                                    const std::string& payload) const {
    m_secondaryLoopsService.dependencies().pushNotifications->ScheduleNotificationWithSeconds(
        foundation::Localise(titleTid), foundation::Localise(messageTid), seconds, payload);
}

void SecondaryLoopsApplicationPauseModule::CheckForLiveLoopOnPause() {
    const SecondaryLoopDataPtr data = m_secondaryLoopsService.GetSecondaryLoopData(m_liveLoopContentId);
    if (!data || data->state != SecondaryLoopState::Running) return;
    // A campaign loop is neither saved nor marked here, so resuming leaves its controller as it
    // is.
    if (m_secondaryLoopsService.IsCampaignLoop(m_liveLoopContentId)) return;
    m_secondaryLoopsService.snapshotsModule().SaveLiveLoopSnapshot(m_liveLoopContentId);
    // Set after the saving, so that an exception there does not mark the battle for restoring.
    m_isRunningLoopPaused = true;
}

void SecondaryLoopsApplicationPauseModule::RestoreLiveLoopOnResume() {
    // Reading the flag also clears it, so a second resume without a pause between does nothing.
    if (!std::exchange(m_isRunningLoopPaused, false)) return;
    // With no loop live, showing it again does not save the stale battle over the snapshot of the pause.
    const int loopContentId = std::exchange(m_liveLoopContentId, ISecondaryLoopsService::NonLiveLoopContentID);
    m_secondaryLoopsService.ClearDataFromLoopController(loopContentId);
    m_secondaryLoopsService.SetLoopAsLive(loopContentId);
}

}  // namespace kinfolds::loops
