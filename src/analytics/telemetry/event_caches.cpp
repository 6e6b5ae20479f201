/*
 * Keeps unsent analytics events on disk so that they can outlive a run. CacheService works with
 * the event client: it passes the stored text to the client, waits for the merged result by
 * polling, and writes that back. CacheServiceBeforeInitialization holds a list of events itself
 * and saves, clears or reloads it as serialized text. In both, I/O failures while writing are
 * caught, logged and reported as false.
 */
#include "analytics/telemetry/event_caches.h"

#include "analytics/core/analytics_event_serializer.h"
#include "base/exceptions.h"
#include "base/format.h"
#include "base/stored_file.h"

namespace kinfolds::analytics {
namespace {

const Logger s_heldBackLog("Velmora.Miravel.AnalyticsCore.QVR.CacheServiceBeforeInitialization");

// The error_code overload does not throw; a path that cannot be examined counts as missing.
bool FileExists(const Path& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

// The reader gives every whole number 64 bits, while most were stored with 32.
void NarrowIntegers(Payload& payload) {
    // Loops over a copy, because Set changes the payload during the loop.
    for (const auto& [name, value] : Payload(payload)) {
        const auto* wide = std::get_if<int64_t>(&value);
        // A stored 5 goes back to 32 bits, while 3000000000 is above 2147483647 and stays at 64.
        if (wide && std::in_range<int32_t>(*wide)) payload.Set(name, static_cast<int32_t>(*wide));
    }
}

}  // namespace

CacheService::CacheService(const InternalDataStorage& internalDataStorage, bool debugLogs)
    : m_storage(internalDataStorage) {
    m_log.Enable = debugLogs;
}

// Returns an empty string both when nothing is stored and when reading fails; only the log tells
// the two apart.
std::string CacheService::GetStoredEvents() const {
    try {
        std::string text = ReadStoredFile(m_storage.PathToSaveCachedEvents).value_or("");
        m_log.Info(Format("Reading stored events. Size: {0} chars. ", text.size()));
        return text;
    } catch (const IoException& failure) {
        m_log.Warn(Format("Failed to load old cache of events. {0}", failure.what()));
        return {};
    }
}

bool CacheService::SetStoredEvents(const std::string& text) const {
    const Path& path = m_storage.PathToSaveCachedEvents;
    m_log.Info(Format("Writing stored events. Size: {0} chars. Content: ", text.size()) + text);
    try {
        WriteFileAtomically(path, text);
        m_log.Info("Save cached events completed with success. Path: " + path.string());
        return true;
    } catch (const IoException& failure) {
        m_log.Warn(Format("Failed to save to the QVR cache {0} because {1}", path.string(), failure.what()));
        return false;
    }
}

void CacheService::SaveUnsentEventAsync() {
    // At most one pop runs at a time. Starting another would overwrite the handle and lose the
    // first result.
    if (IsReady() && !m_popEventsAsync) m_popEventsAsync = m_storage.EventClient->popUnsentEvents(GetStoredEvents());
}

void CacheService::Update() {
    // Has to be called repeatedly, since this poll is what notices that a pop is done and stores
    // its result.
    if (m_popEventsAsync && !m_popEventsAsync->isProcessing()) SendProcessedEvents();
}

void CacheService::SaveUnsentEventsOnPause() {
    // A pop already under way is left to later updates; only one started here is waited for.
    if (m_popEventsAsync) return;
    SaveUnsentEventAsync();
    FinishPendingSave();
}

bool CacheService::SaveUnsentEventsOnGameQuit() {
    // The pending result must reach the file first, because the next line reads that file and then
    // replaces its contents.
    FinishPendingSave();
    return IsReady() && SetStoredEvents(m_storage.EventClient->popUnsentEventsEndOfGame(GetStoredEvents()));
}

void CacheService::FinishPendingSave() {
    // Blocks the caller until the pop is done, and returns at once if none is pending.
    while (m_popEventsAsync) {
        Update();
    }
}

void CacheService::SendProcessedEvents() {
    // The handle is emptied before the write, so the wait in FinishPendingSave ends even if the
    // write fails.
    const auto pop = *std::exchange(m_popEventsAsync, std::nullopt);
    m_log.Info(Format("QVR Cache PopEvents is completed with success: {0}", pop.hasSucceeded()));
    // An empty result leaves the file as it was. The success flag is only logged.
    if (!pop.getResult().empty()) SetStoredEvents(pop.getResult());
}

bool CacheServiceBeforeInitialization::SaveUnsentEvents() const {
    s_heldBackLog.Info("Storing unsent events to HDD -> " + m_cacheFilePath.string());
    const std::string contents = AnalyticsEventSerializer::SerializeList(m_events);
    if (!WriteToDisk(contents)) {
        s_heldBackLog.Error(Format("Issues while saving the pre-cache to the HDD. {0}", m_cacheFilePath.string()));
        return false;
    }
    s_heldBackLog.Info(Format("Saved {0} characters successfully.", contents.size()));
    return true;
}

void CacheServiceBeforeInitialization::ClearEvents() {
    s_heldBackLog.Info("Clearing cached events");
    // Memory is emptied whether or not the write succeeds. The file is overwritten with nothing,
    // not deleted, and ReadStoredEvents treats that as no events.
    m_events.clear();
    if (!WriteToDisk("")) s_heldBackLog.Warn(Format("Failed to clear events cache. {0}", m_cacheFilePath.string()));
}

// Returns the number of events loaded, 0 if the file is missing or empty, and -1 if it cannot be
// read or parsed.
int CacheServiceBeforeInitialization::ReadStoredEvents() {
    s_heldBackLog.Info("Loading stored cached files to memory -> " + m_cacheFilePath.string() + ".");
    if (!FileExists(m_cacheFilePath)) {
        s_heldBackLog.Info("No pre-cache file to load data from.");
        return 0;
    }
    // Comes after the check for the file, so events in memory survive when there is no file to
    // replace them.
    m_events.clear();
    const std::optional<std::string> contents = TryReadStoredFile(m_cacheFilePath);
    if (!contents) {
        s_heldBackLog.Error(Format("Issues while loading the pre-cache from the HDD. {0}", m_cacheFilePath.string()));
        return -1;
    }
    if (contents->empty()) {
        s_heldBackLog.Info("Contents of file are empty. Nothing to parse.");
        return 0;
    }
    auto events = AnalyticsEventSerializer::DeserializeList(*contents);
    if (!events) {
        s_heldBackLog.Error(
            "AnalyticsProviderQVR LoadCachedEvents failed: Can't deserialize the list of events from HDD.");
        return -1;
    }
    m_events = std::move(*events);
    // Restores the 32-bit integers that parsing widened, for those events that have a payload.
    for (AnalyticsEvent& event : m_events) {
        if (event.Payload) NarrowIntegers(*event.Payload);
    }
    s_heldBackLog.Info(Format("QVR :: Found cached events : {0}", m_events.size()));
    return Count(m_events);
}

bool CacheServiceBeforeInitialization::WriteToDisk(const std::string& contents) const {
    try {
        WriteFileAtomically(m_cacheFilePath, contents);
        s_heldBackLog.Info("Cache events (pre-init) save completed with success. Path: " + m_cacheFilePath.string());
        return true;
    } catch (const IoException& failure) {
        s_heldBackLog.Warn(
            Format("Failed to save to the QVR cache '{0}' because {1}", m_cacheFilePath.string(), failure.what()));
        return false;
    }
}

}  // namespace kinfolds::analytics
