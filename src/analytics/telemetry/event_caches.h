#pragma once

#include <vector>

#include "analytics/core/analytics_logging.h"
#include "analytics/telemetry/internal_data_storage.h"

namespace kinfolds::analytics {

// Keeps, in a file, the events that the SDK took but could not deliver. The next session is given the file's text.
class CacheService {
public:
    CacheService(const InternalDataStorage& internalDataStorage, bool debugLogs);

    bool IsReady() const { return m_storage.EventClient && !m_storage.SessionCreateInProgress; }
    // Empty when the file is missing or cannot be read.
    std::string GetStoredEvents() const;
    bool SetStoredEvents(const std::string& text) const;

    // The file is written by a later Update.
    void SaveUnsentEventAsync();
    void Update();
    // These two have written the file when they return.
    void SaveUnsentEventsOnPause();
    bool SaveUnsentEventsOnGameQuit();
    // Waits for a save that is under way, whose result would otherwise replace whatever is done to the file next.
    void FinishPendingSave();

private:
    void SendProcessedEvents();

    const InternalDataStorage& m_storage;
    std::optional<online::AsyncOperation<std::string>> m_popEventsAsync;
    Logger m_log{"Velmora.Miravel.AnalyticsCore.QVR.CacheService"};
};

// Holds events back while there is no session. They reach its file only when it is told to save.
class CacheServiceBeforeInitialization {
public:
    explicit CacheServiceBeforeInitialization(Path cacheFilePath) : m_cacheFilePath(std::move(cacheFilePath)) {}

    const std::vector<AnalyticsEvent>& Events() const { return m_events; }
    void AddEvent(AnalyticsEvent event) { m_events.push_back(std::move(event)); }
    bool SaveUnsentEvents() const;
    // Empties the file too.
    void ClearEvents();
    // Puts the file's events, if there is a file, in place of its own. Answers their number, or -1 for a damaged file.
    int ReadStoredEvents();

private:
    bool WriteToDisk(const std::string& contents) const;

    Path m_cacheFilePath;
    std::vector<AnalyticsEvent> m_events;
};

}  // namespace kinfolds::analytics
