#pragma once

#include "foundation/services/service_locator.h"

namespace kinfolds::foundation {
class IEngineEventsService;
class QsLogger;
}  // namespace kinfolds::foundation

namespace kinfolds::device {

class IQsPlayerPrefs;

class IAppTimeTrackerService : public virtual foundation::IService {
public:
    // Whole seconds that the game has run, over all launches.
    virtual int played() const = 0;
};

// Adds this launch's running time to a total in the preferences, which it writes on pause and quit.
class AppTimeTrackerService : public IAppTimeTrackerService {
public:
    static constexpr const char* LogChannelTag = "AppTimeTracker";
    static constexpr const char* LogChannelColor = "#FFFF00";
    static constexpr const char* TotalPlaytimePrefsKey = "total_playtime";

    AppTimeTrackerService(std::shared_ptr<foundation::IEngineEventsService> engineEventsService,
                          std::shared_ptr<IQsPlayerPrefs> remotePrefs, foundation::QsLogger& logger);

    int played() const override { return TotalPlayed(); }
    int TotalPlayed() const;
    int ElapsedSinceLastPersist() const;
    // Does not write the total.
    void Dispose() override;

private:
    static int SessionPlayed();
    void OnApplicationPause(bool paused);
    void Persist();

    // For the whole process: a service rebuilt by a restart must not count the stored seconds again.
    static inline int s_sessionLastPersisted = 0;

    std::shared_ptr<foundation::IEngineEventsService> m_engineEventsService;
    std::shared_ptr<IQsPlayerPrefs> m_remotePrefs;
    int m_persistedTotal;
};

}  // namespace kinfolds::device
