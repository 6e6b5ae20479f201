/*
 * Counts the seconds played by adding the engine clock's progress since the last write to a total
 * read from the preferences at construction. Pause and quit lead to Persist, which folds that
 * progress into the total and moves the mark. The mark is shared by the whole process, while the
 * total belongs to one service.
 */
#include "device/time_tracking/app_time_tracker_service.h"

#include "base/exceptions.h"
#include "base/frame_time.h"
#include "base/numbers.h"
#include "device/prefs/player_prefs.h"
#include "foundation/application/engine_events_service.h"
#include "foundation/kernel/logging/qs_logger.h"

namespace kinfolds::device {

// Members are initialised in the order the class declares them, so m_remotePrefs must stay
// declared before m_persistedTotal, which reads from it.
AppTimeTrackerService::AppTimeTrackerService(std::shared_ptr<foundation::IEngineEventsService> engineEventsService,
                                             std::shared_ptr<IQsPlayerPrefs> remotePrefs, foundation::QsLogger& logger)
    : m_engineEventsService(NotNull(std::move(engineEventsService), "engineEventsService")),
      m_remotePrefs(NotNull(std::move(remotePrefs), "Player prefs param is null in AppTimeTracker service.")),
      m_persistedTotal(m_remotePrefs->GetInt(TotalPlaytimePrefsKey)) {
    logger.CreateChannel(LogChannelTag, LogChannelColor);
    m_engineEventsService->ApplicationPause.Add(this, &AppTimeTrackerService::OnApplicationPause);
    m_engineEventsService->ApplicationQuit.Add(this, &AppTimeTrackerService::Persist);
    // The clock is behind the last write only when a new engine has started in this process.
    if (SessionPlayed() < s_sessionLastPersisted) s_sessionLastPersisted = 0;
}

int AppTimeTrackerService::TotalPlayed() const {
    // With 100 seconds stored, the clock at 50 and the last write at 30, this gives 120.
    return SaturatingAdd(m_persistedTotal, ElapsedSinceLastPersist());
}

int AppTimeTrackerService::ElapsedSinceLastPersist() const {
    return SessionPlayed() - s_sessionLastPersisted;
}

void AppTimeTrackerService::Dispose() {
    m_engineEventsService->ApplicationPause.RemoveAll(this);
    m_engineEventsService->ApplicationQuit.RemoveAll(this);
}

int AppTimeTrackerService::SessionPlayed() {
    return RoundToInt(static_cast<float>(Time::UnscaledTime()));
}

void AppTimeTrackerService::OnApplicationPause(bool paused) {
    if (paused) Persist();
}

void AppTimeTrackerService::Persist() {
    // Must come before the mark moves: afterwards the elapsed part would be 0 and those seconds
    // lost.
    m_persistedTotal = TotalPlayed();
    s_sessionLastPersisted = SessionPlayed();
    m_remotePrefs->SetInt(TotalPlaytimePrefsKey, m_persistedTotal);
    m_remotePrefs->Save();
}

}  // namespace kinfolds::device
