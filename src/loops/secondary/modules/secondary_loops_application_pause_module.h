#pragma once

#include "base/owner.h"
#include "loops/secondary/fwd.h"

namespace kinfolds::loops {

// When the game goes to the background it schedules the reminders and saves the live regular loop; on the return it
// shows that loop anew, which catches it up. A campaign battle just waits.
class SecondaryLoopsApplicationPauseModule : public Owner {
public:
    static constexpr int PUSH_NOTIF_MIN_SECONDS_LEFT = 300;
    static constexpr const char* TID_PUSH_LOCAL_LOOP_FINISHED_TITLE = "TID_PUSH_LOCAL_LOOP_FINISHED_TITLE";
    static constexpr const char* TID_PUSH_LOCAL_LOOP_FINISHED_MESSAGE = "TID_PUSH_LOCAL_LOOP_FINISHED_MESSAGE";
    static constexpr const char* TID_PUSH_LOCAL_ALL_LOOPS_READY_TITLE = "TID_PUSH_LOCAL_ALL_LOOPS_READY_TITLE";
    static constexpr const char* TID_PUSH_LOCAL_ALL_LOOPS_READY_MESSAGE = "TID_PUSH_LOCAL_ALL_LOOPS_READY_MESSAGE";
    static constexpr const char* TID_PUSH_LOCAL_KINFOLD_REWARD_FULL_TITLE = "TID_PUSH_LOCAL_KINFOLD_REWARD_FULL_TITLE";
    static constexpr const char* TID_PUSH_LOCAL_KINFOLD_REWARD_FULL_MESSAGE =
        "TID_PUSH_LOCAL_KINFOLD_REWARD_FULL_MESSAGE";
    static constexpr const char* NOTIF_PAYLOAD_SECONDARY_LOOP = "secondary_loop";
    static constexpr const char* NOTIF_PAYLOAD_ALL_LOOPS_READY = "all_loops_ready";
    static constexpr const char* NOTIF_PAYLOAD_KINFOLD_REWARDS_FULL = "rewards_full";

    // `liveLoopContentId` is the service's own field.
    SecondaryLoopsApplicationPauseModule(SecondaryLoopsService& service, int& liveLoopContentId);

    void Dispose() { EndLifetime(); }
    // Saves the live regular loop, as the game does when it goes to the background or quits; tells whether there was
    // one to save.
    bool KeepLiveLoop() {
        CheckForLiveLoopOnPause();
        return m_isRunningLoopPaused;
    }

private:
    void OnApplicationPause(bool paused);
    void OnApplicationQuit() { KeepLiveLoop(); }
    void SchedulePushNotificationsOnPause() const;
    void Schedule(const char* titleTid, const char* messageTid, std::int64_t seconds, const std::string& payload) const;
    void CheckForLiveLoopOnPause();
    void RestoreLiveLoopOnResume();

    SecondaryLoopsService& m_secondaryLoopsService;
    int& m_liveLoopContentId;
    bool m_isRunningLoopPaused = false;
};

}  // namespace kinfolds::loops
