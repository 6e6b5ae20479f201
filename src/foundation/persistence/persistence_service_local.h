#pragma once

#include "base/cancellation.h"
#include "base/task.h"
#include "foundation/messaging/messenger_service.h"
#include "foundation/persistence/persistence_service.h"

namespace kinfolds::foundation {

class IDiskDriver;
class IEngineEventsService;
class LogChannel;
class QsLogger;

// Keeps each record in a file of its own. Dirty records are saved on a period of game time, on the
// FlushPersistence message, when the application pauses or quits, and on Dispose. No failure of one
// record stops the others: a failed save is tried again, and an unreadable file is set aside. The first failure of a
// run of them is broadcast as SaveFailed, so that the player hears of it; a pass that saves everything ends the run.
class PersistenceServiceLocal : public IPersistenceService, public IMessageListener {
public:
    struct Configuration {
        std::string savePath;
        // 0 or less switches the autosave off.
        float autoSaveIntervalSeconds = 0;
    };

    static constexpr const char* LOG_CHANNEL = "PersistenceLocal";
    // Broadcast with what went wrong, as a std::string.
    static constexpr char SaveFailed[] = "SaveFailed";

    // Without a driver the records stay in memory; without the engine's events nothing is saved on pause and quit.
    PersistenceServiceLocal(std::shared_ptr<IDiskDriver> diskDriver, Configuration configuration,
                            std::shared_ptr<IMessengerService> messengerService, QsLogger& logger, bool enableLogs,
                            IEngineEventsService* engineEventsService = nullptr);

    const Configuration& configuration() const { return m_configuration; }
    float autoSaveIntervalSeconds() const { return m_configuration.autoSaveIntervalSeconds; }
    // Starts the autosave again, with a first pass inside the call.
    void SetAutoSaveIntervalSeconds(float seconds);

    using IPersistenceService::LoadPersistence;
    using IPersistenceService::ResetPersistence;
    using IPersistenceService::SavePersistence;
    void LoadPersistence(IPersistenceData& record) override;
    void SavePersistence(IPersistenceData& record) override;
    void ResetPersistence(IPersistenceData& record) override { record.Reset(); }
    void SaveAllPersistence() override;
    void LoadAllPersistence() override;
    void ResetAllPersistence() override;

    void OnBroadcastMessage(const std::string& eventName, const MessageData& data) override;
    void Dispose() override;

private:
    void LaunchAutoSave();
    Task<> AutoSave(int milliseconds, CancellationToken cancellation);
    void RemoveDrafts();
    void KeepAsideFileInFolderPlace();
    void SetAside(IPersistenceData& record, const std::exception& failure);
    void KeepCopy(IPersistenceData& record, const std::string& text);
    std::string PathOf(const IPersistenceData& record) const;
    void LogInformation(const std::string& message) const;

    std::shared_ptr<IDiskDriver> m_diskDriver;
    Configuration m_configuration;
    std::shared_ptr<IMessengerService> m_messengerService;
    const LogChannel& m_logChannel;
    bool m_enableLogs;
    CancellationSource m_autoSaveTaskCancellationToken;
    int m_failedSaves = 0;
    bool m_saveFailing = false;
};

}  // namespace kinfolds::foundation
